#pragma once
#include "engine/math/Vector2.hpp"

namespace nh {

class GameObject;

// What a pointer handler is told about one pointer (a finger or the mouse). Positions are
// screen pixels from the bottom-left corner, as Input and Touch give them.
struct PointerEventData {
    // The touch's fingerId, or -1 for the mouse.
    int pointerId = -1;
    Vector2 position;
    // Pixels moved since the last event of this pointer.
    Vector2 delta;
    Vector2 pressPosition;
    // The object under the pointer now (the topmost raycast target), null over nothing.
    GameObject* pointerCurrentRaycast = nullptr;
    // The object that took the press.
    GameObject* pointerPress = nullptr;
    bool dragging = false;
    // A handler may clear this in OnPointerDown to get drag events from the first pixel.
    bool useDragThreshold = true;
    // The press was cut short (focus lost, object hidden): no click follows.
    bool canceled = false;
};

}  // namespace nh
