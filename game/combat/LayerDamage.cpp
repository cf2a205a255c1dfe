/*
 * Routes one hit to the damage receiver that fits the struck object's layer, searching from that
 * object up through its parents. The layer alone picks the amount and the receiver type; a missing
 * receiver or an unlisted layer yields false.
 */
#include "game/combat/LayerDamage.hpp"

#include "engine/core/GameObject.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/Blast.hpp"
#include "game/combat/Blast2.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/EnemyFireGrounded1.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/SpookyRunner.hpp"

namespace nh {

bool ApplyLayerDamage(GameObject* hit, const LayerDamage& d) {
    if (!hit) return false;
    switch (hit->layer) {
        case GameLayers::Vehicles:
            // The amount is tested first, so a zero skips the parent search and ends in false.
            if (auto* b = d.vehicles > 0 ? hit->GetComponentInParent<Blast>() : nullptr) {
                b->GetDamage(d.vehicles, hit);
                return true;
            }
            break;
        case GameLayers::PoliceCars:
            if (auto* b = d.policeCars > 0 ? hit->GetComponentInParent<Blast2>() : nullptr) {
                b->GetDamage(d.policeCars, hit);
                return true;
            }
            break;
        case GameLayers::Enemies:
            if (d.enemies <= 0) break;
            // Two receiver types share this layer. The second is tried only if the first isn't
            // found, so one hit is not counted twice.
            if (auto* e = hit->GetComponentInParent<EnemyFireGroundedRobot>()) {
                e->ReduceEnemyHealth(d.enemies);
                return true;
            }
            if (auto* s = hit->GetComponentInParent<EnemyFireGrounded1>()) {
                s->ReduceEnemy(d.enemies);
                return true;
            }
            break;
        case GameLayers::Runners:
            if (auto* r = d.runners > 0 ? hit->GetComponentInParent<SpookyRunner>() : nullptr) {
                // True means the receiver was called, not that health fell: SpookyRunner ignores
                // damage outside its missions.
                r->ReduceEnemyHealth(d.runners);
                return true;
            }
            break;
        case GameLayers::Civilians:
            if (auto* c = d.civilians > 0 ? hit->GetComponentInParent<CiviliansAI>() : nullptr) {
                c->GetDamage(d.civilians);
                return true;
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace nh
