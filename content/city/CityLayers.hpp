#pragma once

namespace nh {

// Collision layers of the city's surfaces, as the game's hit and swim rules test them.
struct CityLayers {
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;  // pedestrian waypoints: never stop a bullet or a camera ray
    static constexpr int Water = 4;
    static constexpr int Dirt = 12;
    static constexpr int Wood = 13;
    static constexpr int Metal = 14;
    static constexpr int Concrete = 15;
};

}  // namespace nh
