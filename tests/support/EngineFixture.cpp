/*
 * Gives each test its own headless engine, made in SetUp and destroyed in TearDown, and moves it
 * on only when a test steps it. Input is queued and read by a later step, so a test must step
 * after giving it.
 */
#include "tests/support/EngineFixture.hpp"

#include "engine/input/InputSystem.hpp"

namespace nh::testing {

void EngineFixture::SetUp() {
    EngineConfig cfg;
    // Read only here, so a test that wants another seed must set it before this SetUp runs.
    cfg.seed = seed;
    cfg.headless = true;
    engine_ = std::make_unique<Engine>(cfg);
    // Input first, as the app does, so no system joins mid-frame.
    engine_->System<InputSystem>();
}

void EngineFixture::Inject(const InputEvent& event) { engine_->System<InputSystem>().Inject(event); }

void EngineFixture::TapKey(KeyCode key, int frames) {
    PressKey(key);
    // With zero frames the press and release would be queued together. The release is seen only on
    // the next step after this call.
    StepFrames(frames);
    ReleaseKey(key);
}

void EngineFixture::Touch(int64_t finger, Vector2 pixels, bool down) {
    Inject(down ? InputEvent::TouchBegan(finger, pixels) : InputEvent::TouchEnded(finger, pixels));
}

void EngineFixture::TearDown() { engine_.reset(); }

void EngineFixture::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step(frameTime);
}

void EngineFixture::AdvanceSeconds(float seconds) {
    // The small slack keeps rounding in the summed frame times from costing an extra frame when
    // the clock ends a hair below the target.
    double target = Time::timeAsDouble + seconds - 1e-6;
    // Ends the loop if game time stands still, as it would when paused.
    int guard = 0;
    while (Time::timeAsDouble < target && guard++ < 10000000) engine_->Step(frameTime);
}

bool EngineFixture::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    // Tested before each step and once more after the last, so a condition that already holds
    // costs no frame.
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        engine_->Step(frameTime);
    }
    return condition();
}

void EngineFixture::UseScenes(std::vector<SceneEntry> scenes, bool loadFirst) {
    SceneManager::SetBuildList(std::move(scenes));
    if (loadFirst) engine_->sceneManager().LoadNow(0);
}

}  // namespace nh::testing
