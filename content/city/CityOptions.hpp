#pragma once
#include <cstdint>

#include "content/city/CityRect.hpp"

namespace nh {

// How CityBuilder builds the city.
struct CityOptions {
    // The same seed gives the same city on every machine.
    uint64_t seed = 20240611;
    // Only the part of the city inside this rectangle is built (tests use a few blocks).
    CityRect region = CityRect::Full();
    // Evening light: low sun, lit windows, street lights on.
    bool dusk = false;
    // Hour of the day, 0 to 24; below 0 it follows `dusk` (19.5, else 13).
    float timeOfDay = -1;
    // Real minutes for a whole day-and-night cycle; 0 keeps the hour fixed.
    float dayCycleMinutes = 0;
    float StartHour() const { return timeOfDay >= 0 ? timeOfDay : (dusk ? 19.5f : 13.0f); }
    // Sky, fog and the sun.
    bool lighting = true;
    // Builds the navmesh at once instead of at the next frame (it is read from the cache when unchanged).
    bool buildNavMesh = true;
    bool traffic = true;
    bool pedestrians = true;

    // A few blocks around the downtown crossing, with the river, the bridge and the police station.
    static CityOptions Small() {
        CityOptions o;
        o.region = {-330, -110, 150, 110};
        return o;
    }
};

}  // namespace nh
