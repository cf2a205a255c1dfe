#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Color.hpp"

namespace nh {

class Light;
class Material;
class MeshRenderer;
class VehicleController;

// The lamps of a car: brake lights that glow while the car brakes or holds still, and
// headlights switched as a group. (The wheel models follow their wheels through the car's
// controller, which owns them.)
class CarParts : public Behaviour {
public:
    // Shown only while braking; when none are given, the car's renderers named "BrakeLamps",
    // else made at the back of the body box.
    std::vector<Ref<MeshRenderer>> brakeLights;
    bool makeBrakeLights = true;
    Color brakeColor{1.0f, 0.08f, 0.05f, 1};
    // Switched together by `headLightsOn`; when none are given, the lights of the car's objects
    // named "HeadLight..." are used.
    std::vector<Ref<Light>> headLights;
    bool headLightsOn = false;

    void Start() override;
    void LateUpdate() override;

private:
    void MakeBrakeLights();
    Ref<VehicleController> car_;
    std::shared_ptr<Material> brakeMaterial_;
    bool shownBraking_ = true;
    int shownHead_ = -1;  // -1: not applied yet
};

}  // namespace nh
