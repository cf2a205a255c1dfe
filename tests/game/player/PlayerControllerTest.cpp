#include "game/combat/EnemyFireGrounded1.hpp"
#include "game/combat/MissileMover.hpp"
#include "game/missions/GameManager.hpp"
#include <algorithm>
#include <string>
#include <vector>

#include "content/models/ModelLibrary.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/scenes/GamePlay3Fight.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/Blast.hpp"
#include "game/combat/Blast2.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/SpookyRunner.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/WeaponStats.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

namespace {

constexpr KeyCode kPunch = KeyCode::Q, kKick = KeyCode::E, kRoll = KeyCode::R, kJump = KeyCode::Space,
                  kShootingMode = KeyCode::Tab, kSwitch = KeyCode::X;

// Every damage receiver at once, so a shot on a layer shows which one (if any) it reached.
struct Target {
    GameObject* go = nullptr;
    Blast* blast = nullptr;
    Blast2* blast2 = nullptr;
    EnemyFireGroundedRobot* enemy = nullptr;
    SpookyRunner* runner = nullptr;
    CiviliansAI* civilian = nullptr;
};

}  // namespace

// The real player model wired as the open world wires it, on a floor, with a still camera
// behind it looking along +z.
class PlayerFight : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DrivingInput::Reset();
        GameObject* floor = Make("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
        holder = Make("DataHolder")->AddComponent<DataHolderScript>();
        GameObject* cam = Make("Camera");
        cam->transform()->SetPosition({0, 1.6f, -4});
        camera = cam->AddComponent<PlayerCamera>();
        player = Instantiate(ModelLibrary::Player(), {0, 0.02f, 0}, {});
        pc = GamePlay3Fight::Arm(*player, camera);
        // Runners can be hurt only in the informants' job; the manager itself stays idle.
        auto* gm = Make("GameManager")->AddComponent<GameManager>();
        gm->SetEnabled(false);
        gm->levelNum = 9;
        anim = player->GetComponent<Animator>();
        StepFrames(2);
    }

    void Press(KeyCode k) { TapKey(k, 1); }
    void HoldFire(bool down) { Inject(InputEvent::MouseButton(0, down, {5, 5})); }
    void EnterShootingMode() {
        Press(kShootingMode);
        StepFrames(1);
        ASSERT_TRUE(pc->shootModeStatus);
    }
    void Own(std::vector<int> list) { holder->weaonHolder = std::move(list); }
    void SelectWeapon(int index) {
        for (int i = 0; i < 6 && pc->weaponCounter != index; ++i) {
            Press(kSwitch);
            StepFrames(1);
        }
        ASSERT_EQ(pc->weaponCounter, index);
    }

    Target MakeTarget(int layer, Vector3 at = {0, 1.6f, 8}) {
        Target t;
        t.go = Make("Target" + std::to_string(layer));
        t.go->layer = layer;
        t.go->transform()->SetPosition(at);
        t.go->AddComponent<BoxCollider>()->size = {3, 3, 0.5f};
        t.blast = t.go->AddComponent<Blast>();
        t.blast2 = t.go->AddComponent<Blast2>();
        t.enemy = t.go->AddComponent<EnemyFireGroundedRobot>();
        t.runner = t.go->AddComponent<SpookyRunner>();
        t.civilian = t.go->AddComponent<CiviliansAI>();
        t.blast->health = t.blast2->health = t.enemy->enemyHealth = t.runner->enemyHealth =
            t.civilian->health = 1000;
        return t;
    }
    static float Lost(const Target& t, int which) {
        switch (which) {
            case 0:
                return 1000 - t.blast->health;
            case 1:
                return 1000 - t.blast2->health;
            case 2:
                return 1000 - t.enemy->enemyHealth;
            case 3:
                return 1000 - t.runner->enemyHealth;
            default:
                return 1000 - t.civilian->health;
        }
    }
    static int Live(const Template& effect) { return int(Copies(effect).size()); }
    // Live copies of an effect (its particle systems sit on its children).
    static std::vector<GameObject*> Copies(const Template& effect) {
        std::vector<GameObject*> out;
        for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>())
            if (Transform* p = ps->transform()->parent();
                p && p->gameObject()->sourceTemplate() == &effect &&
                std::find(out.begin(), out.end(), p->gameObject()) == out.end())
                out.push_back(p->gameObject());
        return out;
    }
    std::string MeleeState() const { return anim->GetCurrentStateName(1); }

    DataHolderScript* holder = nullptr;
    PlayerCamera* camera = nullptr;
    GameObject* player = nullptr;
    PlayerController* pc = nullptr;
    Animator* anim = nullptr;
};

