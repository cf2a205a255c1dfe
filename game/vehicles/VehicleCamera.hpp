#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"

namespace nh {

class PlayerCamera;

// The driving camera's view cycle: 0 is the chase view (the player camera chases the
// vehicle), n >= 1 sits the camera at the n-th fixed view on the vehicle. The camera-switch
// control advances it once per press and wraps past the last view.
class VehicleCamera : public Behaviour {
public:
    // The vehicle followed; set when the player takes one.
    Ref<Transform> target;
    // Fixed views (position and rotation) on the vehicle.
    std::vector<Ref<Transform>> cameraSwitchView;
    int Switch = 0;
    // Stands aside while a fixed view holds the camera (may be null).
    Ref<PlayerCamera> chaseCamera;

    // The next view: 1, 2, ..., count, then 0 again.
    void Advance();

    void FixedUpdate() override;
    void LateUpdate() override;
};

}  // namespace nh
