/*
 * Stages one firefight and registers it as two scenes that differ only in where the camera stands.
 * The player's start gives a position and two directions, ahead and right, and enemies and cameras
 * are placed along these, so the whole fight moves and turns with the start. Order matters: the
 * game manager gets its player before the aim point is taken from it, the enemies need that aim
 * point, and the traffic needs both player and camera.
 */
#include <cmath>

#include "content/city/CityBuilder.hpp"
#include "content/city/CityPlaces.hpp"
#include "content/missions/MissionEnemies.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/models/PlayerParts.hpp"
#include "content/scenes/CityScene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "game/combat/EnemyRobotShooter.hpp"
#include "game/missions/GameManager.hpp"
#include "game/player/PlayerController.hpp"
#include "packages/driving/TrafficManager.hpp"

namespace nh {
namespace {

// A firefight on a downtown street: robot shooters and standing soldiers against a player who
// holds the corner (and cannot die here), with the city's traffic round them. `drop` puts the
// camera on a robot coming down by parachute instead.
void BuildFight(bool drop) {
    City city = CityBuilder::Build(CityOptions{});
    // Either the registry or the place in it may be absent; position and yaw then fall back to
    // fixed values, so the scene still builds.
    const CityPlace* start = city.placeRegistry ? city.placeRegistry->Find("PlayerStart") : nullptr;
    const Vector3 at = start ? start->position + Vector3{0, 0.05f, 0} : Vector3{49.5f, 0.15f, -30};
    // The player faces a quarter turn from the place's own yaw. With a yaw of 0, ahead is +x and
    // right is -z.
    const float yaw = (start ? start->yaw : 0.0f) + 90.0f;
    const Quaternion facing = Quaternion::Euler({0, yaw, 0});
    const Vector3 ahead = facing * Vector3{0, 0, 1}, right = facing * Vector3{1, 0, 0};

    auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->enemyWayPointsLevel1 = GameObject::Create("EnemyWayPoints")->transform();
    gm->playerHealth = 1e6f;
    GameObject* players = GameObject::Create("MainPlayers");
    gm->mainPlayers = players->transform();
    GameObject* player = Instantiate(ModelLibrary::Player(), at, facing, players->transform());
    player->name = "Player";
    player->AddComponent<PlayerController>();
    gm->activePlayer = player;
    // The clothing lists are handed over only if the player model carries PlayerParts.
    if (auto* parts = player->GetComponent<PlayerParts>()) {
        gm->_PlayerShirts = parts->shirts;
        gm->_PlayerPent = parts->pents;
        gm->_PlayerFace = parts->faces;
    }
    Transform* aim = MissionEnemies::PlayerAimPoint(*gm);

    for (int i = 0; i < 4; ++i) {
        // Each robot stands 2.5 further off and 2.2 further right than the last, from 9 ahead and
        // 1.5 right to 16.5 ahead and 8.1 right, so they form a slant and don't hide one another.
        const Vector3 p = at + ahead * (9.0f + 2.5f * float(i)) + right * (1.5f + 2.2f * float(i));
        // The vector at - p points from the robot to the player, so it starts out facing him.
        GameObject* robot = MissionEnemies::Robot(p, Quaternion::LookRotation(at - p), nullptr);
        auto* brain = robot->GetComponent<EnemyRobotShooter>();
        brain->isTarget = true;
        brain->playerTarget = aim;
    }
    for (int i = 0; i < 2; ++i) {
        // Both soldiers stand 17 ahead, beyond the last robot, at 5 and 9 to the right.
        const Vector3 p = at + ahead * 17.0f + right * (i ? 9.0f : 5.0f);
        MissionEnemies::Soldier(p, Quaternion::LookRotation(at - p), nullptr, aim);
    }
    // Starts 16 above a spot 11 ahead and 2 right. The drop camera looks at that same spot, 5.5
    // up, so the robot comes down through the middle of the picture.
    const Vector3 dropAt = at + ahead * 11.0f + right * 2.0f + Vector3{0, 16, 0};
    MissionEnemies::Robot(dropAt, Quaternion::LookRotation(-ahead), nullptr, {.airborne = true});

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 60;
    c->farClipPlane = 900;
    cam->AddComponent<AudioListener>();
    if (drop) {
        cam->transform()->SetPosition(at + ahead * 2.0f - right * 4.0f + Vector3{0, 3.0f, 0});
        cam->transform()->LookAt(at + ahead * 11.0f + right * 2.0f + Vector3{0, 5.5f, 0});
    } else {
        // Behind the player and off to the right, so he stays in view at the left with the enemies
        // beyond him.
        cam->transform()->SetPosition(at - ahead * 3.5f + right * 2.6f + Vector3{0, 2.4f, 0});
        cam->transform()->LookAt(at + ahead * 12.0f + right * 3.5f + Vector3{0, 1.0f, 0});
    }
    MissionEnemies::AddHud();
    CityScene::AddTraffic(city, player, c)->PopulateFirst(10, 6);
}

// A scene builder takes only the Scene, so these small functions fix which camera is used.
SceneRegistration reg("EnemiesDemo", [](Scene&) { BuildFight(false); });
SceneRegistration regDrop("EnemiesDrop", [](Scene&) { BuildFight(true); });

}  // namespace
}  // namespace nh
