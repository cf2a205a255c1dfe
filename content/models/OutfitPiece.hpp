#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

// One wearable piece. Its object is what the wardrobe and the game show and
// hide; pieces that wrap several bones (sleeves, trouser legs) keep those
// parts under the bones and switch them along with the piece.
class SkinnedBody;

class OutfitPiece : public Behaviour {
public:
    std::vector<Ref<GameObject>> parts;
    // The body its parts are merged into, told when the piece is put on or off.
    Ref<SkinnedBody> body;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(bool on);
};

}  // namespace nh
