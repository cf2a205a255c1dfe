/*
 * Turns an hour of the day into the look of the whole scene. A table of looks is blended for the
 * hour, and Apply writes the result to the global RenderSettings, turns this object's transform
 * and sets its Light, then switches lamps and headlights if the night state has changed. Update
 * moves the hour on while a cycle runs and, once FollowSettings has been called, reloads the hour
 * whenever the settings revision changes.
 */
#include "content/city/DayNightCycle.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "game/menus/GameSettings.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSettings.hpp"
#include "packages/driving/CarParts.hpp"
#include "packages/driving/TrafficManager.hpp"

namespace nh {

namespace {

// The look at one hour; the hours between blend the two nearest.
struct Key {
    // Must rise from row to row, from 0 to 24. The first and last rows hold the same look, so
    // wrapping at midnight shows no jump.
    float hour;
    Color top, horizon, ground, sun;
    float sunIntensity, ambient, exposure, night, fogStart, fogEnd, heightFog;
};

// Night, dawn, morning, day, golden hour, dusk, night again.
const Key kKeys[] = {
    {0.0f, {0.03f, 0.04f, 0.10f, 1}, {0.10f, 0.12f, 0.22f, 1}, {0.06f, 0.06f, 0.07f, 1}, {0.55f, 0.65f, 1.0f, 1}, 0.22f, 0.40f, 1.9f, 1.0f, 80, 900, 0.00048f},
    {5.0f, {0.05f, 0.06f, 0.16f, 1}, {0.22f, 0.20f, 0.30f, 1}, {0.07f, 0.07f, 0.08f, 1}, {0.55f, 0.65f, 1.0f, 1}, 0.18f, 0.40f, 1.8f, 1.0f, 80, 900, 0.00072f},
    {6.5f, {0.22f, 0.30f, 0.55f, 1}, {0.95f, 0.66f, 0.48f, 1}, {0.22f, 0.20f, 0.20f, 1}, {1.0f, 0.70f, 0.48f, 1}, 0.75f, 0.60f, 1.15f, 0.5f, 100, 1200, 0.00120f},
    {8.5f, {0.26f, 0.46f, 0.80f, 1}, {0.74f, 0.82f, 0.90f, 1}, {0.36f, 0.35f, 0.33f, 1}, {1.0f, 0.93f, 0.82f, 1}, 1.10f, 0.85f, 1.0f, 0.0f, 300, 2600, 0.00024f},
    {13.0f, {0.26f, 0.46f, 0.80f, 1}, {0.74f, 0.82f, 0.90f, 1}, {0.36f, 0.35f, 0.33f, 1}, {1.0f, 0.96f, 0.88f, 1}, 1.15f, 0.90f, 1.0f, 0.0f, 450, 3400, 0.00018f},
    {17.0f, {0.26f, 0.44f, 0.78f, 1}, {0.80f, 0.80f, 0.84f, 1}, {0.36f, 0.35f, 0.33f, 1}, {1.0f, 0.88f, 0.70f, 1}, 1.05f, 0.85f, 1.0f, 0.0f, 300, 2600, 0.00024f},
    {18.6f, {0.22f, 0.30f, 0.58f, 1}, {0.98f, 0.64f, 0.38f, 1}, {0.24f, 0.20f, 0.18f, 1}, {1.0f, 0.66f, 0.40f, 1}, 0.85f, 0.60f, 1.05f, 0.4f, 160, 1800, 0.00072f},
    {19.5f, {0.14f, 0.16f, 0.34f, 1}, {0.92f, 0.52f, 0.32f, 1}, {0.16f, 0.14f, 0.14f, 1}, {1.0f, 0.62f, 0.38f, 1}, 0.60f, 0.45f, 1.0f, 1.0f, 120, 1400, 0.00096f},
    {21.0f, {0.04f, 0.05f, 0.13f, 1}, {0.16f, 0.14f, 0.24f, 1}, {0.06f, 0.06f, 0.07f, 1}, {0.55f, 0.65f, 1.0f, 1}, 0.20f, 0.40f, 1.8f, 1.0f, 80, 900, 0.00060f},
    {24.0f, {0.03f, 0.04f, 0.10f, 1}, {0.10f, 0.12f, 0.22f, 1}, {0.06f, 0.06f, 0.07f, 1}, {0.55f, 0.65f, 1.0f, 1}, 0.22f, 0.40f, 1.9f, 1.0f, 80, 900, 0.00048f},
};

// Brings any hour into 0 up to 24; fmod keeps the sign, so -1 stays -1 and needs the added 24 to
// become 23.
float Wrap(float h) {
    h = std::fmod(h, 24.0f);
    return h < 0 ? h + 24.0f : h;
}

Key At(float h) {
    h = Wrap(h);
    // Stops at the second-last row at the latest, so i + 1 is a valid row. For 19.875 it settles
    // on the 19.5 row, with 21 as the next.
    size_t i = 0;
    while (i + 2 < std::size(kKeys) && kKeys[i + 1].hour <= h) ++i;
    const Key& a = kKeys[i];
    const Key& b = kKeys[i + 1];
    float t = Mathf::Clamp01((h - a.hour) / std::max(1e-3f, b.hour - a.hour));
    // Smoothstep eases in and out of each row, so the change has no sudden turn there. At 19.875,
    // t is 0.25 and becomes about 0.156.
    t = t * t * (3 - 2 * t);
    auto f = [&](float x, float y) { return x + (y - x) * t; };
    return {h,
            Color::Lerp(a.top, b.top, t),
            Color::Lerp(a.horizon, b.horizon, t),
            Color::Lerp(a.ground, b.ground, t),
            Color::Lerp(a.sun, b.sun, t),
            f(a.sunIntensity, b.sunIntensity),
            f(a.ambient, b.ambient),
            f(a.exposure, b.exposure),
            f(a.night, b.night),
            f(a.fogStart, b.fogStart),
            f(a.fogEnd, b.fogEnd),
            f(a.heightFog, b.heightFog)};
}

// Degrees above the horizon: up at 6, highest at 13, down at 20.
float SunElevation(float h) { return 58.0f * std::sin(Mathf::PI * (Wrap(h) - 6.0f) / 14.0f); }

}  // namespace

float DayNightCycle::NightAt(float h) { return Mathf::Clamp01(At(h).night); }

void DayNightCycle::Start() { Apply(); }

// Also run again by Update after a settings change, so the revision is stored first to keep it
// from firing every frame.
void DayNightCycle::FollowSettings() {
    followSettings_ = true;
    seenRevision_ = GameSettings::revision();
    int choice = GameSettings::TimeOfDay();
    // The last entry is the current hour: choice 3 starts the running cycle from wherever the day
    // stands instead of jumping.
    const float hours[] = {kDay, kDusk, kNight, hour};
    hour = hours[std::clamp(choice, 0, 3)];
    cycleMinutes = choice == 3 ? float(GameSettings::kDayCycleMinutes) : 0.0f;
    Apply();
}

// With a fixed hour the look is not reapplied each frame, so code that changes `hour` directly
// must call Apply itself.
void DayNightCycle::Update() {
    if (followSettings_ && GameSettings::revision() != seenRevision_) FollowSettings();
    if (cycleMinutes > 0) {
        // Cycle minutes become seconds: with a 24-minute cycle, 60 seconds of deltaTime add one
        // hour.
        hour = Wrap(hour + Time::deltaTime * 24.0f / (cycleMinutes * 60.0f));
        Apply();
    } else if (!applied_) {
        Apply();
    }
}

void DayNightCycle::Apply() {
    applied_ = true;
    hour = Wrap(hour);
    Key k = At(hour);
    RenderSettings::skyTopColor = k.top;
    RenderSettings::skyHorizonColor = k.horizon;
    RenderSettings::groundColor = k.ground;
    RenderSettings::ambientIntensity = k.ambient;
    RenderSettings::exposure = k.exposure;
    RenderSettings::nightLights = Mathf::Clamp01(k.night);
    RenderSettings::fogStartDistance = k.fogStart;
    RenderSettings::fogEndDistance = k.fogEnd;
    RenderSettings::heightFogDensity = k.heightFog;
    RenderSettings::heightFogFalloff = 30;
    // At night the lamps and windows are the bright things: they bloom sooner.
    RenderSettings::bloomThreshold = 1.0f - 0.35f * RenderSettings::nightLights;

    float elevation = SunElevation(hour);
    // The sun's bearing swings from the east in the morning to the west at dusk.
    float yaw = 90.0f + (Wrap(hour) - 6.0f) / 14.0f * 160.0f;
    // The single light serves as sun and moon. Below 4 degrees, before about 6.3 and after about
    // 19.7, it takes a fixed moon position, so light never comes from under the horizon.
    bool moon = elevation < 4.0f;
    if (moon) {
        elevation = 38;
        yaw = 215;
    }
    transform()->SetEulerAngles({std::max(elevation, 4.0f), yaw, 0});
    if (Light* sun = gameObject()->GetComponent<Light>()) {
        sun->color = k.sun;
        sun->intensity = k.sunIntensity;
        sun->shadowStrength = moon ? 0.45f : 0.75f;
    }

    // Lamps are either on or off, while nightLights fades: they come on at about 18.8 and go off
    // just after 6.5.
    bool on = RenderSettings::nightLights >= 0.5f;
    // Searching the scene for vehicles is left to actual switches. lampsSet_ lets the first call
    // through even by day, when `on` already equals the initial false and the lamps would
    // otherwise keep their old state.
    if (on == lightsOn_ && applied_ && lampsSet_) return;
    lightsOn_ = on;
    lampsSet_ = true;
    for (auto& l : lamps)
        if (Light* li = l.get()) li->SetEnabled(on);
    for (TrafficManager* tm : FindObjectsOfType<TrafficManager>(true)) tm->headLights = on;
    for (CarParts* p : FindObjectsOfType<CarParts>(true)) p->headLightsOn = on;
}

}  // namespace nh
