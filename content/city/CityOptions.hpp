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
