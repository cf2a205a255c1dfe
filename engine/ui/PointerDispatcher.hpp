#pragma once
#include <map>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/PointerEventData.hpp"

namespace nh {

class GameObject;
class InputSystem;
class UISystem;

// Turns this frame's fingers and mouse into pointer events on UI objects: down and up to
// the object that took the press, click when released over it, drags, enter and exit.
// Each finger is its own pointer, so one can hold a joystick while another taps a button.
class PointerDispatcher {
public:
    void Process(UISystem& ui, const InputSystem& input);

private:
    struct Pointer {
        int id = -1;
        bool pressed = false;
        Vector2 position, pressPosition;
        Ref<GameObject> press, click, drag, hovered;
        bool dragging = false;
        bool useDragThreshold = true;
    };
    enum class Phase { Down, Move, Up, Cancel };
    struct Sample {
        int id;
        Vector2 position;
        Phase phase;
    };

    void Press(UISystem& ui, Pointer& p, Vector2 at);
    void Move(UISystem& ui, Pointer& p, Vector2 at);
    void Release(UISystem& ui, Pointer& p, bool canceled);
    void Hover(Pointer& p, GameObject* now, PointerEventData& e);
    PointerEventData Data(const Pointer& p, GameObject* current, Vector2 delta) const;

    std::map<int, Pointer> pointers_;
    bool mouseSeen_ = false;
};

}  // namespace nh
