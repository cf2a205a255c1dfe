/*
 * Lookups by name scan the list from the front, so the first of several equal names wins.
 */
#include "content/city/CityPlaces.hpp"

namespace nh {

void CityPlaces::Awake() { instance = this; }

void CityPlaces::OnDestroy() {
    // Another instance may have taken the pointer since; clearing it then would lose that one.
    if (instance == this) instance = nullptr;
}

const CityPlace* CityPlaces::Find(std::string_view name) const {
    for (const auto& p : places)
        if (p.name == name) return &p;
    return nullptr;
}

Transform* CityPlaces::Marker(std::string_view name) const {
    for (size_t i = 0; i < places.size() && i < markers.size(); ++i)
        if (places[i].name == name) return markers[i].get();
    return nullptr;
}

}  // namespace nh
