#include "game/vehicles/TCS_LightsSiren.hpp"

#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "game/missions/GameManager.hpp"

namespace nh {

namespace {

// Whole part of a non-negative clock value, toward zero.
long long Whole(float v) { return static_cast<long long>(v); }

void On(const std::vector<Ref<Light>>& group, float dt) {
    for (const Ref<Light>& l : group)
        if (Light* light = l.get()) light->intensity = Mathf::Lerp(light->intensity, TCS_LightsSiren::kOn, dt * 50);
}

void Off(const std::vector<Ref<Light>>& group, float dt) {
    for (const Ref<Light>& l : group)
        if (Light* light = l.get()) light->intensity = Mathf::Lerp(light->intensity, TCS_LightsSiren::kOff, dt * 10);
}

}  // namespace

void TCS_LightsSiren::Start() {
    // Emergency vehicles come into a running game; a pause or result screen that is up keeps
    // its stop, or a police car spawned behind the menu would set play going under it.
    const GameManager* gm = GameManager::instance;
    if (gm && (gm->gamePaused || gm->gameOver) && Time::timeScale == 0) return;
    Time::timeScale = 1;
}

void TCS_LightsSiren::Update() { Step(Time::time, Time::deltaTime); }

void TCS_LightsSiren::Step(float t, float dt) {
    if (sirenOn) {
        const bool a = Whole(t) % 2 == 0;
        const bool b = Whole(t * 20) % 3 == 0;
        if (a && b) {
            On(lightGroup1, dt);
        } else {
            Off(lightGroup1, dt);
            if (b) On(lightGroup2, dt);
            else Off(lightGroup2, dt);
        }
        if (Whole(t * 10) % 40 == 0) On(headLights, dt);
        else Off(headLights, dt);
    }
    if (flashLightsOn) {
        const long long f = Whole(t * 20);
        if (f % 2 == 0) {
            if (f % 20 == 0) On(lightGroup1, dt);
        } else {
            Off(lightGroup1, dt);
        }
    }
}

}  // namespace nh
