#include "content/city/CityPlaces.hpp"

namespace nh {

void CityPlaces::Awake() { instance = this; }

void CityPlaces::OnDestroy() {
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

std::vector<const CityPlace*> CityPlaces::OfKind(PlaceKind kind) const {
    std::vector<const CityPlace*> out;
    for (const auto& p : places)
        if (p.kind == kind) out.push_back(&p);
    return out;
}

const CityPlace* CityPlaces::Nearest(PlaceKind kind, const Vector3& position) const {
    const CityPlace* best = nullptr;
    float bestD = 0;
    for (const auto& p : places) {
        if (p.kind != kind) continue;
        float d = (p.position - position).sqrMagnitude();
        if (!best || d < bestD) {
            best = &p;
            bestD = d;
        }
    }
    return best;
}

}  // namespace nh
