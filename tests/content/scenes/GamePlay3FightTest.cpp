#include "content/missions/FightHud.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"
#include "engine/ui/VirtualJoystick.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/Blast.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/OnFootControlPanel.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/TrafficDriver.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"

namespace nh::testing {

// The shared mission loop is instantiated in the scene binary, not here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

namespace {

struct RealCity {
    static constexpr float kFrameTime = 1.0f / 30.0f;
    static constexpr float kCoarseStep = 0.33f;
    static std::vector<SceneEntry> Scenes() { return RegisteredScenes(); }
    static std::filesystem::path DataFolder(const std::filesystem::path&) {
        return std::filesystem::current_path() / "test-cache" / "gameplay3";
    }
};

}  // namespace

class FightInTheCity : public MissionPlayTest<RealCity> {
protected:
    OnFootControlPanel& Panel() { return *gm().gameUiController->onFootPanel; }
    Vector2 At(const char* button) { return UISystem::CentreOf(Panel().Button(button)); }
    void TapButton(int64_t finger, const char* button) {
        ASSERT_TRUE(Panel().Button(button)->activeInHierarchy()) << button;
        Touch(finger, At(button), true);
        StepFrames(2);
        Touch(finger, At(button), false);
        StepFrames(2);
    }

    // Roaming, with the sub-machine gun and the minigun bought in the shop.
    void RoamWithShopGuns() {
        Load();
        AdvanceTo(0.5);
        DismissLanding();
        StepFrames(5);
        pc = Player()->GetComponent<PlayerController>();
        ASSERT_NE(pc, nullptr);
        ASSERT_TRUE(pc->playerCam);
        ASSERT_EQ(pc->weaponsList.size(), 5u);
        DataHolderScript* holder = FindObjectOfType<DataHolderScript>(true);
        ASSERT_NE(holder, nullptr);
        holder->weaonHolder = {1, 3};  // the sub-machine gun and the minigun from the shop
        hud = FindObjectOfType<FightHud>(true);
        ASSERT_NE(hud, nullptr);
        EXPECT_FALSE(hud->weaponPanel->activeInHierarchy());
    }

    // Out comes the gun: the shooting buttons replace the melee ones; the HUD names the gun.
    void GunsOutThroughTheOwnedOnes() {
        TapButton(1, "ShowShootingMode");
        ASSERT_TRUE(pc->shootModeStatus);
        EXPECT_TRUE(Panel().shootingControls->activeInHierarchy());
        EXPECT_FALSE(Panel().punchButton->activeInHierarchy());
        EXPECT_FALSE(Panel().kickButton->activeInHierarchy());
        EXPECT_FALSE(Panel().rollJumpButton->activeInHierarchy());
        EXPECT_TRUE(hud->weaponPanel->activeInHierarchy());
        EXPECT_TRUE(hud->crosshair->activeInHierarchy());
        ExpectGunPanelClearOfTheTopRows();
        TapButton(1, "SwitchWeapon");
        EXPECT_EQ(pc->weaponCounter, 1);
        EXPECT_EQ(hud->weaponName->text, "SUB-MACHINE GUN");
        TapButton(1, "SwitchWeapon");
        EXPECT_EQ(pc->weaponCounter, 3);
        TapButton(1, "SwitchWeapon");
        ASSERT_EQ(pc->weaponCounter, 0);
        EXPECT_EQ(hud->weaponName->text, "PISTOL");
        EXPECT_TRUE(pc->weaponsList[0]->gameObject()->activeInHierarchy());
    }

