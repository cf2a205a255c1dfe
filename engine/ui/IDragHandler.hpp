#pragma once
#include "engine/ui/PointerEventData.hpp"

namespace nh {

// Implemented by a Behaviour on a UI object to receive OnDrag from the UI system.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace nh
