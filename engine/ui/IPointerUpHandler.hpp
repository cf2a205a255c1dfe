#pragma once
#include "engine/ui/PointerEventData.hpp"

namespace nh {

// Implemented by a Behaviour on a UI object to receive OnPointerUp from the UI system.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace nh
