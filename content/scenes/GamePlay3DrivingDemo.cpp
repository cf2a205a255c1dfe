/*
 * Builds the open world and adds a scripted bot that acts as a player would, through clicks on the
 * on-screen buttons. One routine runs the whole show on fixed waits: it closes the landing panel,
 * places the player at a vehicle's door, then either stops there or gets in and drives. The bot
 * finds the world through the static instances of the managers, so it waits a moment before
 * reading them.
 */
#include "content/scenes/GamePlay3Scene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/GameControl.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/VehicleController.hpp"

namespace nh {
namespace {

// Taps in from the landing panel and walks the player up to a parked vehicle: the get-in
// prompt shows ("GamePlay3GetInDemo"); with `drive`, it taps GET IN and rolls the gun truck
// out onto the avenue ("GamePlay3GunTruckDemo").
class DrivingDemoBot : public Behaviour {
public:
    // Both fields are filled in after the component is added; the routine first reads them after
    // its opening wait.
    std::string vehicle;
    bool drive = false;
    void Start() override { StartRoutine(Play()); }

private:
    // A button that is missing or hidden is passed over, so no click lands on whatever else is at
    // that spot.
    static void Tap(GameObject* go) {
        if (go && go->activeInHierarchy()) Engine::Get().System<UISystem>().ClickAt(UISystem::CentreOf(go));
    }
    Routine Play() {
        co_await WaitForSeconds(0.4f);
        UIManager* ui = UIManager::instance;
        GameManager* gm = GameManager::instance;
        GameObject* car = GameObject::Find(vehicle);
        // If one of these is missing the demo ends quietly and leaves the scene running.
        if (!ui || !gm || !car || !gm->activePlayer) co_return;
        if (auto* play = ui->landingInstructionPanel ? ui->landingInstructionPanel->GetComponentInChildren<Button>() : nullptr)
            Tap(play->gameObject());
        auto* v = car->GetComponent<VehicleController>();
        GameObject* player = gm->activePlayer.get();
        const Vector3 door = v->door->position();
        // Points from the vehicle's centre through the door, so the added 0.4 is on the outer
        // side: a door 1 unit from the centre puts the player 1.4 units from it.
        const Vector3 out = (door - car->transform()->position()).normalized();
        player->GetComponent<Rigidbody>()->SetPosition(door + out * 0.4f);
        player->transform()->LookAt(car->transform()->position());
        if (auto* cam = gm->CamersScript->GetComponent<PlayerCamera>()) {
            // The view is set relative to the vehicle: one heading 270 gives 410, the same as 50.
            // Snap then skips the glide from the old view.
            cam->yaw = car->transform()->eulerAngles().y + 140;
            cam->Snap();
        }
        co_await WaitForSeconds(0.3f);
        if (!drive) co_return;
        if (GameControl* gc = GameControl::manager) Tap(gc->getInVehicle.get());
        co_await WaitForSeconds(2.5f);
        // These inputs are static and hold their value between frames, so each push is ended by
        // writing 0. The back input is pushed with a negative value.
        GameControl::accelFwd = 1;
        co_await WaitForSeconds(1.2f);
        GameControl::accelFwd = 0;
        GameControl::accelBack = -1;
        co_await WaitForSeconds(0.8f);
        GameControl::accelBack = 0;
    }
};

void Demo(Scene& scene, const char* vehicle, bool drive) {
    GamePlay3Scene::Build(scene);
    auto* bot = GameObject::Create("DrivingDemoBot")->AddComponent<DrivingDemoBot>();
    bot->vehicle = vehicle;
    bot->drive = drive;
}

// The vehicle names must match those given to the parked vehicles, or the bot finds nothing and
// stops.
SceneRegistration regGetIn("GamePlay3GetInDemo", [](Scene& s) { Demo(s, "ParkedSaloon", false); });
SceneRegistration regGunTruck("GamePlay3GunTruckDemo", [](Scene& s) { Demo(s, "ParkedGunTruck", true); });

}  // namespace
}  // namespace nh
