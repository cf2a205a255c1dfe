/*
 * Fits out a finished player and world for driving, in one pass at scene build. The driver
 * component is made first, because the touch control and the driving HUD are then tied to it. The
 * camera rig, canvas, UI controller and player parts are taken from what the manager and player
 * hold at the time of the call, so they must be in place before it; a part that is absent is
 * skipped and the rest is still built. The parked vehicles come last and need only the city's
 * places.
 */
#include "content/scenes/GamePlay3Driving.hpp"

#include "content/city/City.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/missions/DrivingHud.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameLayers.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/GameControl.hpp"
#include "game/player/MeleeCombat.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/TagDetector.hpp"
#include "game/vehicles/VehicleCamera.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/VehicleDriver.hpp"

namespace nh {

namespace {

// Without a volume nothing is added. The source stays silent on load and is fully positional, so a
// blow is heard from where it lands.
void Melee(GameObject* volume, const char* clip) {
    if (!volume) return;
    auto* melee = volume->AddComponent<MeleeCombat>();
    melee->kickHit_SFX = SoundLibrary::Get(clip);
    auto* audio = volume->AddComponent<AudioSource>();
    audio->playOnAwake = false;
    audio->spatialBlend = 1;
}

}  // namespace

void GamePlay3Driving::Build(GameManager& gm, const City& city, GameObject* player) {
    auto* driver = player->AddComponent<VehicleDriver>();
    // No punches, kicks or shots from the driver's seat.
    if (auto* pc = player->GetComponent<PlayerController>()) driver->disableWhileSeated.push_back(pc);
    player->AddComponent<TagDetector>();
    if (auto* parts = player->GetComponent<PlayerParts>()) {
        Melee(parts->punchCollider.get(), "punch_hit");
        Melee(parts->kickCollider.get(), "kick_hit");
    }

    GameObject* go = GameObject::Create("GameControl");
    auto* control = go->AddComponent<GameControl>();
    control->controlMode = ControlMode::touch;
    control->driver = driver;

    // Without a rig the control simply gets no vehicle camera.
    if (GameObject* rig = gm.CamersScript.get()) {
        auto* views = rig->AddComponent<VehicleCamera>();
        views->chaseCamera = rig->GetComponent<PlayerCamera>();
        // Far enough back to see the road ahead over a van's roof; only the ground and walls pull it in.
        views->distance = 7;
        views->height = 1.8f;
        views->Angle = 10;
        views->lineOfSightMask = GameLayers::CameraObstacles;
        control->vehicleCamera = views;
    }
    if (gm.mainCanvas && gm.gameUiController)
        DrivingHud::Build(*control, *gm.gameUiController, *driver, gm.mainCanvas->transform());

    // At the kerb below the start, facing west down the avenue: the saloon nearest.
    const CityPlace* start = city.placeRegistry ? city.placeRegistry->Find("PlayerStart") : nullptr;
    // With no start place the vehicles are parked round the world origin.
    const Vector3 at = start ? start->position : Vector3{};
    const Quaternion west = Quaternion::Euler(0, 270, 0);
    // The demo scenes look the saloon and the gun truck up by these names. A start at x 10, z 20
    // puts the saloon at x 6 and the truck at x 17, both at z 16.2.
    Instantiate(ModelLibrary::Saloon(), {at.x - 4, 0.05f, at.z - 3.8f}, west)->name = "ParkedSaloon";
    Instantiate(ModelLibrary::GunTruck(), {at.x + 7, 0.05f, at.z - 3.8f}, west)->name = "ParkedGunTruck";
    // A motorbike in the car park's first bike bay, off the streets people walk.
    if (const CityPlace* bay = city.placeRegistry ? city.placeRegistry->Find("BikeSpot_0") : nullptr)
        Instantiate(ModelLibrary::Bike(), bay->position + Vector3{0, 0.05f, 0}, Quaternion::Euler(0, bay->yaw, 0))->name =
            "ParkedBike";
}

}  // namespace nh
