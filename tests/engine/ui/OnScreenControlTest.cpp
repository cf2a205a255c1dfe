/*
 * Plays synthetic fingers and mouse events against the on-screen joystick, button and touch pad,
 * then checks what game code reads through the input classes. Each test builds its controls on the
 * fixture's canvas, queues pointer events and steps frames, because a press or move takes effect
 * only when a frame runs. The last test turns to the layout of a control: how it is stored in
 * PlayerPrefs, picked up by a new object, reset and kept within range.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/TouchPad.hpp"
#include "engine/ui/VirtualButton.hpp"
#include "engine/ui/VirtualJoystick.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh {
namespace {

using testing::UiFixture;

class Controls : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The first finger would also press mouse button 0, which "FireBullet" is bound to.
        engine().System<InputSystem>().settings.simulateMouseWithTouches = false;
        canvas = MakeCanvas();
    }
    // Builds a stick whose zone spans 0 to 600 on both axes, so its centre is at (300, 300). With
    // `floating` off the base stays there, which lets a test measure thumb offsets from a known
    // point.
    VirtualJoystick* MakeStick(float deadZone) {
        GameObject* zone = MakeImage("Zone", canvas->transform(), {0, 0}, {300, 300}, {600, 600});
        auto* stick = zone->AddComponent<VirtualJoystick>();
        stick->radius = 100;
        stick->deadZone = deadZone;
        stick->floating = false;
        GameObject* base = MakeImage("Base", zone->transform(), {0.5f, 0.5f}, {}, {200, 200});
        base->GetComponent<Image>()->raycastTarget = false;
        stick->background = RectTransform::Of(base);
        return stick;
    }
    Canvas* canvas = nullptr;
};

TEST_F(Controls, JoystickOutputFollowsTheThumbWithADeadZone) {
    VirtualJoystick* stick = MakeStick(0.2f);
    const Vector2 c{300, 300};  // the fixed base's centre
    struct Case {
        Vector2 offset;
        float x, y;
    };
    // One press serves all the cases: each moves the same held finger to an offset from the
    // centre, not from the case before.
    ui->PointerDown(0, c);
    StepFrames(1);
    // With radius 100 and dead zone 0.2, a thumb 60 away is at 0.6, and (0.6 - 0.2) / (1 - 0.2)
    // gives 0.5, so output grows from 0 at the dead zone's edge. An offset of 20 lies on that edge
    // and reads 0. At 300 the length is capped at 1; (60, 80) is exactly 100 long, so its
    // direction comes out whole.
    for (Case k : {Case{{10, 0}, 0, 0}, Case{{0, 20}, 0, 0}, Case{{60, 0}, 0.5f, 0}, Case{{0, -100}, 0, -1},
                   Case{{-300, 0}, -1, 0}, Case{{60, 80}, 0.6f, 0.8f}}) {
        ui->PointerMove(0, c + k.offset);
        StepFrames(1);
        EXPECT_NEAR(VirtualInput::GetAxis("HorizontalJoystick"), k.x, 1e-3) << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(VirtualInput::GetAxis("VerticalJoystick"), k.y, 1e-3) << k.offset.x << "," << k.offset.y;
    }
    // Hiding the stick while held lets go of its axes.
    stick->gameObject()->SetActive(false);
    // No frame is stepped before this, so the release has to happen as the object is hidden.
    EXPECT_EQ(VirtualInput::GetAxis("HorizontalJoystick"), 0);
    EXPECT_FALSE(stick->held());
}

TEST_F(Controls, VirtualButtonFeedsTheNamedButtonAndForceUpReleasesIt) {
    GameObject* go = MakeImage("Fire", canvas->transform(), {1, 0}, {-100, 100}, {120, 120});
    auto* fire = go->AddComponent<VirtualButton>();
    fire->buttonName = "FireBullet";
    GameObject* rise = MakeImage("Rise", canvas->transform(), {1, 0}, {-300, 100}, {120, 120});
    auto* up = rise->AddComponent<VirtualButton>();
    up->axisName = "Up/Down";

    ui->PointerDown(0, UISystem::CentreOf(go));
    ui->PointerDown(1, UISystem::CentreOf(rise));
    StepFrames(1);
    EXPECT_FALSE(VirtualInput::GetButton("FireBullet")) << "a press counts from the next frame start";
    // The axis already answers after the first frame, one frame ahead of the button.
    EXPECT_EQ(VirtualInput::GetAxis("Up/Down"), 1);
    StepFrames(1);
    EXPECT_TRUE(VirtualInput::GetButton("FireBullet"));
    EXPECT_TRUE(VirtualInput::GetButtonDown("FireBullet"));
    EXPECT_EQ(go->GetComponent<Image>()->tint(), fire->pressedTint);
    // Finger 0 is still down here, so the button has to stay up although its control is pressed;
    // it takes a release and a new press to hold it again.
    VirtualInput::ForceButtonUp("FireBullet");
    EXPECT_FALSE(VirtualInput::GetButton("FireBullet"));
    StepFrames(2);
    EXPECT_FALSE(VirtualInput::GetButton("FireBullet")) << "stays up while the same finger holds on";
    ui->PointerUp(0, UISystem::CentreOf(go));
    ui->PointerUp(1, UISystem::CentreOf(rise));
    StepFrames(1);
    EXPECT_EQ(VirtualInput::GetAxis("Up/Down"), 0);
    ui->PointerDown(0, UISystem::CentreOf(go));
    StepFrames(2);
    EXPECT_TRUE(VirtualInput::GetButton("FireBullet")) << "a new press holds again";
    go->SetActive(false);
    StepFrames(1);
    EXPECT_FALSE(VirtualInput::GetButton("FireBullet")) << "hidden while held: let go";
}

TEST_F(Controls, TouchPadTurnsDragIntoCameraAxes) {
    GameObject* go = MakeImage("Look", canvas->transform(), {1, 0.5f}, {-320, 0}, {640, 720});
    go->GetComponent<Image>()->color = Color::clear();
    auto* pad = go->AddComponent<TouchPad>();
    pad->sensitivity = 0.5f;
    Vector2 at = UISystem::CentreOf(go);
    ui->PointerDown(0, at);
    StepFrames(1);
    ui->PointerMove(0, at + Vector2{10, -4});
    StepFrames(1);
    // Each axis is the frame's movement times the sensitivity: 10 * 0.5 = 5 and -4 * 0.5 = -2.
    // Unlike a stick's position it does not last, so a frame without a move reads 0.
    EXPECT_NEAR(VirtualInput::GetAxis("Camera X"), 5, 1e-4);
    EXPECT_NEAR(VirtualInput::GetAxis("Camera Y"), -2, 1e-4);
    StepFrames(1);
    EXPECT_EQ(VirtualInput::GetAxis("Camera X"), 0) << "a resting finger turns nothing";
    ui->PointerUp(0, at);
    StepFrames(1);
    EXPECT_FALSE(pad->held());
}

// The look area covers half the screen: for fingers only, the mouse goes through it to the game
// (its left button fires, its motion looks, the pad itself is not pressed); over a plain control
// the press stays the UI's.
TEST_F(Controls, AFingersOnlyPadLetsTheMouseFireAndLookThroughIt) {
    GameObject* go = MakeImage("Look", canvas->transform(), {1, 0.5f}, {-320, 0}, {640, 720});
    go->GetComponent<Image>()->color = Color::clear();
    auto* pad = go->AddComponent<TouchPad>();
    const Vector2 at = UISystem::CentreOf(go);
    // The two rounds expect opposite results: either the game gets the press and the motion, or
    // the pad is held.
    for (bool fingersOnly : {true, false}) {
        SCOPED_TRACE(fingersOnly ? "fingers only" : "plain");
        pad->fingersOnly = fingersOnly;
        Inject(InputEvent::MouseButton(0, true, at));
        StepFrames(1);
        EXPECT_EQ(VirtualInput::GetButton("FireBullet"), fingersOnly);
        EXPECT_EQ(pad->held(), !fingersOnly);
        Inject(InputEvent::MouseMove(at + Vector2{30, 0}, {30, 0}));
        StepFrames(1);
        EXPECT_EQ(Input::GetAxis("Mouse X") != 0, fingersOnly);
        Inject(InputEvent::MouseButton(0, false, at + Vector2{30, 0}));
        StepFrames(2);
    }
    pad->fingersOnly = true;
    ui->PointerDown(0, at);
    StepFrames(1);
    EXPECT_TRUE(pad->held()) << "a finger still works the pad";
    ui->PointerUp(0, at);
    StepFrames(1);
}

TEST_F(Controls, LayoutIsKeptInTheStoreAndCanBeReset) {
    VirtualJoystick* stick = MakeStick(0.1f);
    stick->controlName = "joystick";
    StepFrames(1);
    // Taken before any change; a different object must come back to it after ResetLayout.
    OnScreenControlLayout original = stick->layout();
    EXPECT_EQ(original.position, (Vector2{300, 300}));
    EXPECT_EQ(original.size, 600);

    stick->ApplyLayout({{400, 250}, 300, 0.5f});
    ui->SaveSettings();
    // Values are stored as integers under the control's name, the opacity in percent, so 0.5
    // becomes 50.
    EXPECT_EQ(PlayerPrefs::GetInt("nh.ui.joystick.x"), 400);
    EXPECT_EQ(PlayerPrefs::GetInt("nh.ui.joystick.size"), 300);
    EXPECT_EQ(PlayerPrefs::GetInt("nh.ui.joystick.opacity"), 50);
    EXPECT_FLOAT_EQ(RectTransform::Of(stick->gameObject())->sizeDelta.y, 300);

    // A fresh scene picks the stored layout up on its first frame.
    Destroy(stick->gameObject());
    StepFrames(1);
    VirtualJoystick* again = MakeStick(0.1f);
    // The name selects the stored keys, so it must be set before the first frame loads the layout.
    again->controlName = "joystick";
    StepFrames(1);
    EXPECT_EQ(again->layout(), (OnScreenControlLayout{{400, 250}, 300, 0.5f}));
    EXPECT_FLOAT_EQ(CanvasGroup::Of(again->gameObject()).alpha, 0.5f);
    again->ResetLayout();
    EXPECT_EQ(again->layout(), original);
    EXPECT_FALSE(PlayerPrefs::HasKey("nh.ui.joystick.x"));
    // A nonsense size from a damaged store is kept sane.
    PlayerPrefs::SetInt("nh.ui.joystick.x", 1);
    PlayerPrefs::SetInt("nh.ui.joystick.size", -40);
    PlayerPrefs::SetInt("nh.ui.joystick.opacity", 900);
    // An opacity of 900 percent would be 9 and is capped at 1, and the size of -40 is raised to at
    // least 1. The load still returns true: bad numbers are corrected, not rejected.
    EXPECT_TRUE(again->LoadLayout());
    EXPECT_GE(again->layout().size, 1);
    EXPECT_EQ(again->layout().opacity, 1);
}

}  // namespace
}  // namespace nh
