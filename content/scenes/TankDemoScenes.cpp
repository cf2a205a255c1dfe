// Look-at scenes for the tank and the police lights: "GamePlay3TankDemo" boards the tank in the
// base through its on-screen controls, drives it toward the gate and fires; "PoliceDusk" parks a
// police car with its siren lights going on a street at dusk.
#include "content/city/CityBuilder.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/scenes/GamePlay3Scene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/GameControl.hpp"
#include "game/vehicles/TankController.hpp"
#include "packages/driving/PlayerCamera.hpp"

namespace nh {
namespace {

// Runs the demo as one coroutine, with waits between the steps so the game's own objects can
// react. Buttons are clicked through the UI system rather than by calling their handlers, so the
// demo takes the same path as a finger.
class TankDemoBot : public Behaviour {
public:
    void Start() override { StartRoutine(Play()); }

private:
    // A null or inactive object is skipped silently, and the routine carries on as if the tap had
    // been made.
    static void Tap(GameObject* go) {
        if (go && go->activeInHierarchy()) Engine::Get().System<UISystem>().ClickAt(UISystem::CentreOf(go));
    }
    Routine Play() {
        // Lets the scene's objects start before their shared instances are read.
        co_await WaitForSeconds(0.4f);
        UIManager* ui = UIManager::instance;
        GameManager* gm = GameManager::instance;
        GameObject* tank = GameObject::Find("Tank");
        if (!ui || !gm || !tank || !gm->activePlayer) co_return;
        // The click goes to the first Button found under the landing panel, so adding another one
        // ahead of it would change what the demo presses.
        if (auto* play = ui->landingInstructionPanel ? ui->landingInstructionPanel->GetComponentInChildren<Button>() : nullptr)
            Tap(play->gameObject());
        auto* t = tank->GetComponent<TankController>();
        // Stands the player at the tank's door. The pause that follows gives the game time to
        // notice, since Tap does nothing while the enter button is hidden.
        gm->activePlayer->GetComponent<Rigidbody>()->SetPosition(t->door->position());
        co_await WaitForSeconds(0.3f);
        if (GameControl* gc = GameControl::manager) Tap(gc->getInVehicle.get());
        co_await WaitForSeconds(2.4f);
        // A virtual press lasts until its matching SetButtonUp, so the throttle is held for the
        // 2.5 seconds between the two calls.
        VirtualInput::SetButtonDown("Throttle");
        co_await WaitForSeconds(2.5f);
        VirtualInput::SetButtonUp("Throttle");
        // Something to fire at, parked across the way ahead.
        Transform* hull = tank->transform();
        // Measured from the hull after the drive, so the car appears 26 units ahead wherever the
        // tank stopped. Adding 90 degrees to the tank's heading turns it side on.
        Instantiate(ModelLibrary::PoliceCar(), hull->position() + hull->forward() * 26 + Vector3{0, 0.2f, 0},
                    Quaternion::Euler(0, hull->eulerAngles().y + 90, 0));
        // Each round waits 1.0 second before the shot and 3.4 after it, so twenty shots take about
        // 88 seconds.
        for (int shot = 0; shot < 20; ++shot) {
            co_await WaitForSeconds(1.0f);
            VirtualInput::SetButtonDown("FireMissile");
            // Holding the press across two frames lets code that polls the button see it whatever
            // the update order; a release in the same frame could hide it.
            co_await NextFrame();
            co_await NextFrame();
            VirtualInput::SetButtonUp("FireMissile");
            co_await WaitForSeconds(3.4f);
        }
    }
};

SceneRegistration regTank("GamePlay3TankDemo", [](Scene& s) {
    GamePlay3Scene::Build(s);
    GameObject::Create("TankDemoBot")->AddComponent<TankDemoBot>();
});

// The player on foot in the base, looking west at its wind turbines and the tank.
class BaseLookBot : public Behaviour {
public:
    void Start() override { StartRoutine(Play()); }

private:
    Routine Play() {
        co_await WaitForSeconds(0.4f);
        UIManager* ui = UIManager::instance;
        GameManager* gm = GameManager::instance;
        if (!ui || !gm || !gm->activePlayer) co_return;
        if (auto* play = ui->landingInstructionPanel ? ui->landingInstructionPanel->GetComponentInChildren<Button>() : nullptr)
            Engine::Get().System<UISystem>().ClickAt(UISystem::CentreOf(play->gameObject()));
        // The player is moved before the camera is snapped, so the view settles on the new place
        // and not the old one.
        gm->activePlayer->GetComponent<Rigidbody>()->SetPosition({-440, 0.3f, 205});
        if (auto* cam = gm->CamersScript->GetComponent<PlayerCamera>()) {
            cam->yaw = 250;
            cam->pitch = 2;
            cam->Snap();
        }
    }
};

SceneRegistration regBase("GamePlay3BaseDemo", [](Scene& s) {
    GamePlay3Scene::Build(s);
    GameObject::Create("BaseLookBot")->AddComponent<BaseLookBot>();
});

SceneRegistration regDusk("PoliceDusk", [](Scene&) {
    CityOptions o;
    o.dusk = true;
    CityBuilder::Build(o);
    const Vector3 at{49.5f, 0.2f, -22};
    // Kinematic, so gravity and collisions can't shift the car out of the camera's fixed framing.
    Instantiate(ModelLibrary::PoliceCar(), at, Quaternion::Euler(0, 200, 0))->GetComponent<Rigidbody>()->isKinematic = true;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 50;
    c->farClipPlane = 900;
    // Both camera points are offsets from the car, so moving `at` keeps the shot. Here the camera
    // lands at (45, 2.6, -28.5) and looks at a point 0.9 above the car's origin.
    cam->transform()->SetPosition(at + Vector3{-4.5f, 2.4f, -6.5f});
    cam->transform()->LookAt(at + Vector3{0, 0.9f, 0});
});

}  // namespace
}  // namespace nh