    // The gun's panel, in portrait and landscape, overlaps none of the HUD's top-row pieces.
    void ExpectGunPanelClearOfTheTopRows() {
        UISystem& ui = engine().System<UISystem>();
        const Vector2 was = ui.screenSize();
        auto apart = [](const Rect& a, const Rect& b) {
            return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
        };
        for (auto [w, h] : {std::pair{720, 1280}, std::pair{1080, 2400}, std::pair{2400, 1080}, std::pair{1280, 720}}) {
            ui.SetScreenSize(w, h);
            StepFrames(2);
            const Rect gun = RectTransform::Of(hud->weaponPanel.get())->screenRect();
            for (Transform* c : gm().mainCanvas->transform()->children()) {
                const std::string& name = c->gameObject()->name;
                if (c->gameObject()->activeInHierarchy() &&
                    (name == "CashBox" || name == "Health" || name == "Kills" || name == "Pause" || name == "Clock")) {
                    EXPECT_TRUE(apart(gun, RectTransform::Of(c->gameObject())->screenRect()))
                        << "the gun's panel over " << name << " at " << w << "x" << h;
                }
            }
        }
        ui.SetScreenSize(int(was.x), int(was.y));
        StepFrames(2);
    }

    // A traffic car held still across the camera's line.
    void HoldATrafficCar() {
        TrafficManager* traffic = FindObjectOfType<TrafficManager>();
        ASSERT_NE(traffic, nullptr);
        car = nullptr;
        for (auto& v : traffic->vehicles())
            if (v && v->layer == GameLayers::Vehicles)
                car = v.get();
        ASSERT_NE(car, nullptr);
        blast = car->GetComponent<Blast>();
        if (!blast)
            blast = car->AddComponent<Blast>();
        // The cars parked at the kerb by the start are taken away: the held car, teleported in front
        // of the camera every frame, shoves one of them across the line of fire otherwise.
        for (const char* parked : {"ParkedSaloon", "ParkedGunTruck"})
            if (GameObject* p = GameObject::Find(parked)) p->SetActive(false);
        for (auto* d : car->GetComponentsInChildren<TrafficDriver>(true)) d->SetEnabled(false);
        if (auto* rb = car->GetComponent<Rigidbody>())
            rb->isKinematic = true;
        PlaceCar();
        StepFrames(3);
        EXPECT_TRUE(hud->onTarget()) << "the crosshair shows the car under it";
    }
    void PlaceCar() {
        Transform* cam = pc->playerCam->transform();
        car->transform()->SetPositionAndRotation(cam->position() + cam->forward() * 9 - Vector3{0, 0.6f, 0},
                                                 Quaternion::LookRotation(cam->right()));
    }

    // Second finger on fire while the first holds the move stick a little to the side.
    void FireTheHeldPistolWhileSteering() {
        const Vector2 stick = UISystem::CentreOf(Panel().joystick->gameObject());
        Touch(2, stick, true);
        StepFrames(1);
        Inject(InputEvent::TouchMoved(2, stick + Vector2{40, 0}));
        Touch(3, At("FireBullet"), true);
        health = blast->health;
        for (int f = 0; f < 75; ++f) {
            PlaceCar();
            StepFrames(1);
            if (f > 0) {
                EXPECT_TRUE(VirtualInput::GetButton("FireBullet")) << "held through the frames";
            }
            if (blast->health != health) {
                EXPECT_FLOAT_EQ(health - blast->health, 10) << "one pistol hit";
                health = blast->health;
                ++hits;
            }
        }
        EXPECT_NE(VirtualInput::GetAxis("HorizontalJoystick"), 0) << "the first finger still steers";
        EXPECT_TRUE(pc->firing);
        EXPECT_GE(hits, 4);
        EXPECT_LE(hits, 5) << "2.5 s at just over 0.5 s apart";
        Touch(3, At("FireBullet"), false);
        Touch(2, stick, false);
        StepFrames(2);
        EXPECT_FALSE(pc->firing);
    }

    // The minigun spins down when the fire button is let go (the car out of its way).
    void MinigunSpinsDownOnRelease() {
        car->transform()->SetPosition(car->transform()->position() + Vector3{0, 60, 0});
        TapButton(1, "SwitchWeapon");
        TapButton(1, "SwitchWeapon");
        ASSERT_EQ(pc->weaponCounter, 3);
        Animator* anim = pc->animator();
        Touch(3, At("FireBullet"), true);
        StepFrames(6);
        EXPECT_TRUE(anim->GetBool("MiniGunFire"));
        Touch(3, At("FireBullet"), false);
        StepFrames(3);
        EXPECT_FALSE(anim->GetBool("MiniGunFire"));
        health = blast->health;
    }

