/*
 * Stores listeners added through AddListener under their event type and invokes the matching
 * entries when an event arrives.
 */
#include "engine/ui/EventTrigger.hpp"

#include "engine/ui/RectTransform.hpp"

namespace nh {

void EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> listener) {
    for (Entry& e : triggers)
        if (e.eventID == type) {
            e.callback.AddListener(std::move(listener));
            return;
        }
    triggers.push_back({type, {}});
    triggers.back().callback.AddListener(std::move(listener));
}

void EventTrigger::Execute(EventTriggerType type, PointerEventData& e) {
    // There is no break after a match: entries put into the public list by hand may repeat a type,
    // and each one fires.
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

void EventTrigger::Awake() { RectTransform::Of(gameObject()); }

}  // namespace nh
