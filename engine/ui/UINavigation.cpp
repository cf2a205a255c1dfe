/*
 * Turns key, d-pad and stick input into focus moves, presses, slider steps and cancel calls.
 * Update reads one frame of input and carries out at most one of these. Before it moves or
 * presses, it rebuilds the candidate list through Reachable, because panels may have opened,
 * closed or covered a control since the last frame. NavigationCancel panels join a shared list
 * when enabled and leave it when disabled; Cancel picks the newest from that list.
 */
#include "engine/ui/UINavigation.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {

namespace {

// Raw pointers: OnDisable has to take each panel out before it is destroyed.
std::vector<NavigationCancel*>& Cancels() {
    static std::vector<NavigationCancel*> v;
    return v;
}
// Counts enablings rather than frames, so two panels enabled in the same frame still rank in
// order.
uint64_t gCancelSeq = 0;

constexpr float kStickPress = 0.5f;
// Seconds of unscaled time: the wait before the first repeat, then the gap between later ones.
constexpr float kStickRepeatDelay = 0.4f;
constexpr float kStickRepeatRate = 0.15f;

Vector2 Centre(const Selectable* s) { return UISystem::CentreOf(s->gameObject()); }

// Walks up from the hit object, since the topmost graphic may be a child of the control, such as
// its label. A null hit gives false.
bool IsUnder(const GameObject* hit, const GameObject* target) {
    for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == target)
            return true;
    return false;
}

}  // namespace

void NavigationCancel::OnEnable() {
    seq_ = ++gCancelSeq;
    Cancels().push_back(this);
}

void NavigationCancel::OnDisable() { std::erase(Cancels(), this); }

