#pragma once
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"

namespace nh {

// Where a dressed character's pieces are, so scene builders can hand them to
// the game's controllers: the wardrobe categories in piece order, the held
// weapons in weapon-index order, the melee volumes, the phone and the aim point.
class PlayerParts : public Component {
public:
    std::vector<Ref<GameObject>> shirts, pents, faces, jackets, masks, hats, glasses;
    // 0 pistol, 1 sub-machine gun, 2 assault rifle, 3 minigun, 4 rocket launcher (player only).
    std::vector<Ref<Transform>> weapons;
    Ref<GameObject> punchCollider, kickCollider, mobilePhone;
    Ref<Transform> targetHitPoint, upperBody, dummyUperRotation, missleSpawnPoint;
};

}  // namespace nh
