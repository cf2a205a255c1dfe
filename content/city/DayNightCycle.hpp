#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"

namespace nh {

class Light;

// The time of day over the city: moves the sun (the moon after dark) on this object's
// directional light, colours the sky, ambient light and fog, and from dusk to dawn lights
// the windows, the street lamps and the cars' headlights. A fixed hour, or a whole day
// every `cycleMinutes`.
class DayNightCycle : public Behaviour {
public:
    // Hours, 0 to 24 (13 is early afternoon, 19.5 dusk, 23 night).
    float hour = 13;
    // Real minutes for a whole day; 0 keeps `hour` fixed.
    float cycleMinutes = 0;
    // Street lamps switched with the night.
    std::vector<Ref<Light>> lamps;

    static constexpr float kDay = 13.0f, kDusk = 19.5f, kNight = 23.0f;

    // How lit the night lights are at `h`: 0 by day, 1 from dusk to dawn.
    static float NightAt(float h);
    bool lightsOn() const { return lightsOn_; }

    // From now on the hour follows the player's time-of-day setting, picking up changes.
    void FollowSettings();

    void Start() override;
    void Update() override;
    // Sets the sky, the sun and the lights for the current `hour` at once.
    void Apply();

private:
    bool lightsOn_ = false;
    bool applied_ = false;
    bool lampsSet_ = false;
    bool followSettings_ = false;
    int seenRevision_ = -1;
};

}  // namespace nh