// Punch, kick and roll jump: each starts its move and volume; a press while its own move plays
// is refused (no second move queued); a press of two buttons in one frame takes the first only.
TEST_F(PlayerFight, MeleeButtonsStartTheirMoveOnceAndRefuseARepeatWhileItPlays) {
    struct Case {
        KeyCode key;
        const char* state;
        Ref<GameObject> volume;
    };
    PlayerParts* parts = player->GetComponent<PlayerParts>();
    for (const Case& c : {Case{kPunch, "CrossPunch", parts->punchCollider},
                          Case{kKick, "Mma Kick", parts->kickCollider}, Case{kRoll, "RollJump", {}}}) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(StepUntil([&] { return MeleeState() == "Empty" && !anim->IsInTransition(1); }, 600));
        Press(c.key);
        ASSERT_TRUE(StepUntil([&] { return MeleeState() == c.state; }, 30));
        EXPECT_TRUE(pc->actionInProcess);
        if (c.volume) {
            EXPECT_TRUE(c.volume->activeSelf());
            // The attack clip's event swings the sound.
            EXPECT_TRUE(StepUntil([&] { return pc->myAudio && pc->myAudio->isPlaying(); }, 40));
        }
        Press(c.key);  // refused: its state plays
        StepFrames(1);
        ASSERT_TRUE(StepUntil([&] { return MeleeState() == "Empty"; }, 600));
        StepFrames(20);
        EXPECT_EQ(MeleeState(), "Empty") << "the refused press left no move queued";
    }

    // Both volumes go off when the attack's scheduled reset runs, 2 s after a punch.
    AdvanceSeconds(3.5f);  // the kick's reset has run
    ASSERT_TRUE(StepUntil([&] { return MeleeState() == "Empty" && !anim->IsInTransition(1); }, 600));
    PressKey(kPunch);
    PressKey(kKick);
    StepFrames(1);
    ReleaseKey(kPunch);
    ReleaseKey(kKick);
    const float pressed = Time::time;
    EXPECT_TRUE(parts->punchCollider->activeSelf());
    EXPECT_FALSE(parts->kickCollider->activeSelf()) << "only the punch is handled";
    ASSERT_TRUE(StepUntil([&] { return MeleeState() == "CrossPunch"; }, 30));
    parts->kickCollider->SetActive(true);
    AdvanceSeconds(2 - (Time::time - pressed) - 0.05f);
    EXPECT_TRUE(parts->punchCollider->activeSelf());
    AdvanceSeconds(0.1f);
    EXPECT_FALSE(parts->punchCollider->activeSelf());
    EXPECT_FALSE(parts->kickCollider->activeSelf());
}

