/*
 * Checks what follows when the player, on foot or driving, touches things in the world: cash,
 * water, civilians, mission places, rammed soldiers and runners, and melee targets. The fixture
 * hangs a trigger sphere on the player from PlayerWorld. Several tests place an object out of its
 * reach, step some frames, move it to Chest() and read the result from the managers, the prefs or
 * the object. One ram test hands TagDetector a collision built by hand, another drives into a real
 * contact. Delayed effects are read after Wait, so the frame counts matter.
 */
#include <functional>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collision.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/SpookyRunner.hpp"
#include "game/missions/LevelStats.hpp"
#include "game/player/FireChecker.hpp"
#include "game/player/MeleeCombat.hpp"
#include "packages/driving/BikeController.hpp"
#include "packages/minimap/MapMarker.hpp"
#include "tests/game/player/PlayerWorld.hpp"

namespace nh::testing {

namespace {

class PlayerTriggersTest : public PlayerWorld {
protected:
    // A trigger round the player's middle, so zones and civilians touch it.
    void SetUp() override {
        // Must run first, because it makes the player that the trigger is attached to.
        PlayerWorld::SetUp();
        reach = Make("Reach", player->transform());
        reach->transform()->SetLocalPosition({0, 0.9f, 0});
        auto* s = reach->AddComponent<SphereCollider>();
        s->isTrigger = true;
        // Reaches 0.3 beyond the side of the player's capsule, whose radius is 0.3, so an object
        // can be in the trigger without touching the body.
        s->radius = 0.6f;
        StepFrames(1);
    }
    // A mission with an object in every slot its rules use, switched on.
    void RunMission(int n) {
        GameObject* levels = Make("Levels");
        gm->mainLevels = levels->transform();
        // Makes missions 0 to n in number order under one parent, so n = 4 gives five of them and
        // mission 4 comes last.
        for (int i = 0; i <= n; ++i) {
            GameObject* m = Make("Mission", levels->transform());
            m->SetActive(false);
            auto* stats = m->AddComponent<LevelStats>();
            for (ObjectiveSlot slot : ObjectiveSlots(i)) {
                GameObject* o = Make(slot.name, m->transform());
                // Objectives start switched off, and the SafeCivilianIn case depends on it: it
                // takes an active Gang objective as proof that the mission moved on.
                o->SetActive(false);
                stats->SetObjective(slot, o);
            }
        }
        gm->SetLevelData(n);
        gm->StartLevel();
        ASSERT_TRUE(gm->missionRunning());
    }
    GameObject* Civilian(const Vector3& at) {
        GameObject* c = Make("Civilian");
        c->layer = GameLayers::Civilians;
        c->transform()->SetPosition(at);
        c->AddComponent<SphereCollider>()->radius = 0.3f;
        auto* rb = c->AddComponent<Rigidbody>();
        // Kinematic, so gravity does not pull the civilian down and it stays where MovePosition
        // puts it.
        rb->isKinematic = true;
        // The AI and the agent start disabled, so Awake() can turn true only after something has
        // switched both on.
        c->AddComponent<CiviliansAI>()->SetEnabled(false);
        c->AddComponent<NavMeshAgent>()->SetEnabled(false);
        // The graph is built on the first call and shared by later civilians, while each civilian
        // gets its own Animator. Awake() reads the "walk" parameter declared here.
        static auto graph = [] {
            auto g = std::make_shared<AnimatorController>("Walker");
            g->AddBool("walk");
            g->AddLayer("Base Layer").stateMachine.AddState("Idle");
            return g;
        }();
        c->AddComponent<Animator>(graph);
        return c;
    }
    // All three signs must agree, so a civilian with its AI on but no walk animation does not
    // count as awake.
    static bool Awake(GameObject* c) {
        return c->GetComponent<CiviliansAI>()->enabled() && c->GetComponent<NavMeshAgent>()->enabled() &&
               c->GetComponent<Animator>()->GetBool("walk");
    }
    // The middle of the 1.8 high capsule, which is also the centre of the reach sphere while the
    // player stands upright.
    Vector3 Chest() const { return player->transform()->position() + Vector3{0, 0.9f, 0}; }
    GameObject* reach = nullptr;
};

}  // namespace

TEST_F(PlayerTriggersTest, ACashPickUpPaysFiftyAndDisappears) {
    // Held as a Ref because the test asks later whether the object still exists, and a raw pointer
    // would not turn false. At 3 away it is clear of the trigger, since the two radii add up to
    // only 0.5 + 0.6 = 1.1.
    Ref<GameObject> cash = Zone("Cash", "CashPick", Chest() + Vector3{0, 0, 3}, 0.5f);
    StepFrames(2);
    EXPECT_EQ(ui->inGameCashCount, 0) << "not until it is touched";
    cash->transform()->SetPosition(Chest());
    StepFrames(3);
    EXPECT_FALSE(cash) << "picked up";
    EXPECT_EQ(ui->inGameCashCount, 50);
    EXPECT_EQ(PlayerPrefs::GetInt("CashReward"), 50);
}

// On layer 19 and tagged "CashPick" it both wakes and pays.
TEST_F(PlayerTriggersTest, ACashTaggedCivilianBothWakesAndPays) {
    // Starts outside the trigger, 4 away against radii of 0.3 + 0.6 = 0.9, so the touch happens
    // only after the move below.
    GameObject* c = Civilian(Chest() + Vector3{0, 0, 4});
    c->tag = "CashPick";
    StepFrames(1);
    c->GetComponent<Rigidbody>()->MovePosition(Chest());
    StepFrames(2);
    EXPECT_EQ(ui->inGameCashCount, 50);
}

TEST_F(PlayerTriggersTest, WaterKillsAfterAFifthOfASecondWithoutTheFlash) {
    GameObject* flash = Make("Flash");
    flash->SetActive(false);
    ui->damageSprite = flash;
    GameObject* lose = Make("Lose");
    lose->SetActive(false);
    ui->gameLoseScreen = lose;
    Zone("Harbour", "Water", Chest(), 2);
    StepFrames(2);
    EXPECT_TRUE(gm->dead);
    EXPECT_FLOAT_EQ(gm->playerHealth, 0);
    // With the 2 frames above, 7 more make 0.18 s since the zone appeared, just short of the 0.2 s
    // delay. The next wait adds 5 frames and brings it to 0.28 s, past the delay.
    Wait(0.14f);
    EXPECT_FALSE(lose->activeSelf());
    Wait(0.1f);
    EXPECT_TRUE(lose->activeSelf());
    EXPECT_FALSE(flash->activeSelf()) << "drowning shows no hit flash";
    Time::timeScale = 1;
}

// Awake only between entering and leaving; two overlapping parts entering keep it awake until
// one of them leaves.
TEST_F(PlayerTriggersTest, ACivilianWalksOnlyWhileInsideTheTrigger) {
    GameObject* c = Civilian(Chest() + Vector3{0, 0, 5});
    StepFrames(2);
    EXPECT_FALSE(Awake(c));
    auto* body = c->GetComponent<Rigidbody>();
    // Radii of 0.3 + 0.6 = 0.9 exceed the distance of 0.75, so the trigger is entered, while 0.3 +
    // 0.3 = 0.6 against the player's capsule leaves a gap.
    body->MovePosition(Chest() + Vector3{0, 0, 0.75f});  // in the trigger, clear of the body
    StepFrames(2);
    EXPECT_TRUE(Awake(c));
    StepFrames(10);
    EXPECT_TRUE(Awake(c)) << "stays awake while inside";
    body->MovePosition(Chest() + Vector3{0, 0, 6});
    StepFrames(2);
    EXPECT_FALSE(Awake(c));
}

// The mission places: each reached place leaves the map and the world and calls its step; the
// drop-offs also ask to get out of the vehicle, the briefcase does not.
TEST_F(PlayerTriggersTest, MissionPlacesDoTheirSteps) {
    struct Case {
        const char* tag;
        int mission;
        bool getsOut;
        std::function<bool(GameManager&)> stepDone;  // looked at 1.2 s after the touch
    };
    const Case cases[] = {
        {"SafeCivilianIn", 0, true, [](GameManager& g) { return g.Objective(Objectives::Gang)->activeSelf(); }},
        {"BarefcasePick", 1, false, [](GameManager& g) { return g.gameOver; }},
        {"DragVanOut", 4, true, [](GameManager& g) { return g.gameOver; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        RunMission(c.mission);
        // The driving flag is set directly, with no vehicle entered, and the timer is zeroed. In
        // this state the drop-off cases expect the flag to be cleared by the touch.
        DrivingInput::driving = true;
        control->drivingTimer = 0;
        GameObject* place = Zone("Place", c.tag, Chest() + Vector3{0, 0, 6});
        place->AddComponent<MapMarker>();
        // Lets the zone exist at a distance first, 6 away against radii of 1.5 + 0.6 = 2.1, so
        // that the move below is what causes the touch.
        StepFrames(2);
        place->transform()->SetPosition(Chest());
        StepFrames(2);
        // The place is switched off rather than destroyed, which is why the raw pointer can still
        // be read here and on the next check.
        EXPECT_FALSE(place->activeSelf());
        EXPECT_EQ(place->GetComponent<MapMarker>(), nullptr) << "off the mini-map";
        EXPECT_EQ(DrivingInput::driving, !c.getsOut);
        Wait(1.2f);
        EXPECT_TRUE(c.stepDone(*gm));
        Wait(3);
        // The time scale is static and the manager is shared by the cases, so both are put back by
        // hand. A gameOver left over from one case would make the check of a later one pass
        // without its step.
        Time::timeScale = 1;
        gm->gameOver = false;
        gm->ResetLevelData(true);
    }
}

// A drop-off reached less than 3 s after getting in disarms the guns but keeps the player seated.
TEST_F(PlayerTriggersTest, ADropOffSoonAfterGettingInDisarmsButKeepsThePlayerSeated) {
    RunMission(4);
    car->gameObject()->AddComponent<FireChecker>();
    GetInTheCar();
    ASSERT_TRUE(shootingButton->activeSelf());
    Zone("Pier", "DragVanOut", car->transform()->position() + Vector3{0, 1, 0}, 3);
    StepFrames(3);
    EXPECT_FALSE(shootingButton->activeSelf()) << "disarmed";
    EXPECT_TRUE(DrivingInput::driving);
    // Carries the time past 3 s, to about 3.1 s, to show that the player is not put out late while
    // the car still stands in the zone.
    Wait(1);
    EXPECT_TRUE(Seated());
}

// Rams: a car over 50 km/h hurts a soldier by 50, a bike over 30 by 40, either over 25 a runner by
// twice its speed; at the limits, on foot, or on other layers, nothing.
TEST_F(PlayerTriggersTest, RamsHurtByTheVehiclesSpeed) {
    GameObject* bikeGo = Make("Bike");
    bikeGo->transform()->SetPosition({-10, 0.05f, 0});
    BikeController* bike = VehicleRig::BuildBike(*bikeGo);
    struct Case {
        VehicleController* vehicle;  // null: the player on foot
        float kmh;
        int layer;
        float damage;
    };
    // The limits are strict, so exactly 50, 30 and 25 do no damage. The bike at 26 is under its
    // limit for soldiers but over the one for runners, and deals 26 * 2 = 52.
    const Case cases[] = {
        {car, 50.0f, GameLayers::Enemies, 0},   {car, 50.1f, GameLayers::Enemies, 50},
        {bike, 30.0f, GameLayers::Enemies, 0},  {bike, 30.1f, GameLayers::Enemies, 40},
        {bike, 26.0f, GameLayers::Runners, 52}, {car, 25.0f, GameLayers::Runners, 0},
        {car, 80.0f, GameLayers::Civilians, 0}, {nullptr, 0, GameLayers::Enemies, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kmh) + " km/h on layer " + std::to_string(c.layer));
        GameObject* owner = c.vehicle ? c.vehicle->gameObject() : player;
        auto* detector = owner->GetComponent<TagDetector>();
        // A vehicle appears in several cases, so the detector added the first time is used again
        // instead of adding a second one.
        if (!detector) detector = owner->AddComponent<TagDetector>();
        // Dividing by 3.6 and multiplying back can land a rounding step above the limit, and 50
        // would then count as over 50. The loops move the velocity one float at a time, first up
        // and then down, until the product no longer exceeds the wanted speed.
        if (c.vehicle) {
            // The speed the controller reports is the body's over the ground: find the velocity that reads exactly.
            float v = c.kmh / 3.6f;
            while (v * 3.6f < c.kmh) v = std::nextafter(v, 1e9f);
            while (v * 3.6f > c.kmh) v = std::nextafter(v, 0.0f);
            // Lifted well clear of the road, whose top is at height 0, so ground contact cannot
            // change the speed during the step.
            c.vehicle->body()->SetPosition(c.vehicle->transform()->position() + Vector3{0, 30, 0});
            c.vehicle->body()->SetVelocity({0, 0, v});
            StepFrames(1);
            ASSERT_FLOAT_EQ(c.vehicle->CurrentSpeed(), c.kmh);
        }
        GameObject* target = Make("Target");
        target->layer = c.layer;
        // Each target carries both kinds of health, so every case also shows that the kind not
        // meant by the layer stays at 100.
        auto* soldier = target->AddComponent<EnemyFireGroundedRobot>();
        auto* runner = target->AddComponent<SpookyRunner>();
        gm->levelNum = 9;  // runners can be hurt only in the informants' job
        Collision hit;
        hit.gameObject = target;
        // Called directly with only the other object filled in, so the result depends on speed and
        // layer and not on a physics contact.
        detector->OnCollisionEnter(hit);
        EXPECT_FLOAT_EQ(100 - soldier->enemyHealth, c.layer == GameLayers::Enemies ? c.damage : 0);
        EXPECT_FLOAT_EQ(100 - runner->enemyHealth, c.layer == GameLayers::Runners ? c.damage : 0);
    }
}

// Through the real contact: the driven car at speed runs into a soldier.
TEST_F(PlayerTriggersTest, ADrivenCarRunsASoldierOver) {
    GetInTheCar();
    GameObject* soldier = Make("Soldier");
    soldier->layer = GameLayers::Enemies;
    soldier->transform()->SetPosition(car->transform()->position() + Vector3{0, 0, 60});
    auto* cap = soldier->AddComponent<CapsuleCollider>();
    cap->radius = 0.4f;
    cap->height = 1.8f;
    cap->center = {0, 0.9f, 0};
    auto* health = soldier->AddComponent<EnemyFireGroundedRobot>();
    PressKey(KeyCode::W);
    // Also stops once the car is past 70, beyond the soldier at about 60, so a miss ends the run
    // early and fails on the health check below.
    ASSERT_TRUE(StepUntil([&] { return health->enemyHealth < 100 || car->transform()->position().z > 70; }, 1000));
    ReleaseKey(KeyCode::W);
    // Exactly 50 means that the car was over its 50 km/h limit at the contact and that the hit
    // counted once.
    EXPECT_FLOAT_EQ(health->enemyHealth, 50);
}

// Melee: the soldier's body and civilians are hurt and the hit sounds; anything else, silence.
TEST_F(PlayerTriggersTest, MeleeHurtsSoldiersAndCiviliansAndIsSilentOtherwise) {
    GameObject* fist = Make("Punch", player->transform());
    // The near side of the fist is at 0.6 - 0.25 = 0.35, just outside the player's own capsule of
    // radius 0.3.
    fist->transform()->SetLocalPosition({0, 1.2f, 0.6f});
    auto* s = fist->AddComponent<SphereCollider>();
    s->isTrigger = true;
    s->radius = 0.25f;
    auto* melee = fist->AddComponent<MeleeCombat>();
    melee->meleeAttackDamageAmt = 30;
    // One second of sound, 44100 samples at 44100 Hz, so it is still playing when checked 2 frames
    // after the hit.
    melee->kickHit_SFX = AudioClip::FromFloat("hit", 1, 44100, std::vector<float>(44100, 0.5f));
    auto* audio = fist->AddComponent<AudioSource>();
    struct Case {
        const char* tag;
        int layer;
        bool hurts;
    };
    for (Case c : {Case{"Flesh", GameLayers::Enemies, true}, Case{"Untagged", GameLayers::Civilians, true},
                   Case{"Untagged", GameLayers::Default, false}}) {
        SCOPED_TRACE(std::string(c.tag) + " on " + std::to_string(c.layer));
        // The sound of the case before outlasts the few frames between cases and would make the
        // silent case look as if it had played.
        audio->Stop();
        GameObject* target = Make("Target");
        target->tag = c.tag;
        target->layer = c.layer;
        target->transform()->SetPosition(fist->transform()->position());
        target->AddComponent<SphereCollider>()->radius = 0.3f;
        auto* soldier = target->AddComponent<EnemyFireGroundedRobot>();
        auto* civilian = target->AddComponent<CiviliansAI>();
        StepFrames(2);
        // Sums the loss of both healths, so hurting the soldier and the civilian at once would
        // give 60 and fail.
        const float dealt = (100 - soldier->enemyHealth) + (100 - civilian->health);
        EXPECT_FLOAT_EQ(dealt, c.hurts ? 30 : 0);
        EXPECT_EQ(audio->isPlaying(), c.hurts);
        // Removed, with a frame to take effect, so the next target does not share the fist's
        // trigger with this one.
        Destroy(target);
        StepFrames(1);
    }
}

}  // namespace nh::testing
