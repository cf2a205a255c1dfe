/*
 * Builds a fresh scene for each test and gives the derived tests helpers to pass time, board the
 * car and place trigger volumes. SetUp clears the static driving and player input and opens the
 * prefs before it makes any object, then steps a few frames so tests start from a running world.
 * The helpers count on that order: GetInTheCar needs the driver, the control object and the car
 * wired together, and Wait turns seconds into whole frames of frameTime.
 */
#pragma once
// A small world for the player's vehicle and trigger rules: a road, the two managers, the
// player character (walking, driver, trigger detector) under `mainPlayers`, the game's
// vehicle bridge in touch mode and a saloon at the kerb.
#include <gtest/gtest.h>

#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/GameControl.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/TagDetector.hpp"
#include "packages/character/ThirdPersonController.hpp"
#include "packages/driving/BodyControl.hpp"
#include "packages/driving/CarController.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/VehicleDriver.hpp"
#include "packages/driving/VehicleRig.hpp"
#include "tests/engine/prefs/TempFolder.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

class PlayerWorld : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Wait divides by this and rounds to the nearest frame, so 0.14 s becomes 7 frames.
        frameTime = 0.02f;  // one physics step a frame
        PlayerPrefs::Open(folder_.path());
        DrivingInput::Reset();
        PlayerControl::Reset();

        GameObject* ground = Make("road");
        // With a thickness of 1 the top lies at height 0. The length of 400 round z = 100 covers
        // -100 to 300, leaving a long run ahead of the car.
        ground->transform()->SetPosition({0, -0.5f, 100});
        ground->AddComponent<BoxCollider>()->size = {60, 1, 400};

        GameObject* managers = Make("GameManager");
        gm = managers->AddComponent<GameManager>();
        ui = managers->AddComponent<UIManager>();
        // Linked before the first frame is stepped, so the manager has its UI from the start.
        gm->uiManRef = ui;
        GameObject* players = Make("MainPlayers");
        gm->mainPlayers = players->transform();

        player = Make("Player", players->transform());
        player->tag = "Player";
        player->transform()->SetPosition({3, 0.02f, 0});
        auto* cap = player->AddComponent<CapsuleCollider>();
        cap->radius = 0.3f;
        cap->height = 1.8f;
        cap->center = {0, 0.9f, 0};
        player->AddComponent<Rigidbody>()->mass = 70;
        player->AddComponent<ThirdPersonController>();
        pc = player->AddComponent<PlayerController>();
        driver = player->AddComponent<VehicleDriver>();
        player->AddComponent<TagDetector>();
        gm->activePlayer = player;

        GameObject* go = Make("GameControl");
        control = go->AddComponent<GameControl>();
        control->controlMode = ControlMode::touch;
        control->driver = driver;
        shootingButton = Make("BikeShootingBtn");
        // Hidden at first, so a test that finds it active knows that something switched it on.
        shootingButton->SetActive(false);
        control->BikeShootingBtn = shootingButton;

        GameObject* carGo = Make("Saloon");
        carGo->transform()->SetPosition({0, 0.05f, 0});
        car = VehicleRig::BuildCar(*carGo, CarTuning::Saloon());
        StepFrames(3);
    }
    void TearDown() override {
        // The world goes first, so anything its objects do while being torn down still finds the
        // prefs open, and input they leave behind is cleared by the resets.
        EngineFixture::TearDown();
        DrivingInput::Reset();
        PlayerControl::Reset();
        PlayerPrefs::Close();
    }

    // Steps until `seconds` of game time passed.
    void Wait(float seconds) { StepFrames(int(seconds / frameTime + 0.5f)); }
    bool Seated() const { return driver->currentVehicle() == car; }
    // The player at the saloon's door, seated through the bus and made the active player.
    void GetInTheCar() {
        player->GetComponent<Rigidbody>()->SetPosition(car->door->position());
        // Gives the driver time to notice the car; the check below confirms it before getting in
        // is asked for.
        StepFrames(2);
        ASSERT_EQ(driver->nearVehicle(), car);
        control->GetInVehicle();
        StepFrames(2);
        ASSERT_TRUE(Seated());
        // The car becomes the active player only some time after the seat is taken. Tests that
        // time things from boarding must count these 2 s.
        Wait(2.0f);
        ASSERT_EQ(gm->activePlayer.get(), car->gameObject());
    }
    // A trigger volume with `tag` at `at`.
    GameObject* Zone(const char* name, const std::string& tag, const Vector3& at, float radius = 1.5f) {
        GameObject* z = Make(name);
        z->tag = tag;
        z->transform()->SetPosition(at);
        auto* s = z->AddComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = radius;
        return z;
    }

    // A member, so the folder outlives the Close in TearDown.
    TempFolder folder_;
    // These pointers are not owned here. GoogleTest makes a new fixture object for each test, so
    // they start null and SetUp fills them again.
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    GameObject* player = nullptr;
    PlayerController* pc = nullptr;
    VehicleDriver* driver = nullptr;
    GameControl* control = nullptr;
    GameObject* shootingButton = nullptr;
    CarController* car = nullptr;
};

}  // namespace nh::testing