// Jump hands the request to the bus; in shooting mode every action drops the aim layer until
// its reset, which runs even after shooting mode was left.
TEST_F(PlayerFight, JumpAndShootingModeActions) {
    Press(kJump);
    StepFrames(1);
    EXPECT_TRUE(DrivingInput::jump);
    DrivingInput::jump = false;

    PlayerParts* parts = player->GetComponent<PlayerParts>();
    GameObject* controls = Make("ShootingControls");
    GameObject* kick = Make("Kick");
    controls->SetActive(false);
    pc->shootingControls = controls;
    pc->btnkick = kick;
    EnterShootingMode();
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_FALSE(kick->activeSelf());
    EXPECT_TRUE(anim->GetBool("ShootingMode"));
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 1);
    EXPECT_TRUE(parts->weapons[0]->gameObject()->activeSelf()) << "the pistol is out";
    EXPECT_FALSE(pc->actionInProcess);

    Press(kJump);
    StepFrames(1);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 0);
    EXPECT_TRUE(pc->actionInProcess);
    AdvanceSeconds(0.8f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 0);
    AdvanceSeconds(0.3f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 1);
    EXPECT_FALSE(pc->actionInProcess);

    // Moving drops the rifle layer that frame; standing still raises it again.
    PressKey(KeyCode::W);
    StepFrames(2);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 0);
    EXPECT_FALSE(pc->bodyEffect);
    ReleaseKey(KeyCode::W);
    StepFrames(2);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 1);
    EXPECT_TRUE(pc->bodyEffect);

    // Kick, then leave shooting mode: the reset still comes 2 s after the kick.
    Press(kKick);
    StepFrames(1);
    Press(kShootingMode);
    StepFrames(1);
    EXPECT_FALSE(pc->shootModeStatus);
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(kick->activeSelf());
    EXPECT_FALSE(parts->weapons[0]->gameObject()->activeSelf());
    EXPECT_TRUE(pc->actionInProcess);
    AdvanceSeconds(2.1f);
    EXPECT_FALSE(pc->actionInProcess);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 1);

    // "FlyControlMode" suspends aiming until an action's reset.
    EnterShootingMode();
    Press(KeyCode::F);
    StepFrames(1);
    EXPECT_TRUE(pc->actionInProcess);
    PressKey(KeyCode::W);
    StepFrames(3);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 1) << "stage 3 is suspended";
    ReleaseKey(KeyCode::W);
}

// Owned lists and the weapon each press selects; the launcher keeps the last gun's sound and
// particles and takes only its own rate.
TEST_F(PlayerFight, WeaponCycleFollowsTheOwnedList) {
    struct Case {
        std::vector<int> owned;
        std::vector<int> presses;
    };
    PlayerParts* parts = player->GetComponent<PlayerParts>();
    for (const Case& c :
         {Case{{}, {0, 0, 0}}, Case{{1, 3}, {1, 3, 0, 1, 3, 0}}, Case{{2, 3, 4}, {2, 3, 4, 0, 2}}}) {
        SCOPED_TRACE(::testing::PrintToString(c.owned));
        pc->temp = pc->weaponCounter = 0;
        Own(c.owned);
        for (int expected : c.presses) {
            const AudioClip clipBefore = pc->bulletsClip;
            ParticleSystem* muzzleBefore = pc->muzzleParticle.get();
            Press(kSwitch);
            StepFrames(1);
            ASSERT_EQ(pc->weaponCounter, expected);
            for (int w = 0; w < 5; ++w)
                EXPECT_EQ(parts->weapons[size_t(w)]->gameObject()->activeSelf(), w == expected)
                    << "model " << w;
            auto* stats = parts->weapons[size_t(expected)]->gameObject()->GetComponent<WeaponStats>();
            EXPECT_FLOAT_EQ(pc->fireRate, stats->fireRate);
            if (expected == 4) {
                EXPECT_EQ(pc->bulletsClip.name(), clipBefore.name());
                EXPECT_EQ(pc->muzzleParticle.get(), muzzleBefore);
            } else {
                EXPECT_EQ(pc->bulletsClip.name(), stats->bulletSFX.name());
                EXPECT_EQ(pc->muzzleParticle->transform(), parts->weapons[size_t(expected)]->GetChild(1));
            }
        }
    }
}

