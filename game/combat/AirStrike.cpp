/*
 * Runs each strike as a chain of delayed calls: DoAirStrike moves this object to the chosen spot,
 * SpawnMissile follows 3 s later, and DetectPlayerInRange 0.5 s after that. The object's own
 * position carries the spot from step to step, so the 5 s repeat has to stay longer than the 3.5 s
 * chain. Disabling the component or catching the player cancels the pending calls.
 */
#include "game/combat/AirStrike.hpp"

#include <memory>

#include "engine/anim/Animation.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/combat/CiviliansAI.hpp"

namespace nh {

void Blacken(GameObject* root, bool allMaterials) {
    if (!root) return;
    const Color black{0, 0, 0, 1};
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        if (!allMaterials) {
            if (Material* m = r->material()) m->color = black;
            continue;
        }
        // Own copies, so nothing else that shares them turns black.
        for (auto& m : r->materials) {
            if (!m) continue;
            auto own = std::make_shared<Material>(*m);
            own->color = black;
            m = std::move(own);
        }
    }
}

AirStrike::~AirStrike() = default;

void AirStrike::setTarget(Transform* player) { target = player; }

GameObject* AirStrike::warning() const {
    return transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
}

void AirStrike::OnEnable() { InvokeRepeating(&AirStrike::DoAirStrike, 10.0f, 5.0f); }

void AirStrike::OnDisable() {
    CancelInvoke();
    // SpawnMissile is what normally hides the warning, so a strike cut off before it would leave
    // the marker showing.
    if (GameObject* w = warning()) w->SetActive(false);
}

void AirStrike::DoAirStrike() {
    Transform* t = target.get();
    if (!t) return;
    const float r = Random::Range(5.0f, 10.0f);
    // The offset is under 10 m in any direction and can be close to zero. Height is dropped next,
    // which puts the spot on the y = 0 plane.
    const Vector3 p = t->position() + Random::insideUnitSphere() * r;
    transform()->SetPosition({p.x, 0, p.z});
    if (GameObject* w = warning()) {
        w->SetActive(true);
        if (auto* a = w->GetComponent<Animation>()) a->Play();
    }
    Invoke(&AirStrike::SpawnMissile, 3.0f);
}

void AirStrike::SpawnMissile() {
    hitPlayer = false;
    // Without a missile template the strike still runs: the warning goes out and the range check
    // follows.
    if (missile) {
        Transform* from = missileSpawner ? missileSpawner.get() : transform();
        Instantiate(*missile, from->position(), from->rotation());
    }
    if (GameObject* w = warning()) w->SetActive(false);
    Invoke(&AirStrike::DetectPlayerInRange, 0.5f);
}

void AirStrike::DetectPlayerInRange() {
    const Vector3 spot = transform()->position();
    // Whoever stood near the impact runs, caught or not.
    CiviliansAI::PanicAt(spot, maxRange + 25);
    const auto hits = Physics::OverlapSphere(spot, maxRange, mask.value, QueryTriggerInteraction::Ignore);
    if (hits.empty() || !hits.front()->gameObject()->CompareTag("Player") || hitPlayer) return;
    hitPlayer = true;
    // hitPlayer is cleared for each missile but dead is not, so strikes enabled again later do not
    // blast the player a second time.
    if (dead) return;
    dead = true;
    Transform* t = target.get();
    if (t) {
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) {
            // Set before the impulse, whose change of speed is divided by the mass: the default
            // 6000 over 500 comes to 12.
            rb->mass = 500;
            rb->AddExplosionForce(powerOfExplosion, t->position() + Random::insideUnitSphere(), explotionRadius,
                                  forceUpLiftValue, ForceMode::Impulse);
        }
        Blacken(t->gameObject());
        BlastPlayer();
    }
    CancelInvoke();
}

void AirStrike::BlastPlayer() {
    Transform* t = target.get();
    if (!t) return;
    if (auto* audio = t->gameObject()->GetComponent<AudioSource>()) audio->SetEnabled(false);
    if (blast) Destroy(Instantiate(*blast, t->position(), t->rotation()), 2.0f);
}

}  // namespace nh
