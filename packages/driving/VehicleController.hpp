#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace nh {

class GameObject;
class WheelCollider;

// What every drivable vehicle of the package shares: where the driver sits and gets out,
// who drives it (the player through the input bus or the keyboard, a script through Move,
// or nobody: then it stands with its brakes on), gradual steering and the speed it reports.
class VehicleController : public Behaviour {
public:
    // Controls of one physics step.
    struct Controls {
        float throttle = 0;  // -1 (reverse) to 1 (forward)
        float steer = 0;     // steering target, -1 left to 1 right
        bool handBrake = false;
        bool shift = false;
    };

    // The driver's seat; a seated character is parented to it.
    Ref<Transform> seat;
    // The driver's door; the get-in prompt's close range is measured from it.
    Ref<Transform> door;
    // Metres from `door` within which the character counts as at the door.
    float doorRange = 1.6f;
    // Places beside the vehicle (its local space, at ground level) where a driver may get
    // out, tried in order; the roof is tried last.
    std::vector<Vector3> exitPoints;
    // Steering units per second with which the steering follows its target.
    float steerSpeed = 2.5f;

    // Speed over the ground in km/h (never negative).
    float CurrentSpeed() const { return currentSpeed_; }
    // Speed along the vehicle's forward axis in km/h; negative when reversing.
    float ForwardSpeed() const { return forwardSpeed_; }
    // The steering as it is now, -1 to 1.
    float steer() const { return steer_; }
    const Controls& controls() const { return controls_; }

    // The player drives: each step's controls are the player's control value (PlayerControl).
    bool playerControlled() const { return playerControlled_; }
    void SetPlayerControlled(bool on);
    // The character seated in it, if any.
    GameObject* seatedDriver() const { return seatedDriver_.get(); }
    void SetSeatedDriver(GameObject* driver) { seatedDriver_ = driver; }

    // Scripted or AI driving for the next physics step, when no player drives.
    void Move(float throttle, float steer, bool handBrake = false);

    Rigidbody* body() const { return body_.get(); }
    // Whether the driver may get out now (an aircraft keeps its pilot until it is down).
    virtual bool ExitAllowed() const { return true; }

    void Awake() override;
    void FixedUpdate() override;

protected:
    // Applies the controls to the wheels and the body for one step of `dt` seconds.
    // `parked`: nobody drives; hold the vehicle still.
    virtual void Drive(const Controls& c, bool parked, float dt) = 0;
    // The steering at this speed and the wheel angle it makes is the subclass's business.
    Controls ReadPlayerControls() const;
    // A kinematic vehicle (traffic on rails) does not simulate its wheels: their models stay put.
    bool WheelsSimulated() const;
    // Puts a wheel's model where its wheel is (nothing when either is missing).
    static void PlaceWheel(const WheelCollider* wheel, Transform* visual);

    Ref<Rigidbody> body_;

private:
    Controls controls_;
    Controls scripted_;
    bool hasScripted_ = false;
    bool playerControlled_ = false;
    Ref<GameObject> seatedDriver_;
    float steer_ = 0;
    float currentSpeed_ = 0, forwardSpeed_ = 0;
};

}  // namespace nh