// Held fire: "Fire" with the guns, "MiniGunFire" only with the minigun (it outlives the
// release); shots come strictly more than two rates apart and never two in one frame.
TEST_F(PlayerFight, HeldFireShootsThroughTheBasePlusRateGate) {
    Own({3});
    Target t = MakeTarget(GameLayers::Civilians);
    camera->transform()->SetEulerAngles({5, 0, 0});
    EnterShootingMode();
    frameTime = 0.007f;  // no whole number of frames per rate
    HoldFire(true);
    std::vector<float> shots;
    float lost = 0;
    for (int f = 0; f < 360; ++f) {
        StepFrames(1);
        const float now = Lost(t, 4);
        ASSERT_LE(now - lost, 10.0f) << "two shots in one frame";
        if (now > lost)
            shots.push_back(Time::time);
        lost = now;
    }
    EXPECT_TRUE(anim->GetBool("Fire"));
    EXPECT_FALSE(anim->GetBool("MiniGunFire"));
    EXPECT_TRUE(pc->firing);
    ASSERT_GE(shots.size(), 4u);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(shots[i] - shots[i - 1], 2 * pc->fireRate);
        EXPECT_LT(shots[i] - shots[i - 1], 2 * pc->fireRate + 1.5f * frameTime);
    }
    // Standing still while firing, the spine follows the camera's pitch after the animation.
    EXPECT_TRUE(pc->bodyEffect);
    EXPECT_NEAR(pc->playerUperBody->localEulerAngles().x, camera->transform()->eulerAngles().x, 0.01f);
    HoldFire(false);
    StepFrames(1);
    EXPECT_FALSE(anim->GetBool("Fire"));
    EXPECT_FALSE(pc->firing);

    SelectWeapon(3);
    HoldFire(true);
    StepFrames(3);
    EXPECT_TRUE(anim->GetBool("MiniGunFire"));
    EXPECT_FALSE(anim->GetBool("Fire"));
    HoldFire(false);
    StepFrames(3);
    EXPECT_TRUE(anim->GetBool("MiniGunFire")) << "releasing alone leaves the minigun spinning";
    pc->StopGatling();
    EXPECT_FALSE(anim->GetBool("MiniGunFire"));

    // Shooting switched off: the held button is let go every frame and nothing fires.
    pc->enableShooting = false;
    const float before = Lost(t, 4);
    HoldFire(true);
    for (int f = 0; f < 120; ++f) {
        StepFrames(1);
        ASSERT_FALSE(VirtualInput::GetButton("FireBullet"));
    }
    EXPECT_FLOAT_EQ(Lost(t, 4), before);
    EXPECT_FALSE(pc->firing);
    EXPECT_FALSE(anim->GetBool("MiniGunFire"));
    HoldFire(false);
}

// What one bullet and one rocket do on each collision layer.
TEST_F(PlayerFight, ABulletAndARocketOnEachLayerDoWhatItsLayerSays) {
    enum Hurt { None = -1, OnBlast = 0, OnBlast2 = 1, OnEnemy = 2, OnRunner = 3, OnCivilian = 4 };
    struct Case {
        int layer;
        Hurt bulletHurts;
        float bulletDamage;
        const Template* impact;
        Hurt rocketHurts;
    };
    const Case cases[] = {
        {GameLayers::Vehicles, OnBlast, 10, nullptr, OnBlast},
        {GameLayers::Dirt, None, 0, &ModelLibrary::ImpactDirt(), None},
        {GameLayers::Wood, None, 0, &ModelLibrary::ImpactWood(), None},
        {GameLayers::Metal, None, 0, &ModelLibrary::ImpactMetal(), None},
        {GameLayers::Concrete, None, 0, &ModelLibrary::ImpactConcrete(), None},
        {GameLayers::Enemies, OnEnemy, 5, nullptr, OnEnemy},
        {GameLayers::Runners, OnRunner, 5, nullptr, OnRunner},
        {GameLayers::Civilians, OnCivilian, 10, nullptr, OnCivilian},
        {GameLayers::PoliceCars, OnBlast2, 10, nullptr, None},
        {0, None, 0, nullptr, None},
        {11, None, 0, nullptr, None},
        {18, None, 0, nullptr, None},
        {20, None, 0, nullptr, None},
        {21, None, 0, nullptr, None},
        {22, None, 0, nullptr, None},
    };
    const Template* effects[] = {&ModelLibrary::ImpactDirt(), &ModelLibrary::ImpactWood(),
                                 &ModelLibrary::ImpactMetal(), &ModelLibrary::ImpactConcrete()};
    Own({4});
    EnterShootingMode();
    for (const Case& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer));
        Target t = MakeTarget(c.layer);
        StepFrames(1);
        SelectWeapon(0);
        AdvanceSeconds(1);
        HoldFire(true);
        StepFrames(1);
        HoldFire(false);
        StepFrames(1);
        for (int r = 0; r < 5; ++r)
            EXPECT_FLOAT_EQ(Lost(t, r), r == c.bulletHurts ? c.bulletDamage : 0) << "receiver " << r;
        for (const Template* e : effects) EXPECT_EQ(Live(*e), e == c.impact ? 1 : 0) << e->name();
        if (c.impact) {
            for (GameObject* copy : Copies(*c.impact))
                EXPECT_NEAR(copy->transform()->position().z, 8 - 0.25f, 0.01f) << "at the hit point";
            AdvanceSeconds(1.5f);
            EXPECT_EQ(Live(*c.impact), 0) << "the effect removes itself";
        }

        // The rocket: its hit lands 0.3 s after the shot, on the line the camera has then.
        SelectWeapon(4);
        AdvanceSeconds(1.3f);  // the pistol's shot moved the gate base; the launcher's rate is 1 s
        float before[5];
        for (int r = 0; r < 5; ++r) before[r] = Lost(t, r);
        HoldFire(true);
        StepFrames(1);
        HoldFire(false);
        const float fired = Time::time;
        AdvanceSeconds(0.25f);
        for (int r = 0; r < 5; ++r) EXPECT_FLOAT_EQ(Lost(t, r), before[r]) << "not yet, receiver " << r;
        AdvanceSeconds(0.3f - (Time::time - fired) + 0.02f);
        for (int r = 0; r < 5; ++r)
            EXPECT_FLOAT_EQ(Lost(t, r) - before[r], r == c.rocketHurts ? 500.0f : 0.0f) << "receiver " << r;
        for (const Template* e : effects) EXPECT_EQ(Live(*e), 0) << "rockets leave no impact effect";
        Destroy(t.go);
        AdvanceSeconds(1.2f);
    }
}

