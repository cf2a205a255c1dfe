#pragma once
#include "engine/ui/PointerEventData.hpp"

namespace nh {

// Implemented by a Behaviour on a UI object to receive OnBeginDrag from the UI system.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace nh
