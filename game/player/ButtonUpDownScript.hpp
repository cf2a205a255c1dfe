#pragma once
#include "engine/ui/EventTrigger.hpp"

namespace nh {

// The on-screen fire button of vehicle guns: held while a finger is on it.
class ButtonUpDownScript : public EventTrigger {
public:
    ~ButtonUpDownScript() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
};

}  // namespace nh
