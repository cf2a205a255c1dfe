// What the HUD needs to show controls for the device in use: which device was used last, touch
// controls sized in a nested canvas, the safe area, controls hidden from the mouse but not from
// fingers, and mouse clicks that land at once wherever the pointer came from.
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh::testing {

namespace {

class DeviceControls : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
        in = &engine().System<InputSystem>();
    }
    Canvas* canvas = nullptr;
    InputSystem* in = nullptr;
};

TEST_F(DeviceControls, TheLastDeliberateInputNamesTheDevice) {
    struct Case {
        const char* what;
        InputEvent event;
        InputDevice after;
    };
    // Each case starts from the device the one before left.
    const Case cases[] = {
        {"a finger down", InputEvent::TouchBegan(3, {100, 100}), InputDevice::Touch},
        {"the mouse drifting a pixel", InputEvent::MouseMove({101, 100}, {1, 0}), InputDevice::Touch},
        {"a key", InputEvent::Key(KeyCode::W, true), InputDevice::KeyboardMouse},
        {"a finger moving", InputEvent::TouchMoved(3, {140, 100}), InputDevice::Touch},
        {"the mouse moved", InputEvent::MouseMove({300, 200}, {40, 12}), InputDevice::KeyboardMouse},
        {"a resting stick's noise", InputEvent::PadAxis(0, GamepadAxis::LeftX, 0.1f), InputDevice::KeyboardMouse},
        {"a stick pushed", InputEvent::PadAxis(0, GamepadAxis::LeftX, 0.9f), InputDevice::Gamepad},
        {"a mouse button", InputEvent::MouseButton(0, true, {300, 200}), InputDevice::KeyboardMouse},
        {"a pad button", InputEvent::PadButton(0, GamepadButton::A, true), InputDevice::Gamepad},
    };
    for (const Case& c : cases) {
        in->Inject(c.event);
        StepFrames(1);
        EXPECT_EQ(Input::lastDevice(), c.after) << c.what;
    }
    Input::SetTouchFirst(true);
    EXPECT_EQ(Input::lastDevice(), InputDevice::Touch) << "--touch starts on touch";
}

TEST_F(DeviceControls, ANestedCanvasScalesItsControlsAndTheirHitsTogether) {
    GameObject* nestedGo = Make("Touch", canvas->transform());
    RectTransform::Of(nestedGo)->Stretch();
    Canvas* nested = nestedGo->AddComponent<Canvas>();
    nested->nestedScale = 2;
    int clicks = 0;
    // 50 units from the bottom-right corner, 60 wide: 120 pixels at twice the scale.
    GameObject* button = MakeButton("Fire", nestedGo->transform(), {1, 0}, {-50, 50}, {60, 60}, &clicks)->gameObject();
    const Rect r = RectTransform::Of(button)->screenRect();
    EXPECT_FLOAT_EQ(r.width, 120);
    EXPECT_FLOAT_EQ(r.x, 1280 - 100 - 60);
    ui->ClickAt({r.x + 5, r.y + 5});
    StepFrames(2);
    EXPECT_EQ(clicks, 1) << "hit where it is drawn, not where the unscaled layout would put it";

    // The safe area insets a canvas that follows it along the long sides.
    canvas->followSafeArea = true;
    ui->SetSafeInsetPercent(5);
    EXPECT_FLOAT_EQ(RectTransform::Of(button)->screenRect().x, 1280 - 64 - 100 - 60);
    ui->SetSafeInsetPercent(40);
    EXPECT_EQ(ui->safeInsetPercent(), 10) << "clamped";
    ui->SetScreenSize(720, 1280);
    EXPECT_EQ(canvas->pixelRect().y, 128) << "in portrait the inset is top and bottom";
    EXPECT_EQ(canvas->pixelRect().height, 1280 - 256);
}

TEST_F(DeviceControls, AGroupHiddenFromTheMouseStillTakesAFinger) {
    int clicks = 0;
    GameObject* go = MakeButton("Punch", canvas->transform(), {0.5f, 0.5f}, {}, {120, 120}, &clicks)->gameObject();
    auto* group = go->AddComponent<CanvasGroup>();
    group->fingersOnly = true;
    const Vector2 at = UISystem::CentreOf(go);
    EXPECT_EQ(ui->RaycastTopmost(at, true), nullptr) << "the mouse passes through";
    in->Inject(InputEvent::MouseButton(0, true, at));
    StepFrames(1);
    in->Inject(InputEvent::MouseButton(0, false, at));
    StepFrames(1);
    EXPECT_EQ(clicks, 0);
    ui->ClickAt(at);
    StepFrames(2);
    EXPECT_EQ(clicks, 1);
}

// The mouse comes from far away (the middle of the screen, where play left it) and clicks at
// once: in the frame it arrives, or the next.
TEST_F(DeviceControls, AMouseClickLandsAtOnceWhereverThePointerCameFrom) {
    int clicks = 0;
    Button* b = MakeButton("Resume", canvas->transform(), {1, 1}, {-120, -60}, {200, 64}, &clicks);
    const Vector2 at = UISystem::CentreOf(b->gameObject());
    struct Case {
        const char* what;
        bool moveFirst;
        int framesBetween;
    };
    const Case cases[] = {
        {"moved and clicked in one frame", true, 0},
        {"moved, clicked the next frame", true, 1},
        {"clicked with no move seen (the pointer warped)", false, 0},
    };
    int want = 0;
    for (const Case& c : cases) {
        in->Inject(InputEvent::MouseMove({640, 360}, {}));
        StepFrames(3);
        if (c.moveFirst) in->Inject(InputEvent::MouseMove(at, at - Vector2{640, 360}));
        StepFrames(c.framesBetween);
        in->Inject(InputEvent::MouseButton(0, true, at));
        StepFrames(1);
        in->Inject(InputEvent::MouseButton(0, false, at));
        StepFrames(1);
        EXPECT_EQ(clicks, ++want) << c.what;
        // A quick click, down and up between two frames, counts as well.
        in->Inject(InputEvent::MouseMove({640, 360}, {}));
        StepFrames(2);
        in->Inject(InputEvent::MouseMove(at, at - Vector2{640, 360}));
        in->Inject(InputEvent::MouseButton(0, true, at));
        in->Inject(InputEvent::MouseButton(0, false, at));
        StepFrames(2);
        EXPECT_EQ(clicks, ++want) << c.what << ", then a quick click";
    }
}

}  // namespace

}  // namespace nh::testing
