// Two street scenes for looking at the city's danger: a gunman firing into the air with the
// walkers round him running off, and an air strike marking the ground under a standing player.
#include <cmath>

#include "content/city/CityBuilder.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/scenes/CityScene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/AirStrike.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "packages/driving/TrafficManager.hpp"

namespace nh {
namespace {

const Vector3 kCorner{49.5f, 0.15f, -30};

Camera* Eye(const Vector3& at, const Vector3& look) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 60;
    c->farClipPlane = 900;
    cam->transform()->SetPosition(at);
    cam->transform()->LookAt(look);
    return c;
}

// Shots into the air from its muzzle every quarter second, from one second in.
class DemoGunfire : public Behaviour {
public:
    Ref<Transform> muzzle;
    void Start() override { InvokeRepeating(&DemoGunfire::Fire, 1.0f, 0.25f); }
    void Fire() {
        Transform* m = muzzle ? muzzle.get() : transform();
        Destroy(Instantiate(ModelLibrary::MuzzleFlash(), m->position(), m->rotation()), 0.1f);
        CiviliansAI::PanicAt(transform()->position(), 35);
    }
};

void BuildGunfire(Scene&) {
    City city = CityBuilder::Build();
    GameObject* gunman = Instantiate(ModelLibrary::Soldier(), kCorner, Quaternion::Euler(0, 200, 0));
    gunman->name = "Gunman";
    auto* gun = gunman->AddComponent<DemoGunfire>();
    for (Transform* t : gunman->GetComponentsInChildren<Transform>(true))
        if (t->gameObject()->name == "BulletSpawnLocation") gun->muzzle = t;
    Camera* cam = Eye(kCorner + Vector3{-6, 7, -14}, kCorner + Vector3{0, 0, 4});
    TrafficManager* tm = CityScene::AddTraffic(city, gunman, cam);
    tm->maxVehicles = 6;
    // A crowd on the pavement round the gunman, each walking the nearest walk path.
    Transform* nearest = nullptr;
    float best = 1e9f;
    for (const Ref<Transform>& walk : city.walkPathRoots)
        if (Transform* path = walk.get(); path && path->childCount() > 0) {
            const float d = (path->GetChild(0)->position() - kCorner).magnitude();
            if (d < best) best = d, nearest = path;
        }
    RandomSource rng(5);
    for (int i = 0; nearest && i < 12; ++i)
        if (GameObject* w = tm->SpawnPedestrianAt(nearest, 0))
            w->transform()->SetPosition(kCorner + Vector3{rng.Range(-2.5f, 2.5f), 0, rng.Range(-6.0f, 16.0f)});
    tm->PopulateFirst(20, 8);
}

// Drops the strike on the player once, half a second in, and gives its missile the push a
// launched missile has.
class DemoStrike : public Behaviour {
public:
    Ref<AirStrike> strike;
    Ref<Transform> player;
    void Start() override { Invoke(&DemoStrike::Strike, 0.5f); }
    void Strike() {
        struck_ = Time::time;
        strike->DoAirStrike();
        strike->transform()->SetPosition({player->position().x + 1.2f, 0, player->position().z + 0.8f});
    }
    void Update() override {
        // Only round the launch, 3 s after the warning: the city holds many objects.
        const float since = Time::time - struck_;
        if (struck_ < 0 || since < 2.9f || since > 3.3f) return;
        for (GameObject* m : GameObject::FindGameObjectsWithTag("Untagged"))
            if (m->name == "Missile")
                if (auto* rb = m->GetComponent<Rigidbody>(); rb && rb->velocity().sqrMagnitude() < 1) rb->SetVelocity(m->transform()->forward() * 80);
    }

private:
    float struck_ = -1;
};

void BuildAirStrike(Scene&) {
    City city = CityBuilder::Build();
    GameObject* player = Instantiate(ModelLibrary::Player(), kCorner, Quaternion::Euler(0, 160, 0));
    player->name = "Player";
    if (auto* rb = player->GetComponent<Rigidbody>()) rb->isKinematic = false;
    GameObject* go = GameObject::Create("AirStrike");
    GameObject* marker = Instantiate(ModelLibrary::AirStrikeMarker(), {}, {}, go->transform());
    marker->transform()->SetLocalPosition({0, 0.2f, 0});
    marker->SetActive(false);
    GameObject* spawner = GameObject::Create("MissileSpawner", go->transform());
    spawner->transform()->SetLocalPosition({0, 35, 0});
    spawner->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* s = go->AddComponent<AirStrike>();
    s->missile = &ModelLibrary::Missile();
    s->missileSpawner = spawner->transform();
    s->blast = &ModelLibrary::Explosion();
    s->maxRange = 4;
    s->powerOfExplosion = 9000;
    s->explotionRadius = 8;
    s->forceUpLiftValue = 2;
    s->mask = 1 << GameLayers::Player;
    s->setTarget(player->transform());
    auto* demo = GameObject::Create("StrikeDriver")->AddComponent<DemoStrike>();
    demo->strike = s;
    demo->player = player->transform();
    Camera* cam = Eye(kCorner + Vector3{-9, 9, -16}, kCorner + Vector3{0, 2, 0});
    CityScene::AddTraffic(city, player, cam)->PopulateFirst(25, 10);
}

SceneRegistration regGunfire("GunfireDemo", &BuildGunfire);
SceneRegistration regStrike("AirStrikeDemo", &BuildAirStrike);

}  // namespace
}  // namespace nh
