#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace nh {

class AsyncOperation;
struct RoutineEntry;

// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { None, Seconds, Frame, Until, Async };
    Kind kind = Kind::None;
    double due = 0;          // game time (Seconds)
    int frame = 0;           // resume in a later frame than this (Frame)
    std::function<bool()> until;
    std::shared_ptr<AsyncOperation> async;
};

// A resumable method: returns Routine and co_awaits WaitForSeconds, NextFrame,
// WaitUntil, a pending scene load, or another Routine.
class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<promise_type> parent;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a routine runs it as a nested step of the caller.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> caller) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// Suspends the routine; the scheduler resumes it when `wait` is satisfied.
struct RoutineWaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Seconds of game time (stands still at time scale 0).
RoutineWaitAwaiter WaitForSeconds(float seconds);
RoutineWaitAwaiter NextFrame();
RoutineWaitAwaiter WaitUntil(std::function<bool()> condition);
RoutineWaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation);

// Identifies a started routine for StopRoutine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Scheduler-side state of one started routine.
struct RoutineEntry {
    uint64_t id = 0;
    Routine root;
    Routine::Handle leaf;  // the innermost suspended routine
    RoutineWait wait;
    bool finished = false;
};

}  // namespace nh
