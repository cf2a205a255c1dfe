#pragma once

namespace nh {

// What a map marker stands for; each kind has its own shape as well as its colour.
enum class MapIcon {
    MissionTarget,  // star
    Briefcase,      // diamond
    DropOff,        // square ring
    Vehicle,        // triangle pointing the vehicle's way
    PoliceCar,      // shield: square with a pointed foot
    Enemy,          // cross
    Player,         // arrow
};

}  // namespace nh
