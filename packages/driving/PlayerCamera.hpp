#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"
#include <vector>

#include "engine/physics/Physics.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace nh {

class Transform;
class VehicleController;

// The third-person camera on the player's camera object. It orbits a pivot above its
// target with the look of the player's control value ("Camera X"/"Camera Y" in `touch`
// mode, the mouse in `simple` mode), swings back behind the followed body when the player stops looking around, and
// chases the vehicle from behind while its target sits in one. Scenery between the pivot
// and the camera stops the camera (a sphere cast of the near plane's size), which then
// slides along what it hit for the rest of its distance; it eases out again when the way is
// clear, so it never ends inside a wall. Where even that leaves it nearer the head than
// `minDistance` it rises over the character instead, and the character is hidden while
// the camera is closer than `fadeDistance`.
class PlayerCamera : public Behaviour {
public:
    Ref<Transform> target;
    Ref<Rigidbody> followBody;

    void SetTarget(Transform* t) { target = t; }
    void SetFollowBody(Rigidbody* body) { followBody = body; }

    // Orbit, metres and degrees.
    float distance = 4.2f;
    float minDistance = 0.5f;
    float pivotHeight = 1.55f;
    float yaw = 0;
    float pitch = 14;
    float minPitch = -35;
    float maxPitch = 70;
    // Degrees per unit of "Camera X"/"Camera Y", and per unit of "Mouse X"/"Mouse Y".
    float touchSensitivity = 2.5f;
    float mouseSensitivity = 2.0f;
    bool invertY = false;
    // Seconds the pivot lags behind the target.
    float followSmoothTime = 0.06f;
    // Seconds without look input after which the orbit swings behind the moving body.
    float autoFollowDelay = 1.5f;
    // Degrees per second of that swing at full walking pace.
    float autoFollowSpeed = 90;

    // Chase view while the target is seated in a vehicle.
    float chaseDistance = 7.0f;
    float chaseHeight = 2.4f;
    float chasePitch = 10;
    float chaseSmoothTime = 0.25f;

    // Layers that block the view; the game narrows it to its ground and walls, so that
    // passing cars and people do not pull the camera in.
    int obstacleMask = Physics::DefaultRaycastLayers;
    // Radius kept clear round the camera, metres (at least its near plane).
    float collisionRadius = 0.3f;
    // Metres per second at which the camera backs out again once the view clears.
    float zoomOutSpeed = 5.0f;
    // Nearer than this to the pivot, metres, the followed character is not drawn.
    float fadeDistance = 0.8f;

    bool chasing() const { return chasing_; }
    // The distance from the pivot the camera is at now.
    float currentDistance() const { return currentDistance_; }
    // The followed character is hidden because the camera is too close to it.
    bool targetHidden() const { return !hidden_.empty(); }
    // Jumps to the wanted pose with no smoothing (after a teleport or a scene start).
    void Snap() { snap_ = true; }

    void LateUpdate() override;

private:
    VehicleController* ChasedVehicle() const;
    float ClearDistance(const Vector3& pivot, const Vector3& back, float wanted, const Transform* ignore1,
                        const Transform* ignore2, RaycastHit* stop = nullptr) const;
    // Offset from the pivot where the camera can stand for an orbit along `back`: up to the
    // first obstacle, then slid along it.
    Vector3 ClearOffset(const Vector3& pivot, const Vector3& back, float wanted, const Transform* ignore1,
                        const Transform* ignore2) const;
    void SetTargetHidden(Transform* root, bool hidden);

    Vector3 pivot_, pivotVelocity_;
    float yawVelocity_ = 0, pitchVelocity_ = 0;
    float currentDistance_ = -1;
    float idle_ = 0;
    bool snap_ = true;
    bool chasing_ = false;
    std::vector<Ref<MeshRenderer>> hidden_;
};

}  // namespace nh
