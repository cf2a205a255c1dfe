#include <cmath>

#include "content/city/CityBuilder.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "packages/driving/TrafficDriver.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/minimap/MapMarker.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"
#include "packages/minimap/MiniMapData.hpp"

namespace nh {
namespace {

// The city's plan as the mini-map draws it.
MiniMapData MapOf(const CityLayout& L) {
    MiniMapData d;
    d.min = {L.bounds.minX, L.bounds.minZ};
    d.max = {L.bounds.maxX, L.bounds.maxZ};
    d.background = Color::FromBytes(52, 56, 62);
    for (const CityBlock& b : L.blocks) {
        Color c = b.district == District::Park ? Color::FromBytes(62, 112, 64) : Color::FromBytes(112, 116, 124);
        d.AddRect(b.kerb.minX, b.kerb.minZ, b.kerb.maxX, b.kerb.maxZ, c);
    }
    for (const CityRect& w : L.water) d.AddRect(w.minX, w.minZ, w.maxX, w.maxZ, Color::FromBytes(40, 96, 170));
    const Color road = Color::FromBytes(30, 32, 38);
    for (size_t s = 0; s < L.segments.size(); ++s) {
        const RoadSegment& seg = L.segments[s];
        Vector2 a = L.SegmentStart(int(s)), b = L.SegmentEnd(int(s));
        float h = seg.width * 0.5f;
        d.AddRect(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h, road);
    }
    for (const Building& b : L.buildings)
        d.AddRect(b.footprint.minX, b.footprint.minZ, b.footprint.maxX, b.footprint.maxZ, Color::FromBytes(150, 146, 170));
    return d;
}

GameObject* MarkerAt(const Vector3& at, MapIcon icon, const Color& c) {
    GameObject* go = GameObject::Create("MapMarker");
    go->transform()->SetPosition(at);
    auto* m = go->AddComponent<MapMarker>();
    m->icon = icon;
    m->color = c;
    return go;
}

// A street corner downtown with the city's traffic and walkers round a standing player,
// the mini-map in the top-right corner with a few mission markers.
void Build(Scene&) {
    CityOptions o;
    City city = CityBuilder::Build(o);
    const CityLayout& L = city.layout;

    // The player on the sidewalk by a downtown street.
    Vector3 at{49.5f - 9.5f, 0.15f, -30};
    GameObject* player = Instantiate(ModelLibrary::Civilian(1), at, Quaternion::Euler(0, 0, 0));
    player->name = "Player";

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 60;
    c->farClipPlane = 900;
    cam->transform()->SetPosition(at + Vector3{-1.0f, 4.2f, -9});
    cam->transform()->LookAt(at + Vector3{8, 0.5f, 26});

    GameObject* tgo = GameObject::Create("TrafficManager");
    auto* tm = tgo->AddComponent<TrafficManager>();
    tm->player = player;
    tm->playerCamera = c;
    tm->UsePaths(city.paths->transform());
    tm->UseWalkPaths(city.walkPathRoots);
    tm->carTemplates = {&ModelLibrary::Saloon(), &ModelLibrary::SportsCar(), &ModelLibrary::Van()};
    tm->policeCarTemplates = {&ModelLibrary::PoliceCar()};
    for (int i = 0; i < 6; ++i) tm->pedestrianTemplates.push_back(&ModelLibrary::Civilian(i));
    tm->vehicleSpawnMin = 12;
    tm->pedestrianSpawnMin = 6;
    // Nothing has been seen before the first frame: the first crowd may stand in view.
    tm->spawnOutOfView = false;
    tm->Populate();
    tm->spawnOutOfView = true;
    tm->vehicleSpawnMin = 60;
    tm->pedestrianSpawnMin = 30;
    int tagged = 0;
    for (const auto& v : tm->vehicles())
        if (GameObject* go = v.get(); go && tagged < 12) {
            auto* m = go->AddComponent<MapMarker>();
            bool police = go->GetComponent<TrafficDriver>() && go->GetComponent<TrafficDriver>()->police;
            m->icon = police ? MapIcon::PoliceCar : MapIcon::Vehicle;
            m->color = police ? Color::FromBytes(70, 140, 255) : Color::FromBytes(235, 235, 240);
            m->size = 14;
            ++tagged;
        }

    GameObject* mm = GameObject::Create("MiniMapCanvas");
    auto* map = mm->AddComponent<MiniMapCanvas>();
    map->viewRadius = 140;
    map->SetMap(MapOf(L));
    map->SetPlayer(player->transform());
    MarkerAt(at + Vector3{60, 0, 90}, MapIcon::MissionTarget, Color::FromBytes(255, 210, 40));
    MarkerAt(at + Vector3{-80, 0, -30}, MapIcon::Briefcase, Color::FromBytes(200, 120, 50));
    MarkerAt(at + Vector3{400, 0, 300}, MapIcon::DropOff, Color::FromBytes(60, 220, 120));
    MarkerAt(at + Vector3{-30, 0, 50}, MapIcon::Enemy, Color::FromBytes(235, 50, 50));
}

SceneRegistration reg("TrafficDemo", 980, &Build);

}  // namespace
}  // namespace nh
