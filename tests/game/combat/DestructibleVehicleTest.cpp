#include <string>
#include <vector>

#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/combat/Blast.hpp"
#include "game/combat/Blast2.hpp"
#include "game/combat/BulletScript.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "game/missions/GameManager.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/CarParts.hpp"
#include "packages/driving/TrafficDriver.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/driving/TrafficWaypoint.hpp"
#include "packages/driving/VehicleRig.hpp"
#include "tests/game/combat/CombatFixture.hpp"

namespace nh::testing {
namespace {

class Waypoint : public Behaviour, public TrafficWaypoint {
public:
    Ref<Transform> next;
    std::string pathName = "Lane";
    Transform* PreviousWaypoint() const override { return nullptr; }
    Transform* NextWaypoint() const override { return next.get(); }
    float LaneWidth() const override { return 3.5f; }
    int TrafficModeValue() const override { return 1; }
    void SetTrafficModeValue(int) override {}
    bool IsOneWay() const override { return true; }
    bool IsFirstWaypoint() const override { return false; }
    bool IsLastWaypoint() const override { return false; }
    bool IsTrafficLightWaypoint() const override { return false; }
    const std::string& ParentPathName() const override { return pathName; }
};

// A traffic car as the city's: the driving rig, a body to draw, a Blast with a counted explosion,
// and the game's clean-up.
void BuildCar(GameObject& root) {
    root.layer = GameLayers::Vehicles;
    VehicleRig::BuildCar(root);
    GameObject* body = GameObject::Create("Body", root.transform());
    static const auto mesh = Mesh::Box({1.8f, 1.2f, 4.4f});
    static const auto paint = Material::Create(Color::white());
    body->AddComponent<MeshRenderer>(mesh, paint);
    root.AddComponent<Blast>()->explosion = &CombatFixture::Counted();
}

// Runs a clean-up check late in the frame in which the car was let go by someone else.
class LateCheck : public Behaviour {
public:
    Ref<DestroyGameObject> clear;
    Ref<GameObject> car;
    bool checked = false;
    void LateUpdate() override {
        if (!checked && car && car->destroyed() && clear) {
            clear->CheckClear();
            checked = true;
        }
    }
};

class DestructibleVehicleTest : public CombatFixture {
protected:
    // A game manager with a mission running, so police cars are counted.
    GameManager* RunningMission() {
        GameObject* go = Make("GameManager");
        auto* gm = go->AddComponent<GameManager>();
        gm->activeLevel = Make("Mission");
        gm->levelNum = 0;
        return gm;
    }
    TrafficManager* Traffic(GameObject* player) {
        static const Template car("TestCar", &BuildCar);
        auto* tm = Make("Traffic")->AddComponent<TrafficManager>();
        tm->player = player;
        tm->carTemplates = {&car};
        tm->maxVehicles = 0;
        tm->maxPedestrians = 0;
        tm->vehicleDespawn = 1e5f;
        tm->railDistance = 0;
        GameObject* ground = Make("Ground");
        ground->transform()->SetPosition({0, -0.5f, 100});
        ground->AddComponent<BoxCollider>()->size = {40, 1, 400};
        GameObject* path = Make("Path");
        Waypoint* prev = nullptr;
        for (int i = 0; i < 10; ++i) {
            GameObject* n = Make("Node", path->transform());
            n->transform()->SetPosition({0, 0, i * 20.0f});
            auto* w = n->AddComponent<Waypoint>();
            if (prev) prev->next = n->transform();
            prev = w;
            lane.push_back(n->transform());
        }
        return tm;
    }
    DestroyGameObject* ClearUp(GameObject* car, float distance) {
        auto* c = car->AddComponent<DestroyGameObject>();
        c->myRoot = car;
        c->myBody = car->transform()->Find("Body")->gameObject()->GetComponent<MeshRenderer>();
        c->vehicle = true;
        c->clearDistance = distance;
        return c;
    }
    std::vector<Transform*> lane;
};

// Real bullets, one after another through the car: a Blast at 100 goes with the fifth 20-damage
// bullet (0 counts), a police car's Blast2 with the tenth 10-damage one, counted once.
TEST_F(DestructibleVehicleTest, BulletsWreckAVehicleWhenItsHealthReachesZero) {
    GameManager* gm = RunningMission();
    struct Case {
        const char* what;
        int layer;
        int bullets;
    };
    for (const Case& c : {Case{"Blast", GameLayers::Vehicles, 5}, Case{"Blast2", GameLayers::PoliceCars, 10}}) {
        SCOPED_TRACE(c.what);
        spawned = 0;
        gm->policeCarCount = 0;
        GameObject* car = Target("Car", {0, 0, 8}, c.layer, {2, 1.5f, 4});
        if (c.layer == GameLayers::Vehicles)
            car->AddComponent<Blast>()->explosion = &Counted();
        else
            car->AddComponent<Blast2>()->explosion = &Counted();
        Ref<GameObject> alive = car;
        for (int i = 1; i <= c.bullets; ++i) {
            Projectile<BulletScript>({0, 0, 0}, true)->lifeCycle = 0.3f;
            AdvanceSeconds(0.35f);
            ASSERT_EQ(bool(alive), i < c.bullets) << "after bullet " << i;
        }
        EXPECT_EQ(spawned, 1) << "one explosion";
        EXPECT_EQ(gm->policeCarCount, c.layer == GameLayers::PoliceCars ? 1 : 0);
    }
}

// Removal waits for the end of the frame; fatal hits arriving before it (a rocket and a bullet,
// two bullets in one step) wreck the vehicle once: one explosion, one police car counted.
TEST_F(DestructibleVehicleTest, TwoFatalHitsInOneFrameWreckOnceAndCountOnce) {
    GameManager* gm = RunningMission();
    for (bool police : {false, true}) {
        SCOPED_TRACE(police ? "Blast2" : "Blast");
        spawned = 0;
        gm->policeCarCount = 0;
        GameObject* car = Target("Car", {0, 0, 8}, police ? GameLayers::PoliceCars : GameLayers::Vehicles);
        Ref<GameObject> alive = car;
        if (police) {
            auto* b = car->AddComponent<Blast2>();
            b->explosion = &Counted();
            b->health = 10;
            b->GetDamage(10, car);
            b->GetDamage(10, car);
        } else {
            auto* b = car->AddComponent<Blast>();
            b->explosion = &Counted();
            b->GetDamage(500, car);
            b->GetDamage(10, car);
        }
        StepFrames(1);
        EXPECT_FALSE(alive);
        EXPECT_EQ(spawned, 1);
        EXPECT_EQ(gm->policeCarCount, police ? 1 : 0);
    }
}

// A wreck stops the car for good: the driving parts go at once, and the whole vehicle goes at the
// end of the frame; the mission object it was placed under stays.
TEST_F(DestructibleVehicleTest, AWreckStripsTheCarAndRemovesTheVehicleNotItsMission) {
    spawned = 0;
    GameObject* mission = Make("Mission");
    static const Template car("TestCar", &BuildCar);
    GameObject* go = Instantiate(car, {0, 0.05f, 0}, {}, mission->transform());
    go->AddComponent<TrafficDriver>();
    go->AddComponent<CarParts>();
    ClearUp(go, 150);
    StepFrames(5);
    Ref<GameObject> vehicle = go;
    // The shot struck the body, a child of the car.
    go->GetComponent<Blast>()->GetDamage(100, go->transform()->Find("Body")->gameObject());
    EXPECT_EQ(go->GetComponent<VehicleController>(), nullptr);
    EXPECT_EQ(go->GetComponent<TrafficDriver>(), nullptr);
    EXPECT_EQ(go->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(go->GetComponent<CarParts>(), nullptr);
    EXPECT_EQ(go->GetComponent<DestroyGameObject>(), nullptr);
    StepFrames(1);
    EXPECT_FALSE(vehicle);
    EXPECT_EQ(spawned, 1);
    EXPECT_FALSE(mission->destroyed());
    EXPECT_EQ(mission->transform()->childCount(), 0);
}

// The clean-up looks 2 s after the car's first frame and every 3 s after: a car exactly
// clearDistance away, or nearer, or still drawn by a camera, stays; one beyond it, unseen, goes.
TEST_F(DestructibleVehicleTest, TheCleanUpRemovesOnlyFarUnseenTraffic) {
    struct Case {
        const char* what;
        float distance;
        bool watched;
        bool goes;
    };
    const Case cases[] = {{"exactly at the distance", 150, false, false},
                          {"beyond it", 150.5f, false, true},
                          {"beyond it but drawn", 150.5f, true, false},
                          {"near", 20, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* player = Make("Player");
        player->transform()->SetPosition({0, 0, 0});
        TrafficManager* tm = Traffic(player);
        StepFrames(1);
        GameObject* car = tm->SpawnVehicleAt(lane[2]);
        ASSERT_NE(car, nullptr);
        car->GetComponent<TrafficDriver>()->SetEnabled(false);
        car->GetComponent<Rigidbody>()->isKinematic = true;
        ClearUp(car, 150);
        const Vector3 at = car->transform()->position();
        player->transform()->SetPosition(at - Vector3{c.distance, 0, 0});
        GameObject* eye = nullptr;
        if (c.watched) {
            eye = Make("Camera");
            eye->AddComponent<Camera>();
            eye->transform()->SetPosition(at + Vector3{0, 3, -12});
            eye->transform()->LookAt(at);
        }
        Ref<GameObject> alive = car;
        AdvanceSeconds(1.9f);
        EXPECT_TRUE(alive) << "not checked yet";
        AdvanceSeconds(0.2f);
        EXPECT_EQ(!alive, c.goes);
        EXPECT_EQ(tm->vehicleCount, c.goes ? 0 : 1);
        AdvanceSeconds(3.1f);
        EXPECT_EQ(!alive, c.goes) << "the next checks agree";
        for (GameObject* o : {tm->gameObject(), player, eye, alive.get()})
            if (o) Destroy(o);
        for (const char* n : {"Ground", "Path"}) Destroy(GameObject::Find(n));
        lane.clear();
        StepFrames(1);
    }
}

// One removal lowers the live count once, whoever makes it: a wreck, the game's clean-up, the
// manager's own despawning, or two of them in the same frame.
TEST_F(DestructibleVehicleTest, EachRemovalLowersTheLiveCountOnce) {
    GameObject* player = Make("Player");
    player->transform()->SetPosition({0, 0, -30});
    TrafficManager* tm = Traffic(player);
    StepFrames(1);
    GameObject* a = tm->SpawnVehicleAt(lane[1]);
    GameObject* b = tm->SpawnVehicleAt(lane[4]);
    GameObject* c = tm->SpawnVehicleAt(lane[7]);
    ASSERT_TRUE(a && b && c);
    for (GameObject* car : {a, b, c}) {
        car->GetComponent<TrafficDriver>()->SetEnabled(false);
        car->GetComponent<Rigidbody>()->isKinematic = true;
    }
    StepFrames(2);
    ASSERT_EQ(tm->vehicleCount, 3);

    // A wreck, also reported again by a second fatal shot in the same frame.
    a->GetComponent<Blast>()->GetDamage(500, a);
    a->GetComponent<Blast>()->GetDamage(500, a);
    EXPECT_EQ(tm->vehicleCount, 2) << "forgotten at once";
    StepFrames(3);
    EXPECT_EQ(tm->vehicleCount, 2);
    EXPECT_EQ(tm->vehicles().size(), 2u);

    // The clean-up and the manager both find the next car due in one frame, in either order.
    DestroyGameObject* clearB = ClearUp(b, 10);
    clearB->CheckClear();  // the clean-up first; the manager despawns it too before it is gone
    EXPECT_EQ(tm->vehicleCount, 1);
    tm->vehicleDespawn = 10;
    player->transform()->SetPosition({0, 0, -300});
    Ref<GameObject> rc = c;
    auto* late = Make("LateCheck")->AddComponent<LateCheck>();
    late->clear = ClearUp(c, 10);
    late->car = c;
    // The manager first: once it has let the car go, the clean-up reports it in the same frame.
    ASSERT_TRUE(StepUntil([&] { return !rc; }, 60));
    EXPECT_TRUE(late->checked);
    EXPECT_EQ(tm->vehicleCount, 0);
    StepFrames(2);
    EXPECT_EQ(tm->vehicleCount, 0);
    EXPECT_TRUE(tm->vehicles().empty());
    EXPECT_FALSE(rc);
}

}  // namespace
}  // namespace nh::testing
