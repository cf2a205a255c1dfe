#pragma once
#include "content/city/City.hpp"
#include "content/city/CityOptions.hpp"

namespace nh {

class Transform;

// Builds the procedural city into the active scene.
class CityBuilder {
public:
    static City Build(const CityOptions& options = {});
    // Sky, fog and a shadow-casting sun for day or dusk; returns the sun's object.
    static GameObject* ApplyLighting(bool dusk, Transform* parent = nullptr);
    // The same at `hour` (0 to 24), turning through a day every `cycleMinutes` (0: fixed).
    static GameObject* ApplyLighting(float hour, float cycleMinutes, Transform* parent = nullptr);
};

}  // namespace nh
