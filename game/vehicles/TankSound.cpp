/*
 * Turns the speed of a rigidbody into the pitch of the audio source found in Start, once per
 * frame.
 */
#include "game/vehicles/TankSound.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace nh {

void TankSound::Start() {
    myAudio = GetComponent<AudioSource>();
    if (maxVelocity == minVelocity)
        Log::Warning("TankSound on ", gameObject()->name, ": maxVelocity equals minVelocity; the pitch is left alone");
}

void TankSound::Update() {
    Rigidbody* body = rb.get();
    if (!myAudio || !body || maxVelocity == minVelocity) return;
    const float speed = body->velocity().magnitude();
    // Pitches 0.5 to 1.5 over 0 to 20 m/s give 1.0 at 10 m/s and 2.0 at 30.
    myAudio->pitch = minPitch + (speed - minVelocity) * (maxPitch - minPitch) / (maxVelocity - minVelocity);
}

}  // namespace nh