// A standing soldier shares the enemies' layer without a walking enemy's health: the pistol
// and the rocket hurt it all the same.
TEST_F(PlayerFight, AStandingSoldierOnTheEnemiesLayerTakesShotsAndRockets) {
    Own({4});
    EnterShootingMode();
    GameObject* go = Make("Soldier");
    go->layer = GameLayers::Enemies;
    go->transform()->SetPosition({0, 1.6f, 8});
    go->AddComponent<BoxCollider>()->size = {3, 3, 0.5f};
    auto* soldier = go->AddComponent<EnemyFireGrounded1>();
    soldier->enemyHealth = 1000;
    StepFrames(1);
    SelectWeapon(0);
    AdvanceSeconds(1);
    HoldFire(true);
    StepFrames(1);
    HoldFire(false);
    StepFrames(1);
    EXPECT_FLOAT_EQ(soldier->enemyHealth, 1000 - pc->bulletDamage);
    SelectWeapon(4);
    AdvanceSeconds(1.3f);
    HoldFire(true);
    StepFrames(1);
    HoldFire(false);
    AdvanceSeconds(0.4f);
    EXPECT_FLOAT_EQ(soldier->enemyHealth, 1000 - pc->bulletDamage - 500);
}

// The rocket: launched backwards by the impulse from the muzzle, the back-blast shown for
// 0.3 s, and 1.3 s after launch the newest rocket removed, even when it is a later one.
TEST_F(PlayerFight, RocketLaunchBackBlastAndRemoval) {
    Own({4});
    EnterShootingMode();
    SelectWeapon(4);
    PlayerParts* parts = player->GetComponent<PlayerParts>();
    GameObject* flash = parts->weapons[4]->gameObject()->GetComponent<WeaponStats>()->bzookaFlesh.get();
    ASSERT_NE(flash, nullptr);
    pc->fireRate = 0.3f;  // two rockets inside 1.3 s
    AdvanceSeconds(1);
    HoldFire(true);
    StepFrames(1);
    HoldFire(false);
    AdvanceSeconds(0.2f);
    EXPECT_FALSE(pc->spawnedMissile);
    AdvanceSeconds(0.15f);
    ASSERT_TRUE(pc->spawnedMissile);
    GameObject* first = pc->spawnedMissile.get();
    EXPECT_EQ(first->sourceTemplate(), &ModelLibrary::Rocket());
    EXPECT_TRUE(flash->activeSelf());
    auto* rb = first->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    StepFrames(2);
    // The template's own launch flies it forward; the launcher's kick takes 4 off that.
    auto* mover = first->GetComponent<MissileMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_NEAR(Vector3::Dot(rb->velocity(), first->transform()->forward()), (mover->Speed - 4) / rb->mass, 0.5f)
        << "pushed backwards by the launcher";
    AdvanceSeconds(0.35f);
    EXPECT_FALSE(flash->activeSelf());

    HoldFire(true);
    StepFrames(1);
    HoldFire(false);
    ASSERT_TRUE(StepUntil([&] { return pc->spawnedMissile.get() != first; }, 200));
    Ref<GameObject> second = pc->spawnedMissile.get();
    const float secondAt = Time::time;
    ASSERT_TRUE(StepUntil([&] { return !second; }, 200));
    EXPECT_LT(Time::time - secondAt, 1.0f) << "the first shot's routine removed the second rocket";
}

