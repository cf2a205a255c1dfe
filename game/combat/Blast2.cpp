/*
 * Takes damage until health reaches zero, then wrecks the police car once: the explosion appears,
 * the objects are removed and the game manager is told.
 */
#include "game/combat/Blast2.hpp"

#include "engine/core/Engine.hpp"
#include "game/combat/VehicleWreck.hpp"
#include "game/missions/GameManager.hpp"

namespace nh {

Blast2::~Blast2() = default;

void Blast2::GetDamage(float damageAmt, GameObject* hit) {
    if (wrecked_) return;
    health -= damageAmt;
    if (health > 0) return;
    wrecked_ = true;
    if (!hit) hit = gameObject();
    VehicleWreck::UnseatDriver(hit);
    VehicleWreck::ForgetTraffic(hit);
    // The object hit may not be the one carrying this component, so both are handled.
    VehicleWreck::ForgetTraffic(gameObject());
    if (explosion) Instantiate(*explosion, transform()->position(), transform()->rotation());
    Destroy(gameObject());
    Destroy(hit);
    if (GameManager::instance) GameManager::instance->DestoryPoliceCarCount();
}

}  // namespace nh
