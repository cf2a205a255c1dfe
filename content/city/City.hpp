#pragma once
#include <vector>

#include "content/city/CityLayout.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class CityPlaces;
class Node;
class TrafficLightController;
class WayController;

// What CityBuilder::Build made: the roots of the city's objects, its plan and its networks.
struct City {
    GameObject* root = nullptr;       // "City", carries CityPlaces
    GameObject* geometry = nullptr;   // merged drawing chunks
    GameObject* colliders = nullptr;  // merged static colliders by surface layer
    GameObject* water = nullptr;      // deadly water volumes
    GameObject* paths = nullptr;      // SortPaths: one child per lane path, its nodes below it
    GameObject* ways = nullptr;       // SortWays: a way controller at the end of every path
    GameObject* walkPaths = nullptr;  // pedestrian paths, each a parent of "waypoint" triggers
    GameObject* places = nullptr;     // one object per named place
    GameObject* sun = nullptr;
    CityPlaces* placeRegistry = nullptr;
    CityLayout layout;

    std::vector<Ref<Node>> nodes;
    std::vector<Ref<WayController>> wayControllers;
    std::vector<Ref<TrafficLightController>> trafficLights;
    std::vector<Ref<Transform>> walkPathRoots;
};

}  // namespace nh
