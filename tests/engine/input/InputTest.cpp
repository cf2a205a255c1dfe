/*
 * Feeds input events to the engine frame by frame and checks what the static Input calls report
 * for keys, mouse, pads and fingers. Events are queued, by Inject or from SDL by FeedSdlEvent, and
 * take effect when the next frame is stepped; reads then answer for that frame. Order within a
 * batch matters, since a pad has to be added before its events count. Other tests cover reads from
 * FixedUpdate, whose steps do not line up with frames, and replaying recorded events to the same
 * states.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputSdl.hpp"
#include "tests/engine/input/InputTestSupport.hpp"

#include <SDL.h>

namespace nh::testing {
namespace {

using E = InputEvent;

class InputTest : public InputFixture {};

// down and up are true only in the frame of the change; a quick tap sets both while held is false.
struct Edges {
    bool held, down, up;
};
Edges KeyEdges(KeyCode k) { return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)}; }
Edges MouseEdges(int b) {
    return {Input::GetMouseButton(b), Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b)};
}
// The moment is named in the failure message, since one test checks several frames in a row.
void ExpectEdges(Edges got, Edges want, const char* when) {
    EXPECT_EQ(got.held, want.held) << when;
    EXPECT_EQ(got.down, want.down) << when;
    EXPECT_EQ(got.up, want.up) << when;
}

TEST_F(InputTest, KeyEdgesHoldForExactlyTheFrameTheyHappenIn) {
    for (KeyCode k :
         {KeyCode::W, KeyCode::Home, KeyCode::Keypad4, KeyCode::Keypad6, KeyCode::F11, KeyCode::Space}) {
        Frame({E::Key(k, true)});
        ExpectEdges(KeyEdges(k), {true, true, false}, "frame of the press");
        Frame();
        ExpectEdges(KeyEdges(k), {true, false, false}, "held on");
        Frame({E::Key(k, false)});
        ExpectEdges(KeyEdges(k), {false, false, true}, "frame of the release");
        // No event arrives here: the up edge has to vanish by itself after one frame.
        Frame();
        ExpectEdges(KeyEdges(k), {false, false, false}, "after");
    }
}

TEST_F(InputTest, ATapBetweenTwoFramesGivesOneDownAndOneUp) {
    Frame({E::Key(KeyCode::C, true), E::Key(KeyCode::C, false)});
    // held is the state after the frame's last event, while both edges are remembered from along
    // the way.
    ExpectEdges(KeyEdges(KeyCode::C), {false, true, true}, "tap frame");
    Frame();
    ExpectEdges(KeyEdges(KeyCode::C), {false, false, false}, "next frame");

    Frame({E::MouseButton(1, true, {5, 5}), E::MouseButton(1, false, {5, 5})});
    ExpectEdges(MouseEdges(1), {false, true, true}, "mouse tap");
    // A repeated key-down (auto-repeat) is not a second press.
    Frame({E::Key(KeyCode::J, true)});
    Frame({E::Key(KeyCode::J, true)});
    ExpectEdges(KeyEdges(KeyCode::J), {true, false, false}, "repeat");
}

TEST_F(InputTest, MouseMotionFeedsPositionDeltaAndTheMouseAxes) {
    // Position comes from the last move, the delta from the sum: 4 + 10 = 14 and -2 + 10 = 8. The
    // axes read a tenth of that, 1.4 and 0.8.
    Frame({E::MouseMove({100, 50}, {4, -2}), E::MouseMove({110, 60}, {10, 10})});
    EXPECT_EQ(Input::mousePosition(), Vector2(110, 60));
    EXPECT_EQ(Input::mouseDelta(), Vector2(14, 8));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.4f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.8f);
    // Without motion the position stays, but the delta falls back to 0.
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(110, 60));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, KeyboardAxisEasesInSnapsThroughZeroAndRawDoesNot) {
    Frame({E::Key(KeyCode::D, true)});
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    // One frame of easing at 3 units a second.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3 * frameTime, 1e-5);
    StepFrames(30);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    // Pressing the other way starts from 0, not from +1.
    Frame({E::Key(KeyCode::D, false), E::Key(KeyCode::LeftArrow, true)});
    // Were the old +1 the starting point, this would read 1 - 3 * frameTime.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3 * frameTime, 1e-5);
    Frame({E::Key(KeyCode::LeftArrow, false)});
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    // Letting go is eased as well, so it takes some frames to come to rest at exactly 0.
    StepFrames(30);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(InputTest, FireAxesReadExactlyOneFromEachDevice) {
    Frame({E::Key(KeyCode::LeftControl, true)});
    // Already 1 in the frame of the press: unlike Horizontal, this axis is not eased.
    EXPECT_EQ(Input::GetAxis("Fire1"), 1);
    Frame({E::Key(KeyCode::LeftControl, false), E::MouseButton(0, true, {1, 1})});
    EXPECT_EQ(Input::GetAxis("Fire1"), 1);
    Frame({E::MouseButton(0, false, {1, 1}), E::GamepadAdded(7),
           E::PadAxis(7, GamepadAxis::RightTrigger, 0.8f)});
    // A trigger at 0.8 still reads as a full 1. The pad is added ahead of its axis event in the
    // same batch, or that event would be ignored.
    EXPECT_EQ(Input::GetAxis("Fire1"), 1);
    EXPECT_EQ(Input::GetAxis("Fire2"), 0);
    Frame({E::MouseButton(1, true, {1, 1})});
    EXPECT_EQ(Input::GetAxis("Fire2"), 1);
}

TEST_F(InputTest, GamepadStickHasARadialDeadZoneAndHotPlugging) {
    struct Case {
        float x, y, wantX;
    };
    Frame({E::GamepadAdded(3)});
    ASSERT_EQ(Input::gamepadCount(), 1);
    // Stick lengths up to 0.2 count as 0 and the rest is stretched over the full range: (0.6 -
    // 0.2) / (1 - 0.2) = 0.5. The last case has a length of about 0.18, so it lies inside the
    // zone.
    for (Case c : std::vector<Case>{
             {0.1f, 0, 0}, {0.2f, 0, 0}, {0.6f, 0, 0.5f}, {1, 0, 1}, {-1, 0, -1}, {0.13f, 0.13f, 0}}) {
        Frame({E::PadAxis(3, GamepadAxis::LeftX, c.x), E::PadAxis(3, GamepadAxis::LeftY, c.y)});
        EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftX), c.wantX, 1e-5) << c.x << "," << c.y;
        // The stick is not eased like keys.
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.wantX, 1e-5) << c.x << "," << c.y;
    }
    Frame({E::PadButton(3, GamepadButton::A, true)});
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetButton("Jump"));
    // Unplugging acts as letting go: the stick falls to 0, and the button that was held gives an
    // up edge.
    Frame({E::GamepadRemoved(3)});
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    // Events of a pad that is gone change nothing.
    Frame({E::PadAxis(3, GamepadAxis::LeftX, 1)});
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(InputTest, FingersAreTrackedById) {
    // Off, so that these fingers do not press and move the mouse as well.
    Input::settings().simulateMouseWithTouches = false;
    Frame({E::TouchBegan(900, {10, 10}), E::TouchBegan(901, {200, 20})});
    ASSERT_EQ(Input::touchCount(), 2);
    // Fingers get small numbers counted from 0, not the device's ids 900 and 901.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    Frame({E::TouchMoved(901, {210, 25}), E::TouchMoved(901, {220, 30})});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // Both moves of the frame add up: 200 to 220 and 20 to 30.
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(20, 10));
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(220, 30));

    // The first finger lifts; the second keeps its number; a new finger takes the free one.
    Frame({E::TouchEnded(900, {10, 10})});
    // A lifted finger stays listed for this frame so that Ended can be read; its number is free
    // from the next one.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame({E::TouchBegan(902, {50, 50})});
    ASSERT_EQ(Input::touchCount(), 2);
    // The surviving finger moves up to index 0 but keeps fingerId 1, and the new one sits at index
    // 1 with fingerId 0. Follow a finger by its fingerId, not by its index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(220, 30));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);

    // A finger lifted in the frame it landed is seen landing, then lifting.
    Frame({E::TouchBegan(903, {5, 5}), E::TouchEnded(903, {5, 5})});
    ASSERT_EQ(Input::touchCount(), 3);
    // A touch shows one phase per frame, so the lift is held back to the next one. Numbers 0 and 1
    // are in use, hence finger 2.
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(2).fingerId, 2);
    Frame();
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Ended);
    // Fingers still down end as Canceled rather than Ended, and are gone a frame later.
    Frame({E::ReleaseAll()});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchAndMouseStandInForEachOther) {
    // A finger drives the mouse...
    Frame({E::TouchBegan(5, {30, 40})});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(30, 40));
    Frame({E::TouchMoved(5, {40, 40})});
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    Frame({E::TouchEnded(5, {40, 40})});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // ...and, mouse button 0 held, the mouse is one more finger.
    Frame({E::MouseButton(0, true, {300, 200})});
    // A second frame is needed, as a touch shows Began in the frame it starts and Moved only after
    // that.
    Frame({E::MouseMove({310, 190}, {10, -10})});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
    Frame({E::MouseButton(0, false, {310, 190})});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    Input::settings().mouseActsAsTouch = false;
    // Lets the touch that ended above leave the list before the new press.
    Frame();
    Frame({E::MouseButton(0, true, {300, 200})});
    EXPECT_EQ(Input::touchCount(), 0);
}

// Counts, each physics step, the presses of C it sees, like a camera switch read in FixedUpdate.
class PressCounter : public Behaviour {
public:
    int presses = 0;
    void FixedUpdate() override { presses += Input::GetKeyDown(KeyCode::C); }
};

TEST_F(InputTest, APressReadInFixedUpdateIsSeenByExactlyOneStep) {
    auto* counter = Make("Camera")->AddComponent<PressCounter>();
    // 0.015 s frames against 0.02 s steps: some frames run no step at all.
    frameTime = 0.015f;
    int pressed = 0;
    // Four frames make 0.06 s, three steps, so about one frame in four runs none. Presses fall on
    // frames 0, 4, ... 36, ten in all.
    for (int frame = 0; frame < 40; ++frame) {
        if (frame % 4 == 0) {
            input().Inject(E::Key(KeyCode::C, true));
            // Down and up share a frame, so when that frame runs no step the press has to be kept
            // for the next step.
            input().Inject(E::Key(KeyCode::C, false));
            ++pressed;
        }
        StepFrames(1);
    }
    // 0.045 s more is at least two steps, so a press still waiting gets counted.
    StepFrames(3);
    EXPECT_EQ(counter->presses, pressed);

    // Frames longer than a step run two steps; the press still counts once.
    counter->presses = 0;
    frameTime = 0.045f;
    Frame({E::Key(KeyCode::C, true)});
    Frame();
    EXPECT_EQ(counter->presses, 1);
}

TEST_F(InputTest, RecordedEventsReplayToTheSameStates) {
    // One inner list per frame; the empty one checks that a frame without events replays too.
    const std::vector<std::vector<InputEvent>> script = {
        {E::Key(KeyCode::W, true), E::MouseMove({10, 10}, {1, 1})},
        {E::TouchBegan(1, {5, 5}), E::GamepadAdded(2), E::PadAxis(2, GamepadAxis::LeftY, 0.7f)},
        {},
        {E::TouchMoved(1, {8, 9}), E::Key(KeyCode::W, false), E::MouseButton(0, true, {10, 10})},
        {E::TouchEnded(1, {8, 9}), E::PadButton(2, GamepadButton::B, true), E::MouseWheel({0, 1})},
    };
    std::vector<std::vector<InputEvent>> recorded;
    std::vector<InputState> states;
    std::vector<float> vertical;
    for (auto& events : script) {
        for (auto& e : events) input().Inject(e);
        StepFrames(1);
        // Keeps what the frame reports as its events, not the script, so the replay depends on
        // frameEvents alone.
        recorded.push_back(input().frameEvents());
        states.push_back(input().state());
        vertical.push_back(Input::GetAxis("Vertical"));
    }
    // Restarts the fixture in mid-test; the framework's own TearDown later closes this second run.
    // The recordings are locals, so they outlive the restart.
    TearDown();
    SetUp();
    for (size_t f = 0; f < recorded.size(); ++f) {
        for (auto& e : recorded[f]) input().Inject(e);
        StepFrames(1);
        EXPECT_TRUE(input().state() == states[f]) << "frame " << f;
        // Compared exactly, without a tolerance: the same events over the same frame times must
        // give the same floats.
        EXPECT_EQ(Input::GetAxis("Vertical"), vertical[f]) << "frame " << f;
    }
}

TEST_F(InputTest, SdlEventsArriveAsKeysMouseAndFingers) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_KP_6;
    FeedSdlEvent(e);
    e.key.repeat = 1;  // auto-repeat is dropped
    e.key.keysym.scancode = SDL_SCANCODE_L;
    FeedSdlEvent(e);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch: the finger itself counts
    m.button.button = SDL_BUTTON_LEFT;
    FeedSdlEvent(m);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 77;
    // SDL gives finger positions normalized to 0..1, not in pixels.
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.75f;
    FeedSdlEvent(f);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Keypad6));
    EXPECT_FALSE(Input::GetKey(KeyCode::L));
    ASSERT_EQ(Input::touchCount(), 1);  // the finger only, not a mouse copy as well
    // These are the Keypad6 press and the finger; the repeat and the mouse copy leave no event.
    EXPECT_EQ(input().frameEvents().size(), 2u);

    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    FeedSdlEvent(w);
    StepFrames(1);
    // No key-up event was fed: losing the focus releases held keys, which would otherwise stay
    // down if the release went to another window.
    EXPECT_FALSE(Input::GetKey(KeyCode::Keypad6));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Keypad6));
}

TEST_F(InputTest, OutOfRangeReadsAreHarmless) {
    Log::Capture log;
    EXPECT_FALSE(Input::GetMouseButton(9));
    EXPECT_FALSE(Input::GetKey(KeyCode(999)));
    // An index past the end gives a touch whose fingerId 0 looks like a real finger's, so
    // touchCount has to be checked first.
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
    EXPECT_EQ(Input::GetAxis("No Such Axis"), 0);
    EXPECT_EQ(Input::GetAxis("No Such Axis"), 0);
    // Read twice but logged once, so a misspelt name read every frame does not flood the log.
    EXPECT_EQ(log.Count("No Such Axis"), 1);
    // An unknown key, a mouse button out of range and a pad that was never added: none may
    // register as pressed.
    Frame(
        {E::Key(KeyCode(999), true), E::MouseButton(7, true, {0, 0}), E::PadAxis(1, GamepadAxis::LeftX, 1)});
    EXPECT_FALSE(Input::anyKey());
}

}  // namespace
}  // namespace nh::testing
