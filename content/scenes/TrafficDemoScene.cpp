#include <cmath>

#include "content/city/CityBuilder.hpp"
#include "content/models/ModelLibrary.hpp"
#include "content/scenes/CityScene.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "packages/driving/TrafficDriver.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "packages/minimap/MapMarker.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"

namespace nh {
namespace {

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
void BuildStreet(bool dusk, float hour = -1) {
    CityOptions o;
    o.dusk = dusk;
    o.timeOfDay = hour;
    City city = CityBuilder::Build(o);
    const CityLayout& L = city.layout;

    // The player on the sidewalk by a downtown street.
    Vector3 at{49.5f, 0.15f, -30};
    GameObject* player = Instantiate(ModelLibrary::Civilian(1), at, Quaternion::Euler(0, 0, 0));
    player->name = "Player";

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->fieldOfView = 60;
    c->farClipPlane = 900;
    cam->transform()->SetPosition(at + Vector3{1.5f, 4.2f, -9});
    cam->transform()->LookAt(at + Vector3{-7, 0.5f, 26});

    TrafficManager* tm = CityScene::AddTraffic(city, player, c);
    tm->headLights = dusk;
    tm->PopulateFirst(12, 6);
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
    map->SetMap(CityScene::MiniMap(L));
    map->SetPlayer(player->transform());
    MarkerAt(at + Vector3{60, 0, 90}, MapIcon::MissionTarget, Color::FromBytes(255, 210, 40));
    MarkerAt(at + Vector3{-80, 0, -30}, MapIcon::Briefcase, Color::FromBytes(200, 120, 50));
    MarkerAt(at + Vector3{400, 0, 300}, MapIcon::DropOff, Color::FromBytes(60, 220, 120));
    MarkerAt(at + Vector3{-30, 0, 50}, MapIcon::Enemy, Color::FromBytes(235, 50, 50));
}

void Build(Scene&) { BuildStreet(false); }
// The same corner in the evening, the cars' headlights on.
void BuildDusk(Scene&) { BuildStreet(true); }
// Late at night: the street lamps and the cars' beams light the road.
void BuildNight(Scene&) { BuildStreet(true, 23); }

SceneRegistration reg("TrafficDemo", &Build);
SceneRegistration regDusk("TrafficDusk", &BuildDusk);
SceneRegistration regNight("TrafficNight", &BuildNight);

}  // namespace
}  // namespace nh
