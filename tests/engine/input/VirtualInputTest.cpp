/*
 * Checks that keys, mouse, touches, gamepad and on-screen controls merge into one state per button
 * or axis name. Device events go in through Frame(), which injects them and steps one frame;
 * on-screen controls call VirtualInput directly between frames. Presses and releases become
 * visible when the next frame runs, so most checks follow a Frame(), while a forced release and a
 * zeroed axis are read back at once. The down and up edges last a single frame, so an extra
 * Frame() between steps changes what is seen. Except where a test remaps them, names such as
 * "Punch" rely on the bindings the engine starts with.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/input/VirtualInput.hpp"
#include "tests/engine/input/InputTestSupport.hpp"

namespace nh::testing {
namespace {

using E = InputEvent;
using VI = VirtualInput;

class VirtualInputTest : public InputFixture {
protected:
    // Checks the three states together because they are independent: a tap inside one frame gives
    // down and up with held false. The name and the label go into the failure text, as many calls
    // share these three lines.
    void ExpectButton(const char* name, bool held, bool down, bool up, const char* when) {
        EXPECT_EQ(VI::GetButton(name), held) << name << ": " << when;
        EXPECT_EQ(VI::GetButtonDown(name), down) << name << ": " << when;
        EXPECT_EQ(VI::GetButtonUp(name), up) << name << ": " << when;
    }
};

TEST_F(VirtualInputTest, OnScreenButtonEdgesComeAtTheNextFrameAndATapCountsOnce) {
    // The call comes between two frames, so the press is only pending and all three states still
    // read false.
    VI::SetButtonDown("Punch");
    ExpectButton("Punch", false, false, false, "before the frame starts");
    Frame();
    ExpectButton("Punch", true, true, false, "pressed");
    Frame();
    ExpectButton("Punch", true, false, false, "held");
    VI::SetButtonUp("Punch");
    Frame();
    ExpectButton("Punch", false, false, true, "released");
    Frame();
    ExpectButton("Punch", false, false, false, "after");

    // Press and release both fall before the frame, so the button ends up not held. Both edges
    // must still be reported, or a quick tap would be lost.
    VI::SetButtonDown("Kick");
    VI::SetButtonUp("Kick");
    Frame();
    ExpectButton("Kick", false, true, true, "tapped within one frame");
    Frame();
    ExpectButton("Kick", false, false, false, "after the tap");
}

TEST_F(VirtualInputTest, AKeyAndAnOnScreenButtonFeedOneNamedButton) {
    Frame({E::Key(KeyCode::Q, true)});
    ExpectButton("Punch", true, true, false, "key pressed");
    // A second source joining a button that is already held is no new press, so down stays false.
    VI::SetButtonDown("Punch");
    Frame();
    ExpectButton("Punch", true, false, false, "on-screen press while the key is held");
    // The up edge belongs to the last source that lets go. Here the on-screen press still holds
    // the name, so nothing is reported yet.
    Frame({E::Key(KeyCode::Q, false)});
    ExpectButton("Punch", true, false, false, "key let go, on-screen still held");
    VI::SetButtonUp("Punch");
    Frame();
    ExpectButton("Punch", false, false, true, "both let go");

    // The gamepad feeds the same name.
    Frame({E::GamepadAdded(1), E::PadButton(1, GamepadButton::X, true)});
    // The pad was added in the same batch as its press, so a device can be used in the frame it
    // appears.
    ExpectButton("Punch", true, true, false, "pad button");
}

TEST_F(VirtualInputTest, ForceUpReleasesAHeldButtonWhoeverHoldsIt) {
    // Held by a key.
    Frame({E::MouseButton(0, true, {1, 1})});
    // Fatal on failure: the checks below mean nothing unless the mouse holds the button first.
    ASSERT_TRUE(VI::GetButton("FireBullet"));
    VI::ForceButtonUp("FireBullet");
    EXPECT_FALSE(VI::GetButton("FireBullet")) << "up at once";
    Frame();
    ExpectButton("FireBullet", false, false, true, "frame after the force");
    Frame();
    // The force outlasts its own frame. The mouse has to go up and come down again before it can
    // press this button.
    ExpectButton("FireBullet", false, false, false, "the mouse is still down but the button stays up");
    Frame({E::MouseButton(0, false, {1, 1})});
    ExpectButton("FireBullet", false, false, false, "letting go reports nothing more");
    Frame({E::MouseButton(0, true, {1, 1})});
    ExpectButton("FireBullet", true, true, false, "a new press counts");

    // Held by an on-screen control, forced up every frame: went-up is reported once.
    Frame({E::MouseButton(0, false, {1, 1})});
    VI::SetButtonDown("FireBullet");
    Frame();
    // Each GetButtonUp adds 0 or 1. Only the first of the four forces finds the button held, so
    // the sum over the four frames is 1.
    int ups = 0;
    for (int i = 0; i < 4; ++i) {
        VI::ForceButtonUp("FireBullet");
        Frame();
        ups += VI::GetButtonUp("FireBullet");
        EXPECT_FALSE(VI::GetButton("FireBullet"));
    }
    EXPECT_EQ(ups, 1);
}

TEST_F(VirtualInputTest, GamepadStickFeedsNamedAxesAndButtonsPastTheDeadZone) {
    // Raw stick position, then the expected axis value. Travel past the dead zone is rescaled to
    // the full range: with a dead zone of 0.2, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 and -0.9 gives
    // -0.875, while -0.2 sits on the edge and gives 0.
    struct Case {
        float x, axis;
        bool steerRight, steerLeft;
    };
    Frame({E::GamepadAdded(4)});
    for (Case c : {Case{0.15f, 0, false, false}, Case{0.6f, 0.5f, true, false}, Case{1, 1, true, false},
                   Case{-0.9f, -0.875f, false, true}, Case{-0.2f, 0, false, false}}) {
        Frame({E::PadAxis(4, GamepadAxis::LeftX, c.x)});
        EXPECT_NEAR(VI::GetAxis("HorizontalJoystick"), c.axis, 1e-5) << c.x;
        EXPECT_NEAR(VI::GetAxis("Horizontal"), c.axis, 1e-5) << c.x;
        EXPECT_EQ(VI::GetButton("SteerRight"), c.steerRight) << c.x;
        EXPECT_EQ(VI::GetButton("SteerLeft"), c.steerLeft) << c.x;
    }
    // The setting is picked up while running: 0.45 would pass the earlier dead zone but lies
    // inside this one.
    Input::settings().gamepadDeadZone = 0.5f;
    Frame({E::PadAxis(4, GamepadAxis::LeftX, 0.45f)});
    EXPECT_EQ(VI::GetAxis("HorizontalJoystick"), 0);
}

TEST_F(VirtualInputTest, OnScreenAxesPersistKeyFedAxesReturnToZero) {
    // Set once and read two frames later: an on-screen axis keeps its value until something
    // changes it.
    VI::SetAxisValue("VerticalJoystick", 0.4f);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(VI::GetAxis("VerticalJoystick"), 0.4f);
    // The source of largest magnitude wins, and the key's share ends with the key.
    Frame({E::Key(KeyCode::S, true)});
    EXPECT_FLOAT_EQ(VI::GetAxis("VerticalJoystick"), -1);
    Frame({E::Key(KeyCode::S, false)});
    EXPECT_FLOAT_EQ(VI::GetAxis("VerticalJoystick"), 0.4f);
    // Takes effect without a frame, unlike the key-fed changes above.
    VI::SetAxisZero("VerticalJoystick");
    EXPECT_EQ(VI::GetAxis("VerticalJoystick"), 0);

    Frame({E::Key(KeyCode::Space, true)});
    EXPECT_EQ(VI::GetAxis("Up/Down"), 1);
    // Both events land in one frame, so the axis goes from 1 straight to -1 without a frame at 0.
    Frame({E::Key(KeyCode::Space, false), E::Key(KeyCode::LeftShift, true)});
    EXPECT_EQ(VI::GetAxis("Up/Down"), -1);
    Frame({E::Key(KeyCode::LeftShift, false)});
    EXPECT_EQ(VI::GetAxis("Up/Down"), 0);
    // Losing focus lets go of on-screen state too: its touches are gone.
    VI::SetAxisValue("Camera Y", 3);
    VI::SetButtonDown("Jump");
    Frame();
    Frame({E::ReleaseAll()});
    EXPECT_EQ(VI::GetAxis("Camera Y"), 0);
    EXPECT_FALSE(VI::GetButton("Jump"));
}

TEST_F(VirtualInputTest, UnknownNamesReadAsNothingAndAreLoggedOnce) {
    // Must exist before the first lookup, as it has to catch the one message. The four calls below
    // use different functions, yet the name is logged once.
    Log::Capture log;
    EXPECT_FALSE(VI::GetButton("Teleport"));
    EXPECT_FALSE(VI::GetButtonDown("Teleport"));
    EXPECT_EQ(VI::GetAxis("Teleport"), 0);
    VI::ForceButtonUp("Teleport");
    EXPECT_EQ(log.Count("Teleport"), 1);
    // A name an on-screen control sets is known from then on.
    VI::SetButtonDown("Teleport");
    Frame();
    EXPECT_TRUE(VI::GetButtonDown("Teleport"));
    EXPECT_TRUE(VI::Exists("Teleport"));
}

TEST_F(VirtualInputTest, RemappedBindingsTakeEffect) {
    // Works on a copy and hands it back. SetSources replaces the whole list, so Q no longer feeds
    // "Punch" and only P does.
    InputBindings b = VI::bindings();
    b.SetSources("Punch", {BindingSource::Key(KeyCode::P)});
    VI::SetBindings(b);
    Frame({E::Key(KeyCode::Q, true)});
    EXPECT_FALSE(VI::GetButton("Punch"));
    // Q is still down here. That P gives a fresh down edge shows that Q holds nothing.
    Frame({E::Key(KeyCode::P, true)});
    EXPECT_TRUE(VI::GetButtonDown("Punch"));
}

}  // namespace
}  // namespace nh::testing

namespace nh {
namespace {

class PointerBindingTest : public testing::InputFixture {};

TEST_F(PointerBindingTest, PointersOnOnScreenControlsFeedNoMouseBinding) {
    // Stands in for the UI: everything left of x = 200 counts as covered by a control.
    input().pointerOverUI = [](Vector2 p, bool) { return p.x < 200; };
    // A thumb on the joystick is the UI's: it neither fires nor looks.
    Frame({InputEvent::TouchBegan(7, {100, 100})});
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(VirtualInput::GetButton("FireBullet"));
    // Finger 7 stays left of 200 while it moves, so its 60 units of travel must reach neither
    // axis.
    Frame({InputEvent::TouchMoved(7, {160, 100})});
    EXPECT_EQ(VirtualInput::GetAxis("Camera X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    // A second finger on open screen still drags the view.
    Frame({InputEvent::TouchBegan(8, {600, 100})});
    // Finger 7 is still down on the control, so this also shows that one claimed pointer does not
    // block another.
    Frame({InputEvent::TouchMoved(8, {640, 100})});
    EXPECT_GT(Input::GetAxis("Mouse X"), 0.0f);
    Frame({InputEvent::TouchEnded(7, {160, 100}), InputEvent::TouchEnded(8, {640, 100})});
    // An empty frame lets the release edges pass before the mouse part begins.
    Frame();

    // A real mouse click on a control belongs to the UI until released, release included.
    Frame({InputEvent::MouseButton(0, true, {50, 50})});
    EXPECT_FALSE(VirtualInput::GetButton("FireBullet"));
    Frame({InputEvent::MouseMove({80, 50}, {30, 0})});
    EXPECT_EQ(VirtualInput::GetAxis("Camera X"), 0.0f);
    Frame({InputEvent::MouseButton(0, false, {80, 50})});
    // The button never went down by this name, so its release must not produce an up edge either.
    EXPECT_FALSE(VirtualInput::GetButtonUp("FireBullet"));
    Frame();

    // Elsewhere the mouse fires and looks as bound.
    Frame({InputEvent::MouseButton(0, true, {500, 50})});
    EXPECT_TRUE(VirtualInput::GetButtonDown("FireBullet"));
    // Only the sign is checked, so the test does not depend on how the movement of 30 is scaled.
    Frame({InputEvent::MouseMove({530, 50}, {30, 0})});
    EXPECT_GT(VirtualInput::GetAxis("Camera X"), 0.0f);
}

}  // namespace
}  // namespace nh
