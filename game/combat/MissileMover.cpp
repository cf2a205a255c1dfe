#include "game/combat/MissileMover.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "game/combat/ProjectileLaunch.hpp"
#include "game/combat/TNT.hpp"

namespace nh {

void MissileMover::Start() {
    IgnoreShooter(*this, kShooterReach);
    LaunchProjectile(*this, float(Lifetime), Speed);
    if (auto* audio = GetComponent<AudioSource>()) audio->PlayOneShot(missileSound);
}

void MissileMover::OnCollisionEnter(const Collision& collision) {
    // Several contacts can arrive in one step; a missile already spent does nothing more.
    if (gameObject()->destroyed() || !collision.gameObject) return;
    GameObject* hit = collision.gameObject;
    if (hit->CompareTag("Enemy")) {
        // The bomb's parts carry the tag too; the bomb itself sits on the crate.
        if (auto* tnt = hit->GetComponentInParent<TNT>()) tnt->DisableTNT();
    } else if (hit->CompareTag("Weapon")) {
        Destroy(hit);
    } else if (hit->CompareTag("heli") && callOnce) {
        callOnce = false;
        Destroy(hit);
    }
    if (collisionEffect) {
        const Vector3 at = collision.contactCount() > 0 ? collision.GetContact(0).point : transform()->position();
        GameObject* fx = Instantiate(*collisionEffect, at, transform()->rotation());
        Destroy(fx, kEffectLife);
    }
    Destroy(gameObject());
}

}  // namespace nh
