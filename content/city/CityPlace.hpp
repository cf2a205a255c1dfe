#pragma once
#include <string>

#include "engine/math/Vector3.hpp"

namespace nh {

enum class PlaceKind {
    PlayerStart,
    District,
    Spawn,
    DropOff,
    Rooftop,
    CarSpot,
    BikeSpot,
    PoliceCarSpot,
    TankSpot,
    HelicopterSpot,
};

// A named spot of the city that missions and vehicles use.
struct CityPlace {
    std::string name;
    PlaceKind kind = PlaceKind::Spawn;
    Vector3 position;  // on the surface, world metres
    float yaw = 0;     // degrees about y; 0 faces +z
};

}  // namespace nh
