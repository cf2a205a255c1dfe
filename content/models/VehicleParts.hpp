#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"

namespace nh {

// The working parts of a vehicle model, for the controllers that drive it.
// Entries a kind of vehicle does not have stay empty.
class VehicleParts : public Component {
public:
    // Front wheels first (left, right), then the rear ones; the visuals in the same order.
    std::vector<Ref<WheelCollider>> wheels;
    std::vector<Ref<Transform>> wheelMeshes;
    Ref<Transform> seat, doorLeft, doorRight;
    // Emergency lights (two blinking groups) and the headlights.
    std::vector<Ref<Light>> lightGroup1, lightGroup2, headLights;
    // Mounted gun: the pivot, its muzzle, its flash and the part hidden while driven.
    Ref<Transform> gunPivot, gunMuzzle;
    Ref<GameObject> gunFlash, hiddenWhileDriven;
    // Helicopter: the banking body, the blades of the main and tail rotors (what spins), the
    // pivot that follows the root, and the weapon pivots (gun, right pod, left pod).
    Ref<Transform> copterBody, mainRotor, tailRotor, heliPivot;
    std::vector<Ref<GameObject>> weaponPivots;
    // Tank: turret, barrel, missile spawn point and the track material whose offset scrolls.
    Ref<Transform> turret, barrel, missileSpawnPoint;
    std::shared_ptr<Material> trackMaterial;
};

}  // namespace nh
