#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"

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
