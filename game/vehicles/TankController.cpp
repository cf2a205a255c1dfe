/*
 * Drives a tank from held buttons and fires its missiles. Update handles the fire button while a
 * player has the controls; Drive either holds the wheels on the brake or passes on to DriveStep,
 * which turns the hull, sets the wheel torque and scrolls the track texture. Both sides share the
 * rigidbody, whose speed sets the push on a missile and the track offset while coasting.
 */
#include "game/vehicles/TankController.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "game/player/ShakeObject.hpp"

namespace nh {

void TankController::OnEnable() {
    rb = GetComponent<Rigidbody>();
    myAudio = GetComponent<AudioSource>();
}

void TankController::Update() {
    if (!playerControlled()) return;
    if (VirtualInput::GetButtonDown("FireMissile")) Fire();
}

// The end of this method moves nextFireTime on by missileRate and this test adds the rate again:
// at a rate of 2, a shot at 10 s stores 12, and the next one needs a time past 14.
void TankController::Fire() {
    const float t = Time::time;
    if (t <= nextFireTime + missileRate) return;
    nextFireTime = t;
    if (!missile || !missleSpawnPoint) {
        Log::WarningOnce("tank-no-missile", "TankController: ", gameObject()->name,
                         " has no missile template or spawn point; nothing is fired");
    } else {
        Transform* at = missleSpawnPoint.get();
        GameObject* shot = Instantiate(*missile, at->position(), at->rotation());
        spawnedMissile = shot;
        // The impulse grows with the tank's speed: 8 m/s and an adjustment of 1 give 8 along the
        // missile's forward axis.
        const float speed = rb ? rb->velocity().magnitude() : 0.0f;
        if (auto* body = shot->GetComponent<Rigidbody>())
            body->AddForce(shot->transform()->forward() * speed * missileSpeedAdjustment, ForceMode::Impulse);
    }
    if (Transform* cam = mainCam.get())
        if (auto* shake = cam->gameObject()->GetComponent<ShakeObject>()) {
            shake->shakeTimer = 0.2f;
            shake->shakeAmount = 0.15f;
        }
    nextFireTime += missileRate;
}

void TankController::SetTorque(float motor, float brake) {
    for (const Ref<WheelCollider>& w : tankWheels)
        if (WheelCollider* wc = w.get()) {
            wc->motorTorque = motor;
            wc->brakeTorque = brake;
        }
}

Vector2 TankController::TrackOffset() const { return tankTrack ? tankTrack->GetTextureOffset("_MainTex") : Vector2{}; }

void TankController::SetTrackOffset(float x) {
    if (tankTrack) tankTrack->SetTextureOffset("_MainTex", {x, 0});
}

void TankController::Drive(const Controls&, bool parked, float) {
    if (!rb) rb = body();
    if (parked) {
        throttle = reverse = steerRight = steerLeft = false;
        SetTorque(0, parkedBrakeTorque);
        return;
    }
    DriveStep();
}

void TankController::DriveStep() {
    steerRight = VirtualInput::GetButton("SteerRight");
    steerLeft = VirtualInput::GetButton("SteerLeft");
    if (steerRight || steerLeft) {
        const Vector3 e = transform()->eulerAngles();
        // Right wins when both buttons are held, and any roll is set back to 0.
        transform()->SetEulerAngles({e.x, e.y + (steerRight ? rotationSpeed : -rotationSpeed), 0});
    }
    throttle = VirtualInput::GetButton("Throttle");
    reverse = VirtualInput::GetButton("Reverse");
    if (throttle) {
        multiplier = -1;
        SetTorque(moveSpeed, 0);
        temp = TrackOffset().x + Time::fixedDeltaTime;
        SetTrackOffset(temp);
    } else if (reverse) {
        multiplier = 1;
        SetTorque(-(moveSpeed / 1.5f), 0);
        temp = TrackOffset().x - Time::fixedDeltaTime;
        SetTrackOffset(temp);
    } else {
        // Neither drive nor brake, so the tank rolls on. The multiplier still holds the last
        // direction driven; it is 0 before the first drive, which keeps the offset at 0.
        SetTorque(0, 0);
        const float speed = rb ? rb->velocity().magnitude() : 0.0f;
        SetTrackOffset(speed * float(multiplier));
    }
}

}  // namespace nh
