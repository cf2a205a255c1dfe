/*
 * Assembles the whole open world in one pass: city, managers, camera rig and player first, then
 * the systems wired on to them, then missions and menus, and street traffic last. The GameManager
 * is the shared hub: helpers store what they make in its fields and later steps read those fields
 * back, so the order of calls in the build matters. The player and the music are left switched off
 * for later code to turn on. Registration at the end ties the build to the scene name "GamePlay3".
 */
#include "content/scenes/GamePlay3Scene.hpp"

#include "content/city/CityBuilder.hpp"
#include "content/city/DayNightCycle.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/missions/MissionContent.hpp"
#include "content/missions/MissionHud.hpp"
#include "content/missions/TouchControls.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/scenes/GamePlay3Fight.hpp"
#include "content/scenes/GamePlay3Flight.hpp"
#include "content/scenes/GamePlay3Shops.hpp"
#include "content/scenes/GamePlay3Tank.hpp"
#include "content/scenes/GamePlay3Effects.hpp"
#include "content/scenes/GamePlay3Guidance.hpp"
#include "content/scenes/GamePlay3Heli.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/scenes/CityScene.hpp"
#include "content/scenes/GamePlay3Driving.hpp"
#include "content/scenes/GamePlayMenus.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "game/GameLayers.hpp"
#include "game/missions/DataHolderScript.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/character/ThirdPersonController.hpp"
#include "packages/driving/DrivingInput.hpp"
#include "packages/driving/PlayerCamera.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"

