#include "content/missions/MissionHazards.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "content/city/City.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/models/CharacterModels.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/AirStrike.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/GangsterInOpenWorld.hpp"
#include "game/combat/SpookyRunner.hpp"
#include "game/combat/TNT.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/LevelStats.hpp"
#include "game/missions/UIManager.hpp"

namespace nh {

namespace {

// A free spot `radius` metres from `centre` in the direction `degrees` (0 = north).
Vector3 Around(const City& city, const Vector3& centre, float degrees, float radius) {
    for (int attempt = 0; attempt < 12; ++attempt) {
        const float a = (degrees + float(attempt) * 29.0f) * Mathf::Deg2Rad;
        const float r = std::max(2.0f, radius - float(attempt) * 1.5f);
        Vector3 p{centre.x + std::sin(a) * r, centre.y + 0.05f, centre.z + std::cos(a) * r};
        if (!city.layout.InsideBuilding(p.x, p.z, 1.5f) && !city.layout.OverWater(p.x, p.z)) return p;
    }
    return centre + Vector3{0, 0.05f, 0};
}

Vector3 PlaceOf(const City& city, const char* name) {
    const CityPlace* p = city.placeRegistry ? city.placeRegistry->Find(name) : city.layout.FindPlace(name);
    if (!p) {
        Log::Warning("hazards: the city has no place '", name, "'");
        return {};
    }
    return p->position;
}

Quaternion Facing(const Vector3& from, const Vector3& to) {
    Vector3 d = to - from;
    d.y = 0;
    return d.sqrMagnitude() < 1e-4f ? Quaternion() : Quaternion::LookRotation(d);
}

bool BuiltFrom(GameObject* go, const Template& t) { return go->sourceTemplate() == &t; }

// Wins mission 9 once every informant is down: the game manager has no rule of its own for it.
class InformantsDown : public Behaviour {
public:
    std::vector<Ref<SpookyRunner>> informants;
    void Update() override {
        GameManager* gm = GameManager::instance;
        if (done_ || !gm || gm->levelNum != 9 || !gm->missionRunning()) return;
        for (auto& r : informants)
            if (r && !r->dead) return;
        done_ = true;
        gm->Level5Complete();
    }
    void OnEnable() override { done_ = false; }

private:
    bool done_ = false;
};

// Loses mission 4 when its van is wrecked: nothing could reach the pier any more, and the
// mission would otherwise wait for ever.
class CargoLost : public Behaviour {
public:
    Ref<GameObject> van;
    void Update() override {
        GameManager* gm = GameManager::instance;
        if (done_ || van || !gm || gm->levelNum != 4 || !gm->missionRunning() || !gm->uiManRef) return;
        done_ = true;
        gm->StartRoutine(gm->uiManRef->GameOverUI(false, 1));
    }

private:
    bool done_ = false;
};

// A runner: hurt only by the mission hunting it, and with legs that carry it off.
SpookyRunner* ArmRunner(GameObject* go, float health) {
    auto* r = go->GetComponent<SpookyRunner>();
    if (!r) r = go->AddComponent<SpookyRunner>();
    r->enemyHealth = health;
    if (!go->GetComponent<NavMeshAgent>()) {
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->speed = r->runSpeed;
        agent->acceleration = 12;
        agent->radius = 0.3f;
        agent->height = 1.8f;
        agent->stoppingDistance = 0.5f;
    }
    return r;
}

// A street gangster of the open world: the model with a walking enemy's health.
const Template& StreetGangster(int variant) {
    auto build = [](GameObject& g, int v) {
        CharacterModels::BuildGangster(g, v);
        if (!g.GetComponent<EnemyFireGroundedRobot>()) g.AddComponent<EnemyFireGroundedRobot>();
    };
    static const Template a("StreetGangster1", [build](GameObject& g) { build(g, 0); });
    static const Template b("StreetGangster2", [build](GameObject& g) { build(g, 1); });
    return variant == 0 ? a : b;
}

// Every gangster can be killed, and its death counts.
void ArmGangsters(Transform* root) {
    for (Transform* c : root->children()) {
        GameObject* go = c->gameObject();
        if ((BuiltFrom(go, ModelLibrary::Gangster(0)) || BuiltFrom(go, ModelLibrary::Gangster(1))) &&
            !go->GetComponent<EnemyFireGroundedRobot>())
            go->AddComponent<EnemyFireGroundedRobot>();
        ArmGangsters(c);
    }
}

// An air strike hunting the player while its mission runs: the warning marker is its first child,
// the missile comes straight down from 35 m, so at its launch speed it lands just before the check.
AirStrike* AddAirStrike(Transform* parent, Transform* player) {
    GameObject* go = GameObject::Create("AirStrike", parent);
    GameObject* marker = Instantiate(ModelLibrary::AirStrikeMarker(), {}, {}, go->transform());
    marker->name = "StrikeWarning";
    // Just above a pavement's kerb, so the ring on the ground shows wherever the spot falls.
    marker->transform()->SetLocalPosition({0, 0.2f, 0});
    marker->SetActive(false);
    GameObject* spawner = GameObject::Create("MissileSpawner", go->transform());
    spawner->transform()->SetLocalPosition({0, 35, 0});
    spawner->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* s = go->AddComponent<AirStrike>();
    s->missile = &ModelLibrary::Missile();
    s->missileSpawner = spawner->transform();
    s->blast = &ModelLibrary::Explosion();
    s->maxRange = 4;  // the marker's ring
    s->powerOfExplosion = 9000;
    s->explotionRadius = 8;
    s->forceUpLiftValue = 2;
    s->mask = 1 << GameLayers::Player;
    s->setTarget(player);
    return s;
}

// A bomb between a humvee and a soldier. Armed: the player walking up to it sets it off.
TNT* AddBomb(const City& city, const Vector3& at, Transform* parent, Transform* player, bool armed) {
    GameObject* go = Instantiate(ModelLibrary::TntCrate(), at, {}, parent);
    go->name = "TNT";
    GameObject* humvee = Instantiate(ModelLibrary::Humvee(), Around(city, at, 90, 4), Quaternion::Euler(0, 180, 0), parent);
    if (auto* rb = humvee->GetComponent<Rigidbody>()) rb->isKinematic = true;  // parked until thrown
    const Vector3 guardAt = Around(city, at, 270, 2.5f);
    GameObject* guard = Instantiate(ModelLibrary::Soldier(), guardAt, Facing(guardAt, player ? player->position() : at), parent);
    guard->name = "BombGuard";
    auto* t = go->AddComponent<TNT>();
    t->humVee = humvee;
    t->enemySoldier = guard;
    t->maxRange = 9;  // 3 m
    t->blast = &ModelLibrary::Explosion();
    t->powerOfExplosion = 6000;
    t->explotionRadius = 7;
    t->forceUpLiftValue = 1.5f;
    t->target = player;
    if (armed)
        if (auto* box = go->GetComponent<BoxCollider>()) box->SetEnabled(false);
    return t;
}

// Strollers on a loop of waypoints round the park: dormant until the player comes near, then
// walking the loop, running when hurt.
void PlaceStrollers(const City& city) {
    const Vector3 park = PlaceOf(city, "Park");
    GameObject* group = GameObject::Create("ParkStrollers");
    GameObject* path = GameObject::Create("ParkLoop", group->transform());
    const float corners[] = {45, 135, 225, 315};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = GameObject::Create("ParkLoop" + std::to_string(i), path->transform());
        w->tag = "waypoint";
        w->layer = GameLayers::IgnoreRaycast;
        w->transform()->SetPosition(Around(city, park, corners[i], 14));
        auto* zone = w->AddComponent<SphereCollider>();
        zone->isTrigger = true;
        zone->radius = 1.2f;
        zone->center = {0, 0.9f, 0};
    }
    for (int i = 0; i < 3; ++i) {
        const Vector3 at = path->transform()->GetChild(i)->position();
        GameObject* c = Instantiate(ModelLibrary::Civilian(i * 2 + 1), at, {}, group->transform());
        auto* ai = c->AddComponent<CiviliansAI>();
        ai->path = path->transform();
        ai->startingPoint = (i + 1) % 4;
        ai->scream = SoundLibrary::Get("scream");
        ai->death = SoundLibrary::Get("death");
        ai->runSpeed = 4;
        ai->walkSpeedAfterRun = 1.2f;
        ai->SetEnabled(false);  // woken with its agent by the player's detector
    }
}

}  // namespace

