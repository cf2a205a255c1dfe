#pragma once
// The real open world with a player's hands on it: keys held by name and fingers held on the
// HUD's controls, each changed only when the wanted state changes, as a player's would.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UISystem.hpp"
#include "packages/driving/VehicleDriver.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"

namespace nh::testing {

struct RealCityWorld {
    static constexpr float kFrameTime = 1.0f / 30.0f;
    static constexpr float kCoarseStep = 0.33f;
    static std::vector<SceneEntry> Scenes() { return RegisteredScenes(); }
    static std::filesystem::path DataFolder(const std::filesystem::path&) {
        return std::filesystem::current_path() / "test-cache" / "gameplay3";
    }
};

class PlayerHandsTest : public MissionPlayTest<RealCityWorld> {
protected:
    // The character, wherever it sits (seated, it hangs under the vehicle's seat).
    GameObject* Character() {
        if (!character_) character_ = Player();
        return character_.get();
    }
    VehicleDriver* Driver() { return Character()->GetComponent<VehicleDriver>(); }
    GameObject* Hud(const char* name) {
        for (Transform* t : gm().mainCanvas->gameObject()->GetComponentsInChildren<Transform>(true))
            if (t->gameObject()->name == name) return t->gameObject();
        return nullptr;
    }
    void Key(KeyCode k, bool down) {
        bool& held = keys_[size_t(k)];
        if (held == down) return;
        held = down;
        Inject(InputEvent::Key(k, down));
    }
    void Finger(int finger, GameObject* control, bool down) {
        bool& held = fingers_[size_t(finger)];
        if (held == down) return;
        held = down;
        ASSERT_TRUE(control && control->activeInHierarchy()) << (control ? control->name : "no control");
        Touch(finger, UISystem::CentreOf(control), down);
    }
    void Finger(int finger, const char* control, bool down) {
        bool& held = fingers_[size_t(finger)];
        if (held == down) return;
        GameObject* go = Hud(control);
        ASSERT_TRUE(go && go->activeInHierarchy()) << control;
        Finger(finger, go, down);
    }
    template <class Control>
    void Tap(Control control) {
        Finger(9, control, true);
        StepFrames(2);
        Finger(9, control, false);
        StepFrames(2);
    }

    Ref<GameObject> character_;
    std::array<bool, kKeyCodeCount> keys_{};
    std::array<bool, 16> fingers_{};
};

}  // namespace nh::testing
