#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/UIEvent.hpp"

namespace nh {

class Animator;
class Collider;
class GameObject;
class Transform;
class VehicleController;

// The driver side of the character: it knows the vehicle whose entry trigger it stands in
// and the vehicle it sits in, shows the get-in prompts near a vehicle, and seats the
// character (attached to the seat, its colliders, body and walking switched off, the
// seated pose on its animator) or takes it out beside the vehicle on free ground.
// In `touch` mode the control value's vehicle request decides; in `simple` mode its
// get-in toggle ("GetInOut", G by default) does. Subscribers hear of each change through `onSeated` and `onLeftVehicle`.
class VehicleDriver : public Behaviour {
public:
    // The get-in button, shown while the character stands in an entry trigger.
    Ref<GameObject> getInVehicle;
    // The second prompt, shown only within the vehicle's door range as well.
    Ref<GameObject> getInVehicle1;
    // Behaviours switched off while seated (the walking controller, for one); restored after.
    std::vector<Ref<Behaviour>> disableWhileSeated;
    // Null: the first animator on the character or below it.
    Ref<Animator> animator;
    // The seated pose: this bool is set when the controller has it, else this state is played.
    std::string seatedParameter = "Seated";
    std::string seatedState = "Seated";
    // The state played on getting out when the pose was a played state.
    std::string standState = "Grounded";
    // The character's standing capsule, for the free-ground test on getting out (metres).
    float standRadius = 0.3f;
    float standHeight = 1.8f;
    // Steepest ground (degrees) the character may be put down on.
    float maxExitSlope = 40;

    // Raised after the character was seated, and after it was put down beside the vehicle.
    UIEvent<VehicleController*> onSeated;
    UIEvent<VehicleController*> onLeftVehicle;

    // The vehicle the character sits in, or null.
    VehicleController* currentVehicle() const;
    // The nearest free vehicle whose entry trigger the character stands in, or null.
    VehicleController* nearVehicle() const;
    // Within the near vehicle's door range.
    bool atDoor() const;

    // Seat at once (false when already seated or the vehicle is taken or has no seat).
    bool GetIn(VehicleController* vehicle);
    // Out beside the vehicle; false when not seated or nowhere to stand was found.
    bool GetOut();

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Saved {
        Ref<Behaviour> behaviour;
        bool enabled;
    };
    bool FindExit(VehicleController* v, Vector3& foot) const;
    bool StandingRoom(const Vector3& foot) const;
    void UpdatePrompts();
    void SetPose(bool seated);

    std::vector<Ref<Collider>> triggers_;
    Ref<VehicleController> current_;
    std::vector<Saved> saved_;
    Ref<Transform> parentBefore_;
    int siblingBefore_ = -1;
    bool posePlayed_ = false;
    int shown_ = -1;  // prompt state last applied: 0 none, 1 get in, 2 both
    bool requestBefore_ = false;
};

}  // namespace nh
