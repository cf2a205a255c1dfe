// The play HUD's controls follow the device in use, switching live, and on a phone every
// control is a thumb wide, inside the screen and clear of the others.
#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "tests/content/scenes/PlayerHands.hpp"

namespace nh::testing {

namespace {

class TouchControlsTest : public PlayerHandsTest {
protected:
    bool TouchShown() {
        GameObject* c = Hud("TouchControls");
        return c && c->GetComponent<CanvasGroup>()->alpha > 0.99f;
    }
    std::string HintLine() {
        GameObject* box = Hud("KeyHints");
        if (!box || !box->activeInHierarchy()) return {};
        return box->GetComponentInChildren<Text>()->text;
    }
};

TEST_F(TouchControlsTest, ControlsFollowTheDeviceInUseAndFitAThumbOnAPhone) {
    Load();
    AdvanceTo(0.5);
    DismissLanding();  // a tap
    EXPECT_TRUE(TouchShown());
    EXPECT_EQ(HintLine(), "") << "no key hints after a touch";

    // A key: the touch controls fade and the keys are named, as the player's bindings have them.
    Key(KeyCode::W, true);
    StepFrames(2);
    Key(KeyCode::W, false);
    StepFrames(2);
    EXPECT_FALSE(TouchShown());
    EXPECT_NE(HintLine().find("Q punch"), std::string::npos) << HintLine();
    // Hidden, a control still takes a finger, and the finger brings the controls back.
    Finger(1, "Punch", true);
    StepFrames(2);
    EXPECT_TRUE(VirtualInput::GetButton("Punch"));
    EXPECT_TRUE(TouchShown());
    Finger(1, "Punch", false);
    StepFrames(2);

    // A pad: its buttons are named instead.
    Inject(InputEvent::GamepadAdded(0));
    Inject(InputEvent::PadButton(0, GamepadButton::Back, true));
    StepFrames(1);
    Inject(InputEvent::PadButton(0, GamepadButton::Back, false));
    StepFrames(2);
    EXPECT_FALSE(TouchShown());
    EXPECT_NE(HintLine().find("X punch"), std::string::npos) << HintLine();

    // Phones at 400 dpi, landscape 20:9 and portrait: every control of the on-foot HUD at least
    // 9 mm, whole on screen, and no two overlapping.
    engine().System<UISystem>().SetDisplayDpi(400);
    const float thumb = 9 / 25.4f * 400;
    struct Screen {
        int w, h;
    };
    for (Screen s : {Screen{2400, 1080}, Screen{720, 1280}}) {
        engine().System<UISystem>().SetScreenSize(s.w, s.h);
        Finger(1, "Jump", true);
        StepFrames(2);
        Finger(1, "Jump", false);
        StepFrames(2);
        ASSERT_TRUE(TouchShown());
        std::vector<std::pair<std::string, Rect>> rects;
        for (const char* name : {"Base", "Punch", "Kick", "Jump", "RollJump", "FlyControlMode", "Sprint",
                                 "ShowShootingMode", "Pause"}) {
            GameObject* go = Hud(name);
            ASSERT_TRUE(go && go->activeInHierarchy()) << name;
            const Rect r = RectTransform::Of(go)->screenRect();
            rects.push_back({name, r});
            const std::string where = std::string(name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
            EXPECT_GE(std::min(r.width, r.height), thumb) << where;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(s.w) && r.y + r.height <= float(s.h)) << where;
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect& a = rects[i].second;
                const Rect& b = rects[j].second;
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << rects[i].first << " overlaps " << rects[j].first << " at " << s.w << "x" << s.h;
            }
    }
}

}  // namespace

}  // namespace nh::testing