namespace nh {

namespace {

// Returns the player inactive, parented to a "MainPlayers" object that the game manager keeps. The
// camera transform has to exist already, so the rig is made before this is called. With no start
// place the player goes to (0, 1, 0).
GameObject* PlacePlayer(GameManager& gm, const CityPlace* start, float yaw, Transform* camera) {
    GameObject* players = GameObject::Create("MainPlayers");
    gm.mainPlayers = players->transform();
    const Vector3 at = start ? start->position + Vector3{0, 0.05f, 0} : Vector3{0, 1, 0};
    const Quaternion facing = Quaternion::Euler({0, yaw, 0});
    GameObject* player = Instantiate(ModelLibrary::Player(), at, facing, players->transform());
    player->name = "Player";
    auto* controller = player->AddComponent<PlayerController>();
    controller->anim = player->GetComponent<Animator>();
    // Walks relative to the rig's camera (found once here, not looked up every step).
    player->AddComponent<ThirdPersonController>()->cameraTransform = camera;
    // A model without this component still gives a working player; the phone and wardrobe fields
    // just stay unset.
    if (auto* parts = player->GetComponent<PlayerParts>()) {
        controller->mobilePhone = parts->mobilePhone;
        gm._PlayerShirts = parts->shirts;
        gm._PlayerPent = parts->pents;
        gm._PlayerFace = parts->faces;
        gm._PlayerMask = parts->masks;
        gm._PlayerHat = parts->hats;
        gm._PlayerGlasses = parts->glasses;
    }
    // Placed by the game manager a moment after the scene opens.
    player->SetActive(false);
    return player;
}

// Publishes the rig in gm.CamersScript, from where the player, the tank, the traffic and the menus
// take their camera. The follow camera starts with the same yaw as the player, so both open facing
// the same way.
void CameraRig(GameManager& gm, float yaw) {
    GameObject* rig = GameObject::Create("CamersScript");
    rig->tag = "MainCamera";
    auto* cam = rig->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->farClipPlane = 1400;
    rig->AddComponent<AudioListener>();
    auto* follow = rig->AddComponent<PlayerCamera>();
    follow->yaw = yaw;
    follow->obstacleMask = GameLayers::CameraObstacles;
    gm.CamersScript = rig;
}

void MiniMap(GameManager& gm, const City& city) {
    GameObject* go = GameObject::Create("MiniMapCanvas");
    auto* map = go->AddComponent<MiniMapCanvas>();
    // Top left, under the cash and health.
    map->corner = {0, 1};
    map->margin = {30, 120};
    map->size = 210;
    map->SetMap(CityScene::MiniMap(city.layout));
    gm.miniMapCanvas = map;
}

}  // namespace

void GamePlay3Scene::Build(Scene&) {
    // The control mode is static and outlives a scene, so a new run sets it afresh. It is set
    // after the reset, which therefore cannot undo it.
    DrivingInput::Reset();
    DrivingInput::controlMode = ControlMode::touch;
    const City city = CityBuilder::Build();
    if (city.sun) city.sun->GetComponent<DayNightCycle>()->FollowSettings();
    // The progress values must only rise from step to step: 0.55, 0.65, 0.8 and then 1.
    SceneManager::ReportBuildProgress(0.55f);

    // The owned-weapons holder, for a run that starts here; one from the gun shop wins.
    GameObject::Create("DataHolder")->AddComponent<DataHolderScript>();

    GameObject* managers = GameObject::Create("GameManager");
    auto* gm = managers->AddComponent<GameManager>();
    auto* ui = managers->AddComponent<UIManager>();
    gm->uiManRef = ui;
    // One source serves for more than speech: the pause screen's Settings button plays its click
    // through it, so that click is mixed in the Speech group too.
    ui->myAudio = managers->AddComponent<AudioSource>();
    ui->myAudio->playOnAwake = false;
    ui->myAudio->group = AudioGroup::Speech;
    ui->clickSound = SoundLibrary::Get("click");

    // Null both when the city has no registry and when the registry has no such place; the code
    // below accepts either.
    const CityPlace* start = city.placeRegistry ? city.placeRegistry->Find("PlayerStart") : nullptr;
    // Turned from the start's kerb to look down the avenue rather than at the shop front.
    const float yaw = (start ? start->yaw : 0.0f) + 90.0f;
    // The rig goes first because the next call reads its transform. A start yaw of 90 turns both
    // rig and player to 180, and a missing start gives 90.
    CameraRig(*gm, yaw);
    GameObject* player = PlacePlayer(*gm, start, yaw, gm->CamersScript->transform());
    // The HUD comes before the tank and the menus, which read gm.mainCanvas and, in the menus'
    // case, the panels held by the UIManager.
    MissionHud::Build(*gm, *ui);
    GamePlay3Fight::Wire(*gm, *player);
    GamePlay3Flight::Wire(*gm, *player);
    GamePlay3Shops::Wire(*player);
    MiniMap(*gm, city);
    // Driving is built ahead of the tank, which looks up the VehicleDriver on the player and the
    // VehicleCamera on the rig once, as they stand at that moment.
    GamePlay3Driving::Build(*gm, city, player);
    GamePlay3Tank::Build(*gm, city, player);
    GamePlay3Effects::Build(*gm, city);
    GamePlay3Heli::Build(*gm, city, player);
    SceneManager::ReportBuildProgress(0.65f);

    GameObject* music = GameObject::Create("GamePlay_Bg");
    auto* track = music->AddComponent<AudioSource>();
    track->clip = SoundLibrary::Get("music");
    track->group = AudioGroup::Music;
    track->loop = true;
    track->volume = 1.0f;  // levelled with the rest of the mix when made
    // On once the landing panel is dismissed.
    music->SetActive(false);
    // Has to be set before GamePlayMenus::Wire, which copies this reference into the settings
    // objects; set later, the music setting would have nothing to act on.
    ui->GamePlay_Bg = music;

    MissionContent::Build(*gm, city);
    GamePlay3Guidance::Wire(*gm, city);
    GamePlayMenus::Wire(*gm, *ui);
    TouchControls::Wire(*gm);
    SceneManager::ReportBuildProgress(0.8f);

    // The street life round the player. The landing panel covers the first frames, so the
    // first crowd may stand in view; after that everything new appears out of sight.
    Camera* cam = gm->CamersScript->GetComponent<Camera>();
    TrafficManager* traffic = CityScene::AddTraffic(city, player, cam);
    traffic->PopulateFirst(25, 8);
    SceneManager::ReportBuildProgress(1);
}

namespace {
// A namespace-scope object, so its constructor runs during static initialisation and nothing in
// this file has to be called for the scene to be registered.
SceneRegistration reg("GamePlay3", &GamePlay3Scene::Build);
}  // namespace

}  // namespace nh
