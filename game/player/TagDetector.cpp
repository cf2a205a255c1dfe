/*
 * Turns physics contacts into game events, for the player or a vehicle. Trigger contacts wake or
 * rest civilians by layer and, by tag, hurt the player, pay out cash or advance a mission through
 * GameManager. Solid contacts matter only when this object has a car or bike controller, whose
 * speed decides the damage to the one struck. A used place or pick-up is deactivated so that
 * further contacts with it are ignored.
 */
#include "game/player/TagDetector.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/SpookyRunner.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/GameControl.hpp"
#include "packages/driving/BikeController.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/minimap/MapMarker.hpp"

namespace nh {

namespace {

// Wakes a civilian while it is near the player, and lets it rest again when it leaves.
void SetCivilianAwake(GameObject* civilian, bool awake) {
    if (auto* ai = civilian->GetComponent<CiviliansAI>()) ai->SetEnabled(awake);
    if (auto* agent = civilian->GetComponent<NavMeshAgent>()) agent->SetEnabled(awake);
    Animator* anim = civilian->GetComponent<Animator>();
    if (!anim) anim = civilian->GetComponentInChildren<Animator>(true);
    if (anim) anim->SetBool("walk", awake);
}

// The place is reached: its icon leaves the mini-map and the place itself goes.
void Reached(GameObject* place) {
    if (auto* marker = place->GetComponent<MapMarker>()) Destroy(marker);
    place->SetActive(false);
}

void GetOut() {
    if (GameControl* gc = GameControl::manager) gc->GetOutVehicle();
}

}  // namespace

TagDetector::~TagDetector() = default;

void TagDetector::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* go = other->gameObject();
    // Several parts of the player (body, triggers) may touch it in one step: once is enough.
    if (!go->activeInHierarchy()) return;
    // Layer and tag are judged separately, so a civilian carrying one of the tags below gets both
    // effects.
    if (go->layer == GameLayers::Civilians) SetCivilianAwake(go, true);
    GameManager* gm = GameManager::instance;
    const std::string& tag = go->tag;
    if (tag == "Water") {
        if (gm) gm->ReducePlayerHealthForWater(200, false);
    } else if (tag == "CashPick") {
        // Deactivated at once because destruction may come later, and a second contact in the same
        // step would pay again.
        go->SetActive(false);
        Destroy(go);
        if (gm && gm->uiManRef) gm->uiManRef->AddCivilianKillCashPickup(deadCashAmt);
    } else if (tag == "SafeCivilianIn") {
        GetOut();
        Reached(go);
        if (gm) gm->Level0GangFightCall();
    } else if (tag == "BarefcasePick") {
        Reached(go);
        if (gm) gm->PickBarefcase();
    } else if (tag == "DragVanOut") {
        GetOut();
        Reached(go);
        if (gm) gm->Level5Complete();
    }
}

void TagDetector::OnTriggerExit(Collider* other) {
    if (other && other->gameObject()->layer == GameLayers::Civilians) SetCivilianAwake(other->gameObject(), false);
}

// Reads the controller on this same object, the car first; false means it has neither, and both
// outputs are left untouched.
bool TagDetector::VehicleSpeed(float& speed, bool& isCar) const {
    if (auto* car = GetComponent<CarController>()) {
        speed = car->CurrentSpeed();
        isCar = true;
        return true;
    }
    if (auto* bike = GetComponent<BikeController>()) {
        speed = bike->CurrentSpeed();
        isCar = false;
        return true;
    }
    return false;
}

void TagDetector::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    float speed = 0;
    bool isCar = false;
    if (other->layer == GameLayers::Runners) {
        if (!VehicleSpeed(speed, isCar)) return;
        // Strictly above 25 the damage is twice the speed, so 30 deals 60 and 25 deals nothing.
        if (speed > 25)
            if (auto* runner = other->GetComponent<SpookyRunner>()) runner->ReduceEnemyHealth(speed * 2);
    } else if (other->layer == GameLayers::Enemies) {
        if (!VehicleSpeed(speed, isCar)) return;
        float damage = 0;
        // Damage is fixed past a threshold that is lower for bikes: at speed 40 a bike deals 40
        // and a car nothing, while at 60 a car deals 50.
        if (isCar && speed > 50) damage = 50;
        if (!isCar && speed > 30) damage = 40;
        if (damage > 0)
            if (auto* soldier = other->GetComponent<EnemyFireGroundedRobot>()) soldier->ReduceEnemyHealth(damage);
    }
}

}  // namespace nh
