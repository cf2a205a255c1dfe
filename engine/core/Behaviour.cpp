/*
 * Hands a behaviour's timers, routines and switching on and off to the running Engine, and keeps
 * its named message handlers itself. The engine's lists hold raw pointers to behaviours, so the
 * destructor has to take this one out of them.
 */
#include "engine/core/Behaviour.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace nh {

Behaviour::~Behaviour() {
    Engine* e = Engine::TryGet();
    if (!e) return;
    const auto lists = e->CallbackLists();
    for (int k = 0; k < 4; ++k) {
        // The slot is nulled, not erased: the engine may be looping over the list by index, and
        // the other behaviours store their own positions in it.
        if (listIndex_[k] >= 0 && size_t(listIndex_[k]) < lists[k]->size() && (*lists[k])[size_t(listIndex_[k])] == this)
            (*lists[k])[size_t(listIndex_[k])] = nullptr;
        if (listPending_[k]) std::erase(e->pendingLists_[k], this);
    }
    if (startIndex_ >= 0 && size_t(startIndex_) < e->startQueue_.size() && e->startQueue_[size_t(startIndex_)] == this)
        e->startQueue_[size_t(startIndex_)] = nullptr;
    std::erase(e->deferredActivation_, this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Engine& e = Engine::Get();
    if (on) {
        if (gameObject() && gameObject()->activeInHierarchy() && !destroyed()) {
            // A behaviour that has not had Awake, or one inside a build, goes through
            // ActivateComponent, which calls Awake before OnEnable or defers both until the build
            // ends.
            if (!awoken_ || e.building()) {
                e.ActivateComponent(this);
            } else if (!enabledCalled_) {
                e.EnableBehaviour(this);
            }
        }
    } else if (enabledCalled_) {
        e.DisableBehaviour(this);
    }
}

void Behaviour::ScheduleInvoke(const InvokeKey& key, std::function<void()> fn, float delay, float period) {
    Engine::Get().ScheduleInvoke(this, key, std::move(fn), delay, period);
}

void Behaviour::CancelInvoke() { Engine::Get().CancelInvoke(this, nullptr); }
void Behaviour::CancelInvokeKey(const InvokeKey& key) { Engine::Get().CancelInvoke(this, &key); }
bool Behaviour::IsInvoking() const { return Engine::Get().IsInvoking(this, nullptr); }
bool Behaviour::IsInvokingKey(const InvokeKey& key) const { return Engine::Get().IsInvoking(this, &key); }

RoutineHandle Behaviour::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(this, std::move(routine)); }
void Behaviour::StopRoutine(RoutineHandle handle) { Engine::Get().StopRoutine(this, handle); }
void Behaviour::StopAllRoutines() { Engine::Get().StopRoutinesOf(id()); }

void Behaviour::HandleMessage(std::string name, std::function<void(const MessageArg&)> handler) {
    // One handler per name: registering a name again replaces the earlier handler, so
    // ReceiveMessage can stop at the first match.
    for (auto& h : messageHandlers_)
        if (h.first == name) {
            h.second = std::move(handler);
            return;
        }
    messageHandlers_.emplace_back(std::move(name), std::move(handler));
}

bool Behaviour::ReceiveMessage(std::string_view name, const MessageArg& arg) {
    for (auto& h : messageHandlers_)
        if (h.first == name) {
            h.second(arg);
            return true;
        }
    return false;
}

}  // namespace nh
