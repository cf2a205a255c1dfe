#pragma once
#include "content/city/City.hpp"
#include "packages/minimap/MiniMapData.hpp"

namespace nh {

class Camera;
class GameObject;
class TrafficManager;

// What the scenes that play in the city share.
namespace CityScene {

// The city's plan as the mini-map draws it: streets under the blocks, parks, piers, bridges,
// buildings and water.
MiniMapData MiniMap(const CityLayout& plan);

// Makes a traffic walker one of the city's civilians: hurt, run over and paid for like them.
void MakeCivilian(GameObject* walker);

// The city's traffic round `player`: the city's lane and walk paths, its car, police car and
// civilian models, every walker a civilian. `camera` is the player camera (also the driving camera until the game has
// its own).
TrafficManager* AddTraffic(const City& city, GameObject* player, Camera* camera);

}  // namespace CityScene
}  // namespace nh
