/*
 * Deals melee damage when its trigger volume touches an enemy body or a civilian, and plays one
 * hit sound per contact. Other colliders are ignored.
 */
#include "game/player/MeleeCombat.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"

namespace nh {

MeleeCombat::~MeleeCombat() = default;

void MeleeCombat::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* go = other->gameObject();
    bool hit = false;
    // The tag is tested before the layer, so an object matching both is hurt as an enemy only.
    if (go->CompareTag("Flesh")) {
        if (auto* enemy = go->GetComponent<EnemyFireGroundedRobot>()) enemy->ReduceEnemyHealth(meleeAttackDamageAmt);
        // Counted as a hit even without the health component, so the sound still plays.
        hit = true;
    } else if (go->layer == GameLayers::Civilians) {
        if (auto* civilian = go->GetComponent<CiviliansAI>()) civilian->GetDamage(meleeAttackDamageAmt);
        hit = true;
    }
    if (!hit) return;
    if (auto* audio = GetComponent<AudioSource>()) audio->PlayOneShot(kickHit_SFX);
}

}  // namespace nh
