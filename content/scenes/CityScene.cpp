/*
 * Turns the city's plan into flat mini-map data and sets up the traffic manager for scenes that
 * play in the city. The map is built in one pass from the plan. Traffic works through callbacks
 * instead: the manager's spawn lists are given functions that fit out each new car or walker, and
 * these run later, whenever the manager calls them.
 */
#include "content/scenes/CityScene.hpp"

#include "content/models/ModelLibrary.hpp"
#include "content/sounds/SoundLibrary.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/GameLayers.hpp"
#include "game/combat/CiviliansAI.hpp"
#include "game/combat/DestroyGameObject.hpp"
#include "packages/driving/TrafficManager.hpp"

namespace nh::CityScene {

MiniMapData MiniMap(const CityLayout& plan) {
    MiniMapData map;
    // The map is flat: world x becomes its first axis and world z its second, and height is
    // dropped.
    map.min = {plan.bounds.minX, plan.bounds.minZ};
    map.max = {plan.bounds.maxX, plan.bounds.maxZ};
    map.background = Color::FromBytes(46, 48, 56);
    auto rect = [&](const CityRect& r, const Color& c) { map.AddRect(r.minX, r.minZ, r.maxX, r.maxZ, c); };
    // Rectangles go in from the ground up: blocks, grass, water, piers, bridges, then buildings.
    // Painted in this order, a footprint stays visible on its block; keep the order when adding a
    // kind.
    for (const CityBlock& b : plan.blocks) rect(b.kerb, Color::FromBytes(104, 106, 112));
    for (const GroundPatch& g : plan.ground)
        if (g.surface == Surface::Grass) rect(g.rect, Color::FromBytes(64, 112, 66));
    for (const CityRect& w : plan.water) rect(w, Color::FromBytes(36, 86, 150));
    for (const CityRect& p : plan.piers) rect(p, Color::FromBytes(120, 92, 60));
    // Bridges have the background's colour, which is also what shows as street between the blocks,
    // so they read as roads. They have to follow the water or it would cover them.
    for (const CityRect& b : plan.bridges) rect(b, Color::FromBytes(46, 48, 56));
    for (const Building& b : plan.buildings) rect(b.footprint, Color::FromBytes(150, 152, 166));
    return map;
}

void MakeCivilian(GameObject* walker) {
    auto* c = walker->AddComponent<CiviliansAI>();
    c->scream = SoundLibrary::Get("scream");
    c->death = SoundLibrary::Get("death");
    // A real run and a walk back to the stroll, in place of the slow placed-civilian speeds.
    c->runSpeed = 4.5f;
    c->walkSpeedAfterRun = 1.3f;
}

TrafficManager* AddTraffic(const City& city, GameObject* player, Camera* camera) {
    GameObject* go = GameObject::Create("TrafficManager");
    auto* tm = go->AddComponent<TrafficManager>();
    tm->player = player;
    tm->playerCamera = camera;
    tm->drivingCamera = camera;
    // A city may come without lane paths, in which case this step is skipped; the walk paths are
    // passed on either way.
    if (city.paths) tm->UsePaths(city.paths->transform());
    tm->UseWalkPaths(city.walkPathRoots);
    // The manager is given addresses, not copies, so these templates must outlive it.
    tm->carTemplates = {&ModelLibrary::Saloon(), &ModelLibrary::SportsCar(), &ModelLibrary::Van()};
    tm->policeCarTemplates = {&ModelLibrary::PoliceCar()};
    tm->vehicleLayer = GameLayers::Vehicles;
    tm->policeLayer = GameLayers::PoliceCars;
    tm->pedestrianLayer = GameLayers::Civilians;
    for (int i = 0; i < 6; ++i) tm->pedestrianTemplates.push_back(&ModelLibrary::Civilian(i));
    // The game's clean-up of far, unseen traffic, at the manager's own distances so that both
    // agree when one is due; whichever takes it, the manager counts it gone once.
    auto clearUp = [](GameObject& go, float distance, bool human) {
        // Here go is the object just spawned, the lambda's own parameter, and not the manager's
        // object of the same name outside.
        auto* clear = go.AddComponent<DestroyGameObject>();
        clear->myRoot = &go;
        Transform* body = go.transform()->Find("Body");
        clear->myBody = body ? body->gameObject()->GetComponent<MeshRenderer>() : nullptr;
        // Falls back to the first renderer found in the object when there is no "Body" child or
        // that child has no renderer.
        if (!clear->myBody) clear->myBody = go.GetComponentInChildren<MeshRenderer>();
        clear->clearDistance = distance;
        clear->human = human;
        clear->vehicle = !human;
    };
    // The despawn distance is read from the manager at each spawn, so a changed value applies to
    // cars spawned afterwards, not to those already out.
    tm->onVehicleSpawned.push_back([tm, clearUp](GameObject& car, bool) { clearUp(car, tm->vehicleDespawn, false); });
    tm->onPedestrianSpawned.push_back([tm, clearUp](GameObject& walker) {
        MakeCivilian(&walker);
        clearUp(walker, tm->pedestrianDespawn, true);
    });
    return tm;
}

}  // namespace nh::CityScene