    // Back to melee: a click on the street (clear of every control) no longer fires.
    void MeleeClickDoesNotFire() {
        TapButton(1, "ShowShootingMode");
        ASSERT_FALSE(pc->shootModeStatus);
        EXPECT_FALSE(hud->weaponPanel->activeInHierarchy());
        PlaceCar();
        Inject(InputEvent::MouseButton(0, true, {450, 500}));
        for (int f = 0; f < 20; ++f) {
            PlaceCar();
            StepFrames(1);
        }
        Inject(InputEvent::MouseButton(0, false, {450, 500}));
        StepFrames(1);
        EXPECT_FLOAT_EQ(blast->health, health) << "no gun out, no shot";
    }

    // Guns out again, back to the pistol, and fire held until the car goes up: the tenth hit
    // wrecks it.
    void PistolHeldUntilTheCarGoesUp() {
        TapButton(1, "ShowShootingMode");
        TapButton(1, "SwitchWeapon");
        ASSERT_EQ(pc->weaponCounter, 0);
        PlaceCar();
        StepFrames(2);
        Touch(3, At("FireBullet"), true);
        Ref<GameObject> target(car);
        for (int f = 0; f < 30 * 6 && target && !blast->wrecked(); ++f) {
            PlaceCar();
            StepFrames(1);
            if (target && blast->health != health) {
                EXPECT_FLOAT_EQ(health - blast->health, 10) << "one pistol hit";
                health = blast->health;
                ++hits;
            }
        }
        // The wrecking hit is not seen as a drop: the car is gone with it.
        const bool wrecked = !target || blast->wrecked();
        EXPECT_TRUE(wrecked) << hits << " hits";
        EXPECT_EQ(hits + int(wrecked), 10) << "the tenth 10-damage hit wrecks a car";
        ASSERT_NE(GameObject::Find("VehicleExplosion"), nullptr) << "it exploded";
        Touch(3, At("FireBullet"), false);
        StepFrames(2);
    }

    PlayerController* pc = nullptr;
    FightHud* hud = nullptr;
    GameObject* car = nullptr;
    Blast* blast = nullptr;
    float health = 0;  // the car's, as last seen
    int hits = 0;      // pistol hits on the car so far
};

// A player roaming the open world takes out the pistol on screen and shoots a passing car,
// firing with a second finger while the first is on the move stick; every hit takes 10 off the
// car, and nothing counts toward a mission.
TEST_F(FightInTheCity, ThePistolOnScreenShootsATrafficCarTenPerHit) {
    ASSERT_NO_FATAL_FAILURE(RoamWithShopGuns());
    ASSERT_NO_FATAL_FAILURE(GunsOutThroughTheOwnedOnes());
    ASSERT_NO_FATAL_FAILURE(HoldATrafficCar());
    const int enemies = gm().enemyCount, police = gm().policeCarCount;
    const int killsBefore = PlayerPrefs::GetInt(K::CashReward);
    ASSERT_NO_FATAL_FAILURE(FireTheHeldPistolWhileSteering());
    ASSERT_NO_FATAL_FAILURE(MinigunSpinsDownOnRelease());
    ASSERT_NO_FATAL_FAILURE(MeleeClickDoesNotFire());
    ASSERT_NO_FATAL_FAILURE(PistolHeldUntilTheCarGoesUp());

    EXPECT_EQ(gm().enemyCount, enemies);
    EXPECT_EQ(gm().policeCarCount, police);
    EXPECT_EQ(PlayerPrefs::GetInt(K::CashReward), killsBefore);
    EXPECT_FALSE(gm().missionRunning());
}

}  // namespace nh::testing
