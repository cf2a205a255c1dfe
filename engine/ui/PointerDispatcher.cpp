/*
 * Turns touches and the left mouse button into enter, exit, down, up, click and drag calls on UI
 * objects. Process gathers the frame's samples and feeds them to Press, Move and Release, while an
 * entry per pointer id in pointers_ carries the targets and hover from one frame to the next. The
 * mouse has id -1 and is kept for hovering; finger entries are dropped once they are up. Targets
 * are chosen at press time, so a drag stays with its object wherever the pointer goes.
 */
#include "engine/ui/PointerDispatcher.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/IBeginDragHandler.hpp"
#include "engine/ui/IDragHandler.hpp"
#include "engine/ui/IEndDragHandler.hpp"
#include "engine/ui/IPointerClickHandler.hpp"
#include "engine/ui/IPointerDownHandler.hpp"
#include "engine/ui/IPointerEnterHandler.hpp"
#include "engine/ui/IPointerExitHandler.hpp"
#include "engine/ui/IPointerUpHandler.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {

namespace {

// Disabled, inactive and destroyed components don't count, so HandlerOf walks past an object whose
// only handler is switched off and tries its parent.
template <class I>
bool Handles(const GameObject* go) {
    for (auto& c : go->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !c->destroyed() && b->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    }
    return false;
}

// The first object from `go` up its parents with a live handler of I.
template <class I>
GameObject* HandlerOf(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (Handles<I>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Calls every live handler of I on `go`; each is checked again just before its call, since
// an earlier one may have hidden the object.
template <class I, class F>
void Execute(GameObject* go, F&& call) {
    if (!go || !go->activeInHierarchy()) return;
    // The targets are gathered before any call, because a handler may change the object's
    // components while it runs.
    std::vector<Behaviour*> targets;
    for (auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && dynamic_cast<I*>(b)) targets.push_back(b);
    for (Behaviour* b : targets)
        if (!b->destroyed() && b->isActiveAndEnabled()) call(*dynamic_cast<I*>(b));
}

// Lists the object itself first and its root last; null gives an empty list.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) out.push_back(t->gameObject());
    return out;
}

bool Contains(const std::vector<GameObject*>& v, GameObject* go) { return std::find(v.begin(), v.end(), go) != v.end(); }

}  // namespace

PointerEventData PointerDispatcher::Data(const Pointer& p, GameObject* current, Vector2 delta) const {
    PointerEventData e;
    e.pointerId = p.id;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.pointerCurrentRaycast = current;
    e.pointerPress = p.press.get();
    e.dragging = p.dragging;
    e.useDragThreshold = p.useDragThreshold;
    return e;
}

// Objects in both chains hear nothing: moving between two buttons of one panel exits the first and
// enters the second, but not the panel. Exits run from the innermost object outwards, enters from
// the outermost inwards.
void PointerDispatcher::Hover(Pointer& p, GameObject* now, PointerEventData& e) {
    GameObject* before = p.hovered.get();
    if (before == now) return;
    auto oldChain = Chain(before), newChain = Chain(now);
    for (GameObject* go : oldChain)
        if (!Contains(newChain, go)) Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    p.hovered = now;
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!Contains(oldChain, *it))
            Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void PointerDispatcher::Press(UISystem& ui, Pointer& p, Vector2 at) {
    p.pressed = true;
    p.position = p.pressPosition = at;
    p.dragging = false;
    p.useDragThreshold = true;
    GameObject* hit = ui.RaycastTopmost(at, p.id == -1);
    PointerEventData e = Data(p, hit, {});
    Hover(p, hit, e);
    GameObject* down = HandlerOf<IPointerDownHandler>(hit);
    GameObject* click = HandlerOf<IPointerClickHandler>(hit);
    // Without a down handler the click handler's object counts as pressed. The three targets may
    // be different objects, such as a button inside a list that handles the drag.
    p.press = down ? down : click;
    p.click = click;
    p.drag = HandlerOf<IDragHandler>(hit);
    // The event was filled in before the press target was known, so it is updated here.
    e.pointerPress = p.press.get();
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // A down handler may clear the flag in the event; the first movement then starts the drag.
    p.useDragThreshold = e.useDragThreshold;
}

void PointerDispatcher::Move(UISystem& ui, Pointer& p, Vector2 at) {
    Vector2 delta = at - p.position;
    // A pointer at rest causes no raycast and no drag call.
    if (delta == Vector2{}) return;
    p.position = at;
    GameObject* hit = ui.RaycastTopmost(at, p.id == -1);
    PointerEventData e = Data(p, hit, delta);
    Hover(p, hit, e);
    if (!p.pressed) return;
    GameObject* drag = p.drag.get();
    if (!drag) return;
    // The distance is measured from the press position, in squares to avoid a root: with a
    // threshold of 10, a move of 6 and 8 gives 100 and starts the drag. The same move then also
    // sends the first OnDrag.
    if (!p.dragging &&
        (!p.useDragThreshold || (at - p.pressPosition).sqrMagnitude() >= ui.dragThreshold * ui.dragThreshold)) {
        p.dragging = e.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    }
    if (p.dragging) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

// Calls go out in the order up, click, end drag, and the targets are cleared only afterwards,
// since each call still reads them. A cancelled release skips the raycast and the click.
void PointerDispatcher::Release(UISystem& ui, Pointer& p, bool canceled) {
    GameObject* hit = canceled ? nullptr : ui.RaycastTopmost(p.position, p.id == -1);
    PointerEventData e = Data(p, hit, {});
    e.canceled = canceled;
    Execute<IPointerUpHandler>(p.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* click = p.click.get();
    // The object under the pointer must lead to the same click handler as at the press, so
    // pressing a button's label and letting go on its icon still clicks. A drag in between doesn't
    // prevent it.
    if (!canceled && click && HandlerOf<IPointerClickHandler>(hit) == click)
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (p.dragging) Execute<IEndDragHandler>(p.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    p.pressed = p.dragging = false;
    p.press = p.click = p.drag = nullptr;
    // A finger leaves the screen; the mouse stays where it is.
    if (p.id >= 0 || canceled) Hover(p, nullptr, e);
}

void PointerDispatcher::Process(UISystem& ui, const InputSystem& input) {
    const InputState& s = input.state();
    std::vector<Sample> samples;
    bool mouseAsTouch = false;
    for (int i = 0; i < s.touchCount; ++i) {
        const InputState::TouchSlot& t = s.touches[size_t(i)];
        // A touch made from the mouse shares the mouse's id, so its press and hover use the same
        // entry.
        int id = t.fromMouse ? -1 : t.touch.fingerId;
        mouseAsTouch |= t.fromMouse;
        Phase ph = t.touch.phase == TouchPhase::Began      ? Phase::Down
                   : t.touch.phase == TouchPhase::Ended    ? Phase::Up
                   : t.touch.phase == TouchPhase::Canceled ? Phase::Cancel
                                                           : Phase::Move;
        samples.push_back({id, t.touch.position, ph});
    }
    // Without mouse-as-touch the left button is a pointer of its own (unless a finger drives it).
    bool fingerDrivesMouse = false;
    for (int i = 0; i < s.touchCount; ++i) fingerDrivesMouse |= s.touches[size_t(i)].drivesMouse;
    // Any of these conditions means the button already reaches the UI as a touch or is meant to,
    // and a second pointer would press twice.
    if (!mouseAsTouch && !fingerDrivesMouse && !input.settings.mouseActsAsTouch) {
        uint8_t b = s.mouseButtons[0];
        if (b & kInputWentDown) samples.push_back({-1, s.mousePosition, Phase::Down});
        if (b & kInputHeld) samples.push_back({-1, s.mousePosition, Phase::Move});
        // A press and release within one frame gives Down, then Up. If the button was released and
        // pressed again it is still held, so no Up is added and the new Down cancels the old
        // press.
        if ((b & kInputWentUp) && !(b & kInputHeld)) samples.push_back({-1, s.mousePosition, Phase::Up});
    }
    for (const InputEvent& ev : input.frameEvents())
        if (ev.type == InputEventType::MouseMove) mouseSeen_ = true;

    std::vector<int> seen;
    for (const Sample& smp : samples) {
        seen.push_back(smp.id);
        auto it = pointers_.find(smp.id);
        if (smp.phase == Phase::Down) {
            Pointer& p = pointers_[smp.id];
            p.id = smp.id;
            if (p.pressed) Release(ui, p, true);  // a lost up: the old press ends first
            Press(ui, p, smp.position);
            continue;
        }
        if (it == pointers_.end() || !it->second.pressed) continue;  // pressed before the UI was watching
        // The final position is applied before the release, so hover and drag are up to date when
        // the up arrives.
        Move(ui, it->second, smp.position);
        if (smp.phase == Phase::Up || smp.phase == Phase::Cancel) Release(ui, it->second, smp.phase == Phase::Cancel);
    }
    // Presses whose finger vanished without an up are cancelled.
    for (auto& [id, p] : pointers_)
        if (p.pressed && std::find(seen.begin(), seen.end(), id) == seen.end()) Release(ui, p, true);
    // The mouse hovers (highlighted looks) once it has really moved.
    if (mouseSeen_) {
        Pointer& m = pointers_[-1];
        m.id = -1;
        if (!m.pressed) Move(ui, m, s.mousePosition);
        if (!m.pressed) {
            // Move does nothing for a resting mouse, so this second raycast catches objects that
            // appeared, moved or vanished beneath it.
            GameObject* hit = ui.RaycastTopmost(s.mousePosition, true);
            if (m.hovered.get() != hit) {
                PointerEventData e = Data(m, nullptr, {});
                e.pointerCurrentRaycast = hit;
                Hover(m, hit, e);
            }
        }
    }
    std::erase_if(pointers_, [](const auto& kv) { return !kv.second.pressed && kv.first >= 0; });
}

}  // namespace nh
