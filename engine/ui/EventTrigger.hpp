/*
 * Turns eight kinds of pointer callback into one dispatch keyed by event type. Each handler passes
 * its event to Execute, which looks through the trigger list and calls the listeners stored for
 * that type. Listeners get into the list through AddListener or by filling it directly.
 */
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/ui/IBeginDragHandler.hpp"
#include "engine/ui/IDragHandler.hpp"
#include "engine/ui/IEndDragHandler.hpp"
#include "engine/ui/IPointerClickHandler.hpp"
#include "engine/ui/IPointerDownHandler.hpp"
#include "engine/ui/IPointerEnterHandler.hpp"
#include "engine/ui/IPointerExitHandler.hpp"
#include "engine/ui/IPointerUpHandler.hpp"
#include "engine/ui/UIEvent.hpp"

namespace nh {

// One value per handler below; a new value needs a handler that passes it to Execute, or its
// listeners stay silent.
enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

// Pointer events of any UI object, either to listeners added per event type or to a
// subclass that overrides the handlers (such as a fire button's press and release).
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    struct Entry {
        EventTriggerType eventID;
        // Takes the event by reference: listeners work on the caller's own object, not a copy.
        UIEvent<PointerEventData&> callback;
    };
    std::vector<Entry> triggers;

    void AddListener(EventTriggerType type, std::function<void(PointerEventData&)> listener);

    // A subclass that overrides one of these handlers replaces the forwarding, so listeners for
    // that type then run only if it calls the base version or Execute.
    void OnPointerEnter(PointerEventData& e) override { Execute(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Execute(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Execute(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Execute(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Execute(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Execute(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Execute(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Execute(EventTriggerType::EndDrag, e); }

    void Awake() override;

protected:
    void Execute(EventTriggerType type, PointerEventData& e);
};

}  // namespace nh
