#include "content/models/ExplosionPush.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace nh {

void ExplosionPush::Start() {
    const Vector3 centre = transform()->position();
    std::vector<Rigidbody*> pushed;
    for (Collider* c : Physics::OverlapSphere(centre, radius, layerMask, QueryTriggerInteraction::Ignore)) {
        Rigidbody* rb = c->attachedRigidbody();
        if (!rb || rb->isKinematic || rb->destroyed() || std::find(pushed.begin(), pushed.end(), rb) != pushed.end())
            continue;
        pushed.push_back(rb);
        rb->AddExplosionForce(force, centre, radius, upwardsModifier, ForceMode::Impulse);
    }
    bodiesPushed = int(pushed.size());
}

}  // namespace nh
