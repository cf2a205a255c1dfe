/*
 * Passes control between nested coroutines and records what a suspended one waits for. The shared
 * RoutineEntry names the innermost routine as its leaf: awaiting a child moves it down, and
 * finishing moves it back up. The wait functions just build a condition, which suspension stores
 * in the entry.
 */
#include "engine/core/Routine.hpp"

#include <exception>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"

namespace nh {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        // Back to the routine that awaited this one.
        if (p.entry) p.entry->leaf = p.parent;
        // Returning the handle resumes the parent directly, without deepening the stack.
        return p.parent;
    }
    if (p.entry) p.entry->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine stopped by an exception: ", e.what());
    } catch (...) {
        // Nothing is rethrown, so the routine goes on to its final suspend and a parent awaiting
        // it continues.
        Log::Error("routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        // Cleared so that one Routine alone destroys the frame.
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> caller) noexcept {
    promise_type& child = handle_.promise();
    child.parent = caller;
    child.entry = caller.promise().entry;
    if (child.entry) child.entry->leaf = handle_;
    return handle_;
}

void RoutineWaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    e->leaf = h;
    e->wait = std::move(wait);
}

RoutineWaitAwaiter WaitForSeconds(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Seconds;
    // The deadline is fixed at the call, not at the co_await: 2.5 seconds asked for at time 10
    // gives 12.5.
    w.due = double(Time::time) + double(seconds);
    return {std::move(w)};
}

RoutineWaitAwaiter NextFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Frame;
    w.frame = Time::frameCount;
    return {std::move(w)};
}

RoutineWaitAwaiter WaitUntil(std::function<bool()> condition) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.until = std::move(condition);
    return {std::move(w)};
}

RoutineWaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Async;
    w.async = std::move(operation);
    return {std::move(w)};
}

}  // namespace nh
