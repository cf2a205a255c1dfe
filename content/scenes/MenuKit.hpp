#pragma once
#include <functional>
#include <string>

#include <memory>

#include "content/missions/HudKit.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Color.hpp"
#include "engine/ui/Text.hpp"

namespace nh {

class Button;
class Canvas;
class GameObject;
class Image;
class Slider;
class Transform;

// The look shared by the screens before play: the neon palette, rounded panels, labels,
// buttons, value rows and the loading panel.
namespace MenuKit {

using HudKit::kCyan;
using HudKit::kNeon;
using HudKit::kSecondary;
inline const Color kGreen = Color::FromBytes(120, 255, 140);
inline const Color kPanel{0.04f, 0.03f, 0.08f, 0.97f};
inline const Color kLocked{0.16f, 0.15f, 0.2f, 0.95f};

// A screen-space canvas laid out for 1280 x 720 units that fits a landscape or portrait
// screen; `fitWidth` is the width in units its widest panel needs across a narrow screen.
Canvas* MakeCanvas(const char* name, int sortingOrder = 0, float fitWidth = 900);
// A camera clearing to the city's night sky, for screens with no world behind them.
void Backdrop();

using HudKit::Label;
using HudKit::Node;
using HudKit::Panel;
Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const std::string& caption, const Color& colour, std::function<void()> onClick);
// A full-screen page, hidden until shown.
GameObject* Page(const std::string& name, Transform* parent, const Color& backdrop);
// The box in the middle of a page with its title.
Transform* Card(Transform* page, const std::string& title, const Color& accent, Vector2 size);
// A horizontal slider from lo to hi in whole steps, set to `value`; onChange gets each new value.
Slider* MakeSlider(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   int lo, int hi, int value, std::function<void(int)> onChange);

// A loading panel on a canvas of its own over the screen: a title and a bar that follows the
// pending scene load. Returns the page (hidden); `bar` gets the fill image. `follow` adds the
// component that moves the bar and keeps the panel up while the next scene builds; a screen
// that moves its bar itself passes false.
GameObject* LoadingPanel(Image** bar = nullptr, bool follow = true);

}  // namespace MenuKit

class AsyncOperation;

// Leaves a stand-in screen for another scene behind its loading panel, one load at a time.
class ScreenLoader : public Behaviour {
public:
    Ref<GameObject> loadingPanel;
    void Go(const std::string& scene);

private:
    Routine Load(std::string scene);
    std::shared_ptr<AsyncOperation> load_;
};

// Keeps a canvas's layout inside the screen, landscape or portrait: as large as it can be
// while `fitWidth` by 720 units still fit.
class CanvasFit : public Behaviour {
public:
    float fitWidth = 900;
    float fitHeight = 720;
    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit();
};

}  // namespace nh
