/*
 * Throws rigid bodies away from a blast and shakes the player's camera. Start does the whole job
 * once: it pushes the bodies found around its own position, records their number in bodiesPushed,
 * then hands the same centre to ShakePlayerCamera, whose strength falls off with distance from the
 * player.
 */
#include "content/models/ExplosionPush.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/input/Haptics.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/menus/GameSettings.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/ShakeObject.hpp"

namespace nh {

void ExplosionPush::Start() {
    const Vector3 centre = transform()->position();
    std::vector<Rigidbody*> pushed;
    for (Collider* c : Physics::OverlapSphere(centre, radius, layerMask, QueryTriggerInteraction::Ignore)) {
        Rigidbody* rb = c->attachedRigidbody();
        // A body with several colliders turns up once per collider; the list keeps it to a single
        // push.
        if (!rb || rb->isKinematic || rb->destroyed() || std::find(pushed.begin(), pushed.end(), rb) != pushed.end())
            continue;
        pushed.push_back(rb);
        // A 100 kg body gets 100 * 15 = 1500 rather than 9000; from 600 kg up the full force
        // applies.
        const float impulse = std::min(force, rb->mass * maxThrowSpeed);
        rb->AddExplosionForce(impulse, centre, radius, upwardsModifier, ForceMode::Impulse);
    }
    bodiesPushed = int(pushed.size());
    ShakePlayerCamera(centre);
}

void ExplosionPush::ShakePlayerCamera(const Vector3& centre) const {
    // No camera can shake: spare the search of every object, which a barrage pays per blast.
    if (ShakeObject::awakeCount <= 0)
        return;
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    ShakeObject* shake = cam ? cam->GetComponent<ShakeObject>() : nullptr;
    if (!shake || shakeReach <= 0)
        return;
    GameObject* player = GameManager::instance ? GameManager::instance->activePlayer.get() : nullptr;
    const Vector3 listener = (player ? player->transform() : cam->transform())->position();
    // 1 at the centre, 0 at shakeReach and negative beyond it: 10 m of 40 gives 0.75.
    const float near = 1 - Vector3::Distance(centre, listener) / shakeReach;
    if (near > 0 && GameSettings::Vibration()) Haptics::Play(near, 0.25f + 0.25f * near);
    const float power = shakePower * near * float(GameSettings::CameraShake()) / 100.0f;
    // A nearer blast already shaking harder is not cut short.
    if (power <= 0 || (shake->shakeTimer >= 0 && shake->shakeAmount >= power))
        return;
    shake->ShakeCamera(power, shakeDuration);
}

}  // namespace nh
