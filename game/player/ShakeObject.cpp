/*
 * Adds a fresh random offset to the object's position each frame until the time set by ShakeCamera
 * runs out.
 */
#include "game/player/ShakeObject.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"

namespace nh {

void ShakeObject::Awake() { ++awakeCount; }

void ShakeObject::OnDestroy() { --awakeCount; }

void ShakeObject::ShakeCamera(float shakePower, float shakeDuration) {
    shakeTimer = shakeDuration;
    shakeAmount = shakePower;
}

void ShakeObject::LateUpdate() {
    if (shakeTimer < 0)
        return;
    const Vector2 offset = Random::insideUnitCircle() * shakeAmount;
    Transform* t = transform();
    // Offsets add up unless something else places the object again each frame.
    t->SetPosition(t->position() + Vector3{offset.x, offset.y, 0});
    shakeTimer -= Time::deltaTime;
}

}  // namespace nh
