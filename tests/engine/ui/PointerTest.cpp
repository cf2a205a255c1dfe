/*
 * Checks how presses, moves and releases travel from the UI's pointer queue to buttons, triggers,
 * sliders, toggles and on-screen controls. Events are queued by pointer id and handled when a
 * frame is stepped, so the tests alternate between queueing and stepping. A press belongs to the
 * object it landed on until that pointer lifts, which is what the sliding, two-finger and
 * hidden-button cases rely on. Click counters add up within a test, so each expected count
 * includes the earlier clicks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/VirtualInput.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/VirtualButton.hpp"
#include "engine/ui/VirtualJoystick.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh {
namespace {

using testing::UiFixture;

// A fire button of the kind a vehicle gun uses: overrides the trigger's press and release.
class HoldToFire : public EventTrigger {
public:
    // `firing` shows the current state while the log keeps the sequence, so a test can tell one
    // long press from several short ones.
    void OnPointerDown(PointerEventData& e) override {
        firing = true;
        log.push_back("down " + std::to_string(e.pointerId));
    }
    void OnPointerUp(PointerEventData&) override {
        firing = false;
        log.push_back("up");
    }
    bool firing = false;
    std::vector<std::string> log;
};

class Pointers : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
    }
    Canvas* canvas = nullptr;
};

TEST_F(Pointers, PressAndReleaseReachTheHandlersAcrossFrames) {
    GameObject* go = MakeImage("Fire", canvas->transform(), {1, 0}, {-100, 100}, {120, 120});
    auto* fire = go->AddComponent<HoldToFire>();
    Vector2 at = UISystem::CentreOf(go);
    ui->PointerDown(0, at);
    StepFrames(1);
    EXPECT_TRUE(fire->firing);
    StepFrames(3);
    EXPECT_TRUE(fire->firing) << "held between frames";
    // Sliding off the button keeps the press until the finger lifts.
    ui->PointerMove(0, {10, 10});
    StepFrames(1);
    EXPECT_TRUE(fire->firing);
    ui->PointerUp(0, {10, 10});
    StepFrames(1);
    EXPECT_FALSE(fire->firing);
    // Two entries after all those frames mean that holding and sliding sent no second press. The
    // check is an ASSERT because the next line reads index 1.
    ASSERT_EQ(fire->log.size(), 2u);
    EXPECT_EQ(fire->log[1], "up");

    // Listeners added per event type on a plain trigger, from a child graphic.
    GameObject* parent = MakeImage("Area", canvas->transform(), {0.5f, 0.5f}, {}, {300, 300});
    auto* trigger = parent->AddComponent<EventTrigger>();
    std::vector<std::string> events;
    // Each listener owns a copy of its name but writes to `events` by reference, so the vector has
    // to outlive the taps.
    for (auto [type, name] : {std::pair{EventTriggerType::PointerDown, "down"}, std::pair{EventTriggerType::PointerUp, "up"},
                              std::pair{EventTriggerType::PointerClick, "click"}})
        trigger->AddListener(type, [&events, n = std::string(name)](PointerEventData&) { events.push_back(n); });
    // The icon has no handler of its own, so a press on it has to climb to the parent's trigger.
    GameObject* child = MakeImage("Icon", parent->transform(), {0.5f, 0.5f}, {}, {50, 50});
    Tap(child);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(Pointers, NonInteractableButtonIgnoresClicksAndLooksDisabled) {
    int clicks = 0;
    Button* b = MakeButton("Next", canvas->transform(), {0.5f, 0.5f}, {}, {160, 60}, &clicks);
    // Without a fade the tint reaches its target colour directly, so it can be compared exactly
    // after a tap's two frames.
    b->colors.fadeDuration = 0;
    b->interactable = false;
    Tap(b->gameObject());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->currentSelectionState(), SelectionState::Disabled);
    EXPECT_EQ(b->GetComponent<Image>()->tint(), b->colors.disabledColor);
    b->interactable = true;
    Tap(b->gameObject());
    EXPECT_EQ(clicks, 1);
    // A locked group switches every button beneath it off.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(b->gameObject());
    EXPECT_EQ(clicks, 1);
    // Unlocked again so that the next tap is refused by the disabled component alone and not by
    // the group.
    group->interactable = true;
    // A switched-off Button component takes no clicks either.
    b->SetEnabled(false);
    Tap(b->gameObject());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Pointers, HiddenObjectsButtonCannotBeClicked) {
    int clicks = 0;
    GameObject* panel = MakeImage("Panel", canvas->transform(), {0.5f, 0.5f}, {}, {400, 400});
    Button* b = MakeButton("Ok", panel->transform(), {0.5f, 0.5f}, {}, {160, 60}, &clicks);
    // Taken while the panel is still visible, so every later click aims at the same spot.
    Vector2 at = UISystem::CentreOf(b->gameObject());
    panel->SetActive(false);
    ui->ClickAt(at);
    StepFrames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui->RaycastTopmost(at), nullptr);
    panel->SetActive(true);
    // The panel is back on by now, so only the hidden canvas can stop this click.
    canvas->gameObject()->SetActive(false);
    ui->ClickAt(at);
    StepFrames(2);
    EXPECT_EQ(clicks, 0);
    canvas->gameObject()->SetActive(true);
    // With everything shown, the same point does click, which proves the earlier zeros came from
    // hiding and not from a missed aim.
    ui->ClickAt(at);
    StepFrames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Pointers, ClickNeedsTheReleaseOverTheSameButton) {
    int a = 0, bClicks = 0;
    Button* left = MakeButton("A", canvas->transform(), {0.5f, 0.5f}, {-150, 0}, {100, 60}, &a);
    Button* right = MakeButton("B", canvas->transform(), {0.5f, 0.5f}, {150, 0}, {100, 60}, &bClicks);
    left->colors.fadeDuration = 0;
    ui->PointerDown(2, UISystem::CentreOf(left->gameObject()));
    StepFrames(1);
    EXPECT_EQ(left->currentSelectionState(), SelectionState::Pressed);
    StepFrames(1);
    EXPECT_EQ(left->GetComponent<Image>()->tint(), left->colors.pressedColor);
    // The press began on A and the release comes over B, both queued for one frame. Neither button
    // may count it: A was left before the release, and B was never pressed. A must still hear of
    // the release, or it would stay in its pressed state.
    ui->PointerMove(2, UISystem::CentreOf(right->gameObject()));
    ui->PointerUp(2, UISystem::CentreOf(right->gameObject()));
    StepFrames(2);
    EXPECT_EQ(a + bClicks, 0);
    EXPECT_EQ(left->currentSelectionState(), SelectionState::Normal);
}

TEST_F(Pointers, HidingAButtonInItsOwnClickDoesNotReachTheOneBeneath) {
    int under = 0;
    Button* beneath = MakeButton("Beneath", canvas->transform(), {0.5f, 0.5f}, {}, {200, 200}, &under);
    Button* top = MakeButton("Top", canvas->transform(), {0.5f, 0.5f}, {}, {100, 100}, nullptr);
    // The listener hides the button in the middle of its own click. If the target were looked up
    // again afterwards, the larger button at the same centre would take the click and `under`
    // would be 1. A separate tap on that same point does reach it.
    top->onClick.AddListener([top] { top->gameObject()->SetActive(false); });
    Tap(top->gameObject());
    EXPECT_FALSE(top->gameObject()->activeSelf());
    EXPECT_EQ(under, 0);
    Tap(beneath->gameObject());
    EXPECT_EQ(under, 1);
}

TEST_F(Pointers, JoystickAndButtonWorkWithTwoFingersAtOnce) {
    // The zone covers x from 0 to 640 and y from 0 to 480, clear of Punch and Pause. Its image is
    // transparent but still receives the finger.
    GameObject* zone = MakeImage("MoveZone", canvas->transform(), {0, 0}, {320, 240}, {640, 480});
    zone->GetComponent<Image>()->color = Color::clear();
    auto* stick = zone->AddComponent<VirtualJoystick>();
    stick->horizontalAxis = "Horizontal";
    stick->verticalAxis = "Vertical";
    stick->radius = 100;
    // With no dead zone the output is simply the offset over the radius, so a drag of 50 reads
    // 0.5.
    stick->deadZone = 0;
    GameObject* base = MakeImage("Base", zone->transform(), {0.5f, 0.5f}, {}, {200, 200});
    base->GetComponent<Image>()->raycastTarget = false;
    stick->background = RectTransform::Of(base);
    GameObject* knob = MakeImage("Knob", base->transform(), {0.5f, 0.5f}, {}, {80, 80});
    knob->GetComponent<Image>()->raycastTarget = false;
    stick->handle = RectTransform::Of(knob);

    GameObject* punchGo = MakeImage("Punch", canvas->transform(), {1, 0}, {-120, 120}, {140, 140});
    auto* punch = punchGo->AddComponent<VirtualButton>();
    punch->buttonName = "Punch";
    int clicks = 0;
    MakeButton("Pause", canvas->transform(), {1, 1}, {-60, -60}, {80, 80}, &clicks);

    // Finger 0 lands in the zone and drags right; finger 1 holds Punch.
    ui->PointerDown(0, {200, 200});
    ui->PointerDown(1, UISystem::CentreOf(punchGo));
    StepFrames(1);
    EXPECT_TRUE(stick->held());
    EXPECT_TRUE(punch->held());
    // The base jumped to the thumb.
    EXPECT_EQ(UISystem::CentreOf(base), (Vector2{200, 200}));
    ui->PointerMove(0, {250, 200});
    StepFrames(1);
    EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 0.5f, 1e-3);
    EXPECT_TRUE(VirtualInput::GetButton("Punch"));
    // Past the radius the output stays on the unit circle.
    ui->PointerMove(0, {200 + 300, 200 + 400});
    StepFrames(1);
    // The thumb is (300, 400) from where it landed, a length of 500, which shrinks to the
    // direction (0.6, 0.8). The knob follows the capped value, 0.6 * 100 = 60. At y = 600 the
    // finger is above the zone, yet the stick stays held.
    EXPECT_NEAR(stick->value().x, 0.6f, 1e-3);
    EXPECT_NEAR(stick->value().y, 0.8f, 1e-3);
    EXPECT_NEAR(RectTransform::Of(knob)->anchoredPosition.x, 60, 1e-2);
    // A third finger taps a button while both are held.
    ui->ClickAt({1280 - 60, 720 - 60});
    StepFrames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(stick->held());
    EXPECT_TRUE(VirtualInput::GetButton("Punch"));

    // Lifting finger 1 must release Punch alone; the stick belongs to finger 0.
    ui->PointerUp(1, UISystem::CentreOf(punchGo));
    StepFrames(2);
    EXPECT_FALSE(VirtualInput::GetButton("Punch"));
    EXPECT_TRUE(stick->held());
    ui->PointerUp(0, {500, 600});
    StepFrames(1);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0);
    // On release the knob returns to the middle, and the base goes back from the thumb to its
    // place in the zone.
    EXPECT_EQ(RectTransform::Of(knob)->anchoredPosition, (Vector2{0, 0}));
    EXPECT_EQ(RectTransform::Of(base)->anchoredPosition, (Vector2{0, 0}));
}

TEST_F(Pointers, MouseClicksWorkAsAPointer) {
    int clicks = 0;
    Button* b = MakeButton("Play", canvas->transform(), {0.5f, 0.5f}, {}, {160, 60}, &clicks);
    b->colors.fadeDuration = 0;
    auto& in = engine().System<InputSystem>();
    Vector2 at = UISystem::CentreOf(b->gameObject());
    // Moving the mouse without a button only hovers, hence Highlighted and no click yet.
    in.Inject(InputEvent::MouseMove(at, {}));
    StepFrames(2);
    EXPECT_EQ(b->currentSelectionState(), SelectionState::Highlighted);
    in.Inject(InputEvent::MouseButton(0, true, at));
    StepFrames(1);
    in.Inject(InputEvent::MouseButton(0, false, at));
    StepFrames(1);
    EXPECT_EQ(clicks, 1);
    // With mouse-as-touch off the left button is still a pointer.
    in.settings.mouseActsAsTouch = false;
    in.Inject(InputEvent::MouseButton(0, true, at));
    StepFrames(1);
    in.Inject(InputEvent::MouseButton(0, false, at));
    StepFrames(1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Pointers, SliderFollowsTheDragAndToggleFlips) {
    GameObject* go = MakeImage("Volume", canvas->transform(), {0.5f, 0.5f}, {}, {400, 40});
    auto* slider = go->AddComponent<Slider>();
    GameObject* fill = MakeImage("Fill", go->transform(), {}, {}, {});
    // The fill has no size of its own, so the widths measured below come from the slider.
    RectTransform::Of(fill)->sizeDelta = {0, 0};
    slider->fillRect = RectTransform::Of(fill);
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    Rect r = RectTransform::Of(go)->screenRect();
    ui->PointerDown(0, {r.x + r.width * 0.26f, r.y + 20});
    StepFrames(1);
    // The press alone sets the value, with no drag needed: 0.26 of the range 0 to 10 is 2.6, which
    // rounds to 3.
    EXPECT_EQ(slider->value(), 3);
    ui->PointerMove(0, {r.x + r.width * 2, r.y + 20});
    StepFrames(1);
    // Twice the width would be 20, so the value stops at the maximum.
    EXPECT_EQ(slider->value(), 10);
    ui->PointerUp(0, {r.x + r.width * 2, r.y + 20});
    StepFrames(1);
    // One entry for each change; the release reports nothing because the value is the same.
    EXPECT_EQ(seen, (std::vector<float>{3, 10}));
    EXPECT_NEAR(RectTransform::Of(fill)->screenRect().width, 400, 1e-3);
    slider->SetValue(5);
    EXPECT_NEAR(RectTransform::Of(fill)->screenRect().width, 200, 1e-3);
    // NaN must not stick as the value; the slider ends at 0, its minimum here.
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->value(), 0);

    GameObject* tgo = MakeImage("Sound", canvas->transform(), {0, 1}, {100, -100}, {60, 60});
    auto* toggle = tgo->AddComponent<Toggle>();
    GameObject* check = MakeImage("Check", tgo->transform(), {0.5f, 0.5f}, {}, {40, 40});
    check->GetComponent<Image>()->raycastTarget = false;
    toggle->graphic = check->GetComponent<Image>();
    // Starts as true so that a false afterwards proves the listener ran.
    bool last = true;
    toggle->onValueChanged.AddListener([&](bool on) { last = on; });
    Tap(tgo);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(last);
    // Switching off disables the check mark's Image component, not its object.
    EXPECT_FALSE(check->GetComponent<Image>()->enabled());
}

}  // namespace
}  // namespace nh