const char* MissionHazards::GangCorner() { return "PlayerStart"; }

void MissionHazards::Build(GameManager& gm, const City& city) {
    Transform* levels = gm.mainLevels.get();
    if (!levels || levels->childCount() < 10) {
        Log::Warning("hazards: the ten missions are not built; nothing armed");
        return;
    }
    Transform* player = gm.mainPlayers && gm.mainPlayers->childCount() > 0 ? gm.mainPlayers->GetChild(0) : nullptr;
    auto mission = [&](int n) { return levels->GetChild(n); };
    for (int n = 0; n < 10; ++n) ArmGangsters(mission(n));

    // Mission 6: the runner with the case is tough; the joggers run but cannot be hurt.
    for (Transform* c : mission(6)->children())
        if (c->gameObject()->layer == GameLayers::Runners) ArmRunner(c->gameObject(), 100);

    // Mission 9: the informants; down them all to win.
    auto* watch = mission(9)->gameObject()->AddComponent<InformantsDown>();
    for (Transform* c : mission(9)->children())
        if (c->gameObject()->layer == GameLayers::Runners) watch->informants.push_back(ArmRunner(c->gameObject(), 60));

    // Mission 4: the van wrecked is the job lost.
    for (Transform* c : mission(4)->children())
        if (BuiltFrom(c->gameObject(), ModelLibrary::Van())) mission(4)->gameObject()->AddComponent<CargoLost>()->van = c->gameObject();

    // Mission 3: an armed bomb by the warehouse guards' humvee; mission 8: a shown one at the
    // base gate (only a rocket sets it off) and an air strike on whoever storms the base.
    AddBomb(city, Around(city, PlaceOf(city, "Industrial"), 135, 9), mission(3), player, true);
    AddBomb(city, Around(city, PlaceOf(city, "DropOff_BaseGate"), 200, 7), mission(8), player, false);
    AddAirStrike(mission(8), player);

    // The street gang a block from where the player starts; two killed, a new pair 30 s later.
    const Vector3 corner = Around(city, PlaceOf(city, GangCorner()), 60, 45);
    GameObject* gang = GameObject::Create("OpenWorldGang");
    auto* respawner = gang->AddComponent<GangsterInOpenWorld>();
    respawner->gangstar1 = &StreetGangster(0);
    respawner->gangstar2 = &StreetGangster(1);
    for (int i = 0; i < 2; ++i) {
        GameObject* spot = GameObject::Create("GangSpot" + std::to_string(i + 1), gang->transform());
        spot->transform()->SetPosition(Around(city, corner, 90.0f + 180.0f * float(i), 3));
        (i == 0 ? respawner->postion1 : respawner->postion2) = spot->transform();
        const Vector3 at = spot->transform()->position();
        respawner->Watch(Instantiate(StreetGangster(i), at, Facing(at, corner), gang->transform()));
    }
    PlaceStrollers(city);
}

}  // namespace nh
