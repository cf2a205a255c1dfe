#pragma once
#include <memory>
#include <string_view>

#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class AsyncOperation;
class GameObject;
class Image;
class Text;

// Steps the shops share: showing objects, labels, paying from the balance and the loading bar.
namespace ShopKit {

void Show(const Ref<GameObject>& go, bool on);
void SetText(const Ref<Text>& t, const std::string& s);
// `price` of the item's tag; false when it has none.
bool PriceOf(const GameObject* item, int& price);
// Takes `price` from the balance when it is there and makes the purchase lasting at the end of
// the frame. A balance below the price, or a negative price from broken content, spends
// nothing; the balance therefore never goes below 0 and never wraps.
bool Spend(int price);
// The stored key reads exactly 1.
bool Owned(std::string_view key);
// Sets an owned flag and asks for it to be made lasting.
void Own(std::string_view key);
// Every physics step of a pending load: the bar follows its progress; a missing bar is logged
// once per shop.
void FollowLoad(const std::shared_ptr<AsyncOperation>& load, const Ref<Image>& bar, bool& warned);
// Begins loading `scene` unless a load is already under way; false when none was begun.
bool BeginLoad(std::shared_ptr<AsyncOperation>& load, std::string_view scene);
// The canvas on `canvasObject` draws over everything while the next scene loads.
void OverlayCanvas(const Ref<GameObject>& canvasObject);

}  // namespace ShopKit

}  // namespace nh
