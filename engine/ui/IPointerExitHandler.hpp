#pragma once
#include "engine/ui/PointerEventData.hpp"

namespace nh {

// Implemented by a Behaviour on a UI object to receive OnPointerExit from the UI system.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace nh
