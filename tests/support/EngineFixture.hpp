#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/InputEvent.hpp"

namespace nh::testing {

// A real engine stepped frame by frame at a fixed frame time.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `frames` frames of `frameTime` real seconds each.
    void StepFrames(int frames = 1);
    // Steps whole frames until at least `seconds` of game time have passed.
    void AdvanceSeconds(float seconds);
    // Steps until `condition` holds or `maxFrames` pass; returns whether it held.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 10000);
    // Registers scenes built by the test and loads the first.
    void UseScenes(std::vector<SceneEntry> scenes, bool loadFirst = true);

    // Input as a player gives it: queued now, seen from the next frame on.
    void Inject(const InputEvent& event);
    void PressKey(KeyCode key) { Inject(InputEvent::Key(key, true)); }
    void ReleaseKey(KeyCode key) { Inject(InputEvent::Key(key, false)); }
    // Presses, holds for `frames` frames, then releases.
    void TapKey(KeyCode key, int frames = 1);
    void Touch(int64_t finger, Vector2 pixels, bool down);

    GameObject* Make(std::string name = "GameObject", Transform* parent = nullptr) {
        return GameObject::Create(std::move(name), parent);
    }

    Engine& engine() { return *engine_; }

    float frameTime = 1.0f / 60.0f;
    uint64_t seed = 12345;

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace nh::testing
