#pragma once
#include "engine/ui/PointerEventData.hpp"

namespace nh {

// Implemented by a Behaviour on a UI object to receive OnPointerEnter from the UI system.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace nh
