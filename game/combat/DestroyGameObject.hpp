#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class MeshRenderer;

// Clears away a pedestrian or vehicle of the city's traffic once it is far from the player and
// no camera draws it, and tells the traffic manager, which then counts one fewer.
class DestroyGameObject : public Behaviour {
public:
    // Metres from the player beyond which the object may go (exactly this far, it stays).
    float clearDistance = 150;
    // The whole pedestrian or vehicle.
    Ref<GameObject> myRoot;
    // While any camera draws this, the object stays.
    Ref<MeshRenderer> myBody;
    // Which of the manager's counts it is in.
    bool human = false;
    bool vehicle = false;

    // Seconds of game time from the first frame to the first check, and between checks.
    static constexpr float kFirstCheck = 2, kCheckPeriod = 3;

    void Start() override;
    // One check: removes the object when it is far and unseen.
    void CheckClear();

private:
    bool warned_ = false;
};

}  // namespace nh
