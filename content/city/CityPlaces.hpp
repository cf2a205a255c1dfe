#pragma once
#include <string_view>
#include <vector>

#include "content/city/CityPlace.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"

namespace nh {

// The city's named places (spawn and drop-off points, district centres, rooftops,
// the player's start, vehicle spots), on the city's root object. Each place also has
// an object of the same name under "Places", so scene code can parent things to it.
class CityPlaces : public Behaviour {
public:
    // The city built last; null when none is loaded.
    static inline CityPlaces* instance = nullptr;

    std::vector<CityPlace> places;
    std::vector<Ref<Transform>> markers;  // one per place, same order

    void Awake() override;
    void OnDestroy() override;

    const CityPlace* Find(std::string_view name) const;
    Transform* Marker(std::string_view name) const;
};

}  // namespace nh
