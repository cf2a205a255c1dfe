#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/ui/GUI.hpp"
#include "engine/ui/ImGuiBridge.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh {
namespace {

using testing::UiFixture;

// An effect panel of the kind a decoration scene shows: slider, label, scroll view, buttons.
class Panel : public Behaviour {
public:
    void OnGUI() override {
        value = GUI::HorizontalSlider({170, 20, 100, 30}, value, 0, 1);
        GUI::Label({170, 50, 200, 20}, "FloorBrightness: " + std::to_string(value));
        GUI::Box({300, 300, 100, 50}, "Box");
        scroll = GUI::BeginScrollView({0, 20, 170, 500}, scroll, {40, 70, 100, 1000});
        for (int i = 0; i < 3; ++i)
            if (GUI::Button({50, 70 + 40.0f * float(i), 140, 30}, "Effect " + std::to_string(i))) pressed.push_back(i);
        GUI::EndScrollView();
        ++frames;
    }
    float value = 0.5f;
    Vector2 scroll;
    std::vector<int> pressed;
    int frames = 0;
};

class Gui : public UiFixture {
protected:
    // Mouse events in GUI coordinates (top-left origin).
    void MouseAt(Vector2 gui, bool down) {
        Vector2 p{gui.x, 720 - gui.y};
        auto& in = engine().System<InputSystem>();
        in.Inject(InputEvent::MouseMove(p, {}));
        in.Inject(InputEvent::MouseButton(0, down, p));
    }
};

TEST_F(Gui, ImGuiWidgetsCanBeDrivenHeadless) {
    auto* panel = Make("Panel")->AddComponent<Panel>();
    StepFrames(2);
    EXPECT_EQ(panel->frames, 2);
    EXPECT_FALSE(ui->imgui().backendsAttached());

    // Button 1 sits at (50 - 40, 20 + 40) in screen space: the view starts at (40, 70).
    Vector2 b1{10 + 70, 20 + 40 + 15};
    MouseAt(b1, false);
    StepFrames(1);
    MouseAt(b1, true);
    StepFrames(1);
    EXPECT_TRUE(panel->pressed.empty()) << "a button fires on release";
    MouseAt(b1, false);
    StepFrames(1);
    EXPECT_EQ(panel->pressed, (std::vector<int>{1}));

    // Pressing near the slider's right end sets the value there.
    Vector2 s{265, 35};
    MouseAt(s, false);
    StepFrames(1);
    MouseAt(s, true);
    StepFrames(2);
    MouseAt(s, false);
    StepFrames(1);
    EXPECT_GT(panel->value, 0.85f);
    EXPECT_LE(panel->value, 1.0f);

    // The wheel scrolls the view, and the scroll position comes back.
    MouseAt({80, 200}, false);
    engine().System<InputSystem>().Inject(InputEvent::MouseWheel({0, -3}));
    StepFrames(3);
    EXPECT_GT(panel->scroll.y, 0);
}

TEST_F(Gui, CallsOutsideOnGuiAreIgnored) {
    Log::Capture cap;
    EXPECT_FALSE(GUI::Button({0, 0, 10, 10}, "x"));
    EXPECT_EQ(GUI::HorizontalSlider({0, 0, 10, 10}, 0.3f, 0, 1), 0.3f);
    EXPECT_TRUE(cap.Contains("outside OnGUI"));
}

}  // namespace
}  // namespace nh