std::vector<Selectable*> UINavigation::Reachable(UISystem& ui) const {
    std::vector<Selectable*> out;
    for (Selectable* s : ui.selectables()) {
        if (!s->IsInteractable() || !s->gameObject()->activeInHierarchy())
            continue;
        // The root canvas decides for the canvases nested in it.
        Canvas* c = s->GetComponentInParent<Canvas>();
        Canvas* root = c ? c->rootCanvas() : nullptr;
        if (!root || !root->navigable || !root->isVisible())
            continue;
        auto* rt = s->gameObject()->GetComponent<RectTransform>();
        if (!rt || rt->screenRect().width <= 0)
            continue;
        // A control under another panel (a dialog over the menu) cannot take the focus.
        if (!IsUnder(ui.RaycastTopmost(Centre(s)), s->gameObject()))
            continue;
        out.push_back(s);
    }
    std::stable_sort(out.begin(), out.end(), [](Selectable* a, Selectable* b) {
        Vector2 pa = Centre(a), pb = Centre(b);
        if (std::abs(pa.y - pb.y) > 4)
            return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return out;
}

void UINavigation::SetFocus(Selectable* s) { focused_ = s; }

Selectable* UINavigation::First(const std::vector<Selectable*>& all) {
    // `all` must not be empty, as front() is taken unchecked; both callers test for that first.
    for (Selectable* s : all)
        if (s->preferredFocus) return s;
    return all.front();
}

bool UINavigation::Move(UISystem& ui, Vector2 dir) {
    std::vector<Selectable*> all = Reachable(ui);
    if (all.empty()) {
        focused_.reset();
        return false;
    }
    Selectable* current = focused_.get();
    // With no focus, or one that can no longer be reached, the direction is ignored: the focus
    // lands on First and that counts as a move.
    if (!current || std::find(all.begin(), all.end(), current) == all.end()) {
        focused_ = First(all);
        return true;
    }
    const Vector2 from = Centre(current);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : all) {
        if (s == current)
            continue;
        Vector2 d = Centre(s) - from;
        // Dot product with the unit direction: the distance ahead. Controls level with the current
        // one or behind it come out at 1 or less and are dropped.
        float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1)
            continue;
        // Cross product: the distance to the side. Pressing up, a control 100 straight above
        // scores 100, while one 40 up and 30 aside scores 40 + 2.5 * 30 = 115 and loses.
        float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Straight ahead wins over nearer but far to the side.
        float score = along + 2.5f * across;
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (!best)
        return false;
    focused_ = best;
    return true;
}

void UINavigation::Step(UISystem& ui, int delta) {
    std::vector<Selectable*> all = Reachable(ui);
    if (all.empty())
        return;
    auto it = std::find(all.begin(), all.end(), focused_.get());
    // Without a current index, Tab starts from -1 to land on the first control, and Shift+Tab from
    // 0 to wrap to the last.
    int i = it == all.end() ? (delta > 0 ? -1 : 0) : int(it - all.begin());
    int n = int(all.size());
    // % keeps the sign of a negative number, hence the added n: from 0 back by 1 among 5 gives (-1
    // + 5) % 5 = 4.
    focused_ = all[size_t(((i + delta) % n + n) % n)];
}

void UINavigation::Submit() {
    Selectable* s = focused_.get();
    if (!s || !s->IsInteractable())
        return;
    if (auto* b = dynamic_cast<Button*>(s)) {
        b->onClick.Invoke();
    } else if (auto* t = dynamic_cast<Toggle*>(s)) {
        // Goes through SetIsOn, as a click does, so listeners run.
        t->SetIsOn(!t->isOn());
    }
}

bool UINavigation::Cancel() {
    NavigationCancel* newest = nullptr;
    for (NavigationCancel* c : Cancels())
        if (c->isActiveAndEnabled() && (!newest || c->enabledSeq() > newest->enabledSeq()))
            newest = c;
    if (!newest)
        return false;
    // Recorded before the listeners run, so one that reads lastCancelFrame sees this frame.
    lastCancelFrame_ = Time::frameCount;
    newest->onCancel.Invoke();
    return true;
}

void UINavigation::Update(UISystem& ui) {
    // A touch or a click hands the screen back to the pointer.
    for (const InputEvent& e : Input::system().frameEvents())
        if (e.type == InputEventType::MouseButtonDown || e.type == InputEventType::TouchBegan)
            showFocus_ = false;

    Vector2 dir;
    int tab = 0;
    // Later checks overwrite earlier ones, so of two arrows pressed in one frame the horizontal
    // one wins; a stick move overrides both.
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadUp))
        dir = {0, 1};
    if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadDown))
        dir = {0, -1};
    if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadLeft))
        dir = {-1, 0};
    if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetGamepadButtonDown(GamepadButton::DpadRight))
        dir = {1, 0};
    if (Input::GetKeyDown(KeyCode::Tab))
        tab = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift) ? -1 : 1;

    // The left stick: a push moves once, holding it repeats.
    Vector2 stick{Input::GetGamepadAxis(GamepadAxis::LeftX), Input::GetGamepadAxis(GamepadAxis::LeftY)};
    Vector2 stickDir;
    // The stronger component alone counts: (0.6, 0.7) becomes (0, 1).
    if (std::abs(stick.x) >= kStickPress || std::abs(stick.y) >= kStickPress) {
        stickDir = std::abs(stick.x) > std::abs(stick.y) ? Vector2{stick.x > 0 ? 1.0f : -1.0f, 0}
                                                         : Vector2{0, stick.y > 0 ? 1.0f : -1.0f};
    }
    if (stickDir == Vector2{}) {
        // Back inside the threshold, the next push moves at once again.
        stickHeld_ = {};
    } else if (!(stickDir == stickHeld_)) {
        stickHeld_ = stickDir;
        stickRepeat_ = kStickRepeatDelay;
        dir = stickDir;
    } else if ((stickRepeat_ -= Time::unscaledDeltaTime) <= 0) {
        stickRepeat_ = kStickRepeatRate;
        dir = stickDir;
    }

    const bool submit = Input::GetButtonDown("Submit");
    const bool cancel = Input::GetButtonDown("Cancel");
    if (dir == Vector2{} && tab == 0 && !submit && !cancel) {
        // Idle frames stop here and skip Reachable, which raycasts once per candidate.
        if (focused_ && !focused_->IsInteractable())
            focused_.reset();
        return;
    }
    showFocus_ = true;
    // If no panel takes the cancel, the rest of the input is still handled.
    if (cancel && Cancel())
        return;

    Selectable* current = focused_.get();
    std::vector<Selectable*> all = Reachable(ui);
    const bool valid = current && std::find(all.begin(), all.end(), current) != all.end();
    if (!valid) {
        // The first key press only shows where the focus is; but Enter on a panel with a lone
        // button presses it: there is nothing to choose between.
        focused_ = all.empty() ? nullptr : First(all);
        if (submit && focused_ && all.size() == 1)
            Submit();
        return;
    }
    if (auto* slider = dynamic_cast<Slider*>(current); slider && dir.x != 0 && dir.y == 0) {
        // A range of 0 to 1 moves by 0.05. Whole numbers move by 1, unless the range exceeds 40: 0
        // to 100 moves by 5.
        float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) / 20;
        if (slider->wholeNumbers && slider->maxValue - slider->minValue > 40)
            step = (slider->maxValue - slider->minValue) / 20;
        slider->SetValue(slider->value() + dir.x * step);
        return;
    }
    if (tab != 0) {
        Step(ui, tab);
        return;
    }
    if (!(dir == Vector2{})) {
        Move(ui, dir);
        return;
    }
    if (submit)
        Submit();
}

}  // namespace nh