// The pad reaches the same actions: X punches, LB takes the gun out, RB switches, RT fires.
TEST_F(PlayerFight, AGamepadPunchesSwitchesAndFires) {
    Own({1});
    Target t = MakeTarget(GameLayers::Civilians);
    Inject(InputEvent::GamepadAdded(1));
    StepFrames(1);
    auto tap = [&](GamepadButton b) {
        Inject(InputEvent::PadButton(1, b, true));
        StepFrames(1);
        Inject(InputEvent::PadButton(1, b, false));
        StepFrames(1);
    };
    tap(GamepadButton::X);
    EXPECT_TRUE(player->GetComponent<PlayerParts>()->punchCollider->activeSelf());
    tap(GamepadButton::LeftShoulder);
    EXPECT_TRUE(pc->shootModeStatus);
    tap(GamepadButton::RightShoulder);
    EXPECT_EQ(pc->weaponCounter, 1);
    Inject(InputEvent::PadAxis(1, GamepadAxis::RightTrigger, 1));
    StepFrames(3);
    EXPECT_TRUE(pc->firing);
    EXPECT_FLOAT_EQ(Lost(t, 4), 10);
    Inject(InputEvent::PadAxis(1, GamepadAxis::RightTrigger, 0));
    StepFrames(2);
    EXPECT_FALSE(pc->firing);
}

// The touch look pitch stays inside its limits whatever the swipe, and turns the aim helper.
TEST_F(PlayerFight, LookPitchStaysClamped) {
    EnterShootingMode();
    for (float swipe : {-1e7f, 1e7f, -1e7f}) {
        for (int f = 0; f < 60; ++f) {
            Inject(InputEvent::MouseMove({400, 300}, {0, swipe}));
            StepFrames(1);
            ASSERT_GE(pc->orbitY, pc->minOrbitY);
            ASSERT_LE(pc->orbitY, pc->maxOrbitY);
            ASSERT_NEAR(pc->dummyUperRotation->eulerAngles().x, pc->orbitY, 0.05f);
        }
        EXPECT_FLOAT_EQ(pc->orbitY, VirtualInput::GetAxis("Camera Y") > 0 ? pc->minOrbitY : pc->maxOrbitY);
    }
}

// Water (layer 4) switches swimming on entering and off on leaving; other volumes do nothing.
TEST_F(PlayerFight, SwimmingFollowsWaterVolumes) {
    auto volume = [&](int layer, Vector3 at) {
        GameObject* go = Make("Volume");
        go->layer = layer;
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {4, 4, 4};
        return go;
    };
    volume(GameLayers::Concrete, {0, 1, 0});
    StepFrames(5);
    EXPECT_FALSE(anim->GetBool("Swimming"));
    GameObject* water = volume(GameLayers::Water, {0, 1, 0});
    StepFrames(5);
    EXPECT_TRUE(anim->GetBool("Swimming"));
    EXPECT_FLOAT_EQ(anim->GetFloat("SwimAnimation"), 2);
    GameObject* water2 = volume(GameLayers::Water, {0, 1, 0.5f});
    StepFrames(5);
    EXPECT_TRUE(anim->GetBool("Swimming")) << "a second water volume keeps it on";
    water2->transform()->SetPosition({0, 1, 30});
    StepFrames(5);
    EXPECT_FALSE(anim->GetBool("Swimming")) << "leaving once switches it off";
    water->transform()->SetPosition({0, 1, 30});
    StepFrames(5);
    water->transform()->SetPosition({0, 1, 0});
    StepFrames(5);
    EXPECT_TRUE(anim->GetBool("Swimming"));
}

}  // namespace nh::testing
