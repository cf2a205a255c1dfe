#include <gtest/gtest.h>

#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UINavigation.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh {
namespace {

using testing::UiFixture;

// A menu of three buttons in a column and a volume slider beside the middle one.
class Navigation : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
        Transform* r = canvas->transform();
        top = MakeButton("Top", r, {0.5f, 0.5f}, {0, 120}, {200, 60}, &clicks[0]);
        middle = MakeButton("Middle", r, {0.5f, 0.5f}, {0, 0}, {200, 60}, &clicks[1]);
        bottom = MakeButton("Bottom", r, {0.5f, 0.5f}, {0, -120}, {200, 60}, &clicks[2]);
        GameObject* s = MakeImage("Volume", r, {0.5f, 0.5f}, {300, 0}, {200, 30});
        volume = s->AddComponent<Slider>();
        volume->maxValue = 100;
        volume->wholeNumbers = true;
        volume->SetValueWithoutNotify(50);
        StepFrames(1);
    }
    void Key(KeyCode k) {
        TapKey(k);
        StepFrames(1);
    }
    Selectable* focused() { return ui->navigation().focused(); }

    Canvas* canvas = nullptr;
    Button *top = nullptr, *middle = nullptr, *bottom = nullptr;
    Slider* volume = nullptr;
    int clicks[3] = {};
};

TEST_F(Navigation, ArrowsMoveTheFocusAndEnterPressesTheFocusedButton) {
    EXPECT_FALSE(ui->navigation().showFocus());
    // The first key only shows the focus, on the first control in reading order.
    Key(KeyCode::DownArrow);
    EXPECT_EQ(focused(), top);
    EXPECT_TRUE(ui->navigation().showFocus());
    Key(KeyCode::DownArrow);
    EXPECT_EQ(focused(), middle);
    Key(KeyCode::RightArrow);
    EXPECT_EQ(focused(), volume);
    // Left and right change a focused slider rather than leaving it.
    Key(KeyCode::RightArrow);
    EXPECT_EQ(focused(), volume);
    EXPECT_GT(volume->value(), 50);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow);
    EXPECT_LT(volume->value(), 50);
    Key(KeyCode::DownArrow);
    EXPECT_EQ(focused(), bottom);
    Key(KeyCode::Return);
    EXPECT_EQ(clicks[2], 1);
    EXPECT_EQ(clicks[0] + clicks[1], 0);
    // At the edge the focus stays put.
    Key(KeyCode::DownArrow);
    EXPECT_EQ(focused(), bottom);
    // Tab walks the reading order and wraps.
    Key(KeyCode::Tab);
    EXPECT_EQ(focused(), top);
    // A tap hands the screen back to the pointer: the frame goes.
    Tap(middle->gameObject());
    EXPECT_EQ(clicks[1], 1);
    EXPECT_FALSE(ui->navigation().showFocus());
}

// A screen's main action takes the focus first, so Enter on a fresh screen does the expected
// thing rather than whatever sits first in reading order.
TEST_F(Navigation, ThePreferredControlTakesTheFocusFirst) {
    bottom->preferredFocus = true;
    Key(KeyCode::Return);
    EXPECT_EQ(focused(), bottom);
    EXPECT_EQ(clicks[2], 0) << "the first key only shows the focus";
    Key(KeyCode::Return);
    EXPECT_EQ(clicks[2], 1);
}

TEST_F(Navigation, ThePadMovesAndPressesToo) {
    Inject(InputEvent::GamepadAdded(7));
    StepFrames(1);
    auto pad = [&](GamepadButton b) {
        Inject(InputEvent::PadButton(7, b, true));
        StepFrames(1);
        Inject(InputEvent::PadButton(7, b, false));
        StepFrames(1);
    };
    pad(GamepadButton::DpadDown);
    pad(GamepadButton::DpadDown);
    EXPECT_EQ(focused(), middle);
    pad(GamepadButton::A);
    EXPECT_EQ(clicks[1], 1);
}

TEST_F(Navigation, ControlsUnderADialogCannotTakeTheFocusAndCancelClosesTheNewestPanel) {
    int closedA = 0, closedB = 0;
    GameObject* a = MakeImage("DialogA", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720});
    a->AddComponent<NavigationCancel>()->onCancel.AddListener([&] { ++closedA; });
    Button* ok = MakeButton("Ok", a->transform(), {0.5f, 0.5f}, {0, -200}, {200, 60}, nullptr);
    GameObject* b = MakeImage("DialogB", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {10, 10});
    b->AddComponent<NavigationCancel>()->onCancel.AddListener([&] { ++closedB; });
    StepFrames(1);
    std::vector<Selectable*> reachable = ui->navigation().Reachable(*ui);
    EXPECT_EQ(reachable, (std::vector<Selectable*>{ok})) << "the menu behind the dialog is covered";
    Key(KeyCode::Escape);
    EXPECT_EQ(closedB, 1) << "the panel shown last gets the back action";
    EXPECT_EQ(closedA, 0);
    b->SetActive(false);
    Key(KeyCode::Escape);
    EXPECT_EQ(closedA, 1);
    // A canvas that opts out (a play HUD) never takes the focus.
    a->SetActive(false);
    canvas->navigable = false;
    EXPECT_TRUE(ui->navigation().Reachable(*ui).empty());
}

}  // namespace
}  // namespace nh
