/*
 * Owns the game objects and engine systems and drives them one frame at a time. Step advances the
 * clocks, runs as many fixed steps as the elapsed time holds, then Start, Update, timed
 * invocations, routines, animation, LateUpdate, rendering and GUI, and finally carries out queued
 * destruction and scene changes. Callbacks may create or destroy things while a list is running,
 * so new entries wait in pending lists, destruction waits in queues, and dead list slots stay null
 * until Step compacts them. Only one engine may exist at a time, because it is reached through a
 * static pointer.
 */
#include "engine/core/Engine.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <ctime>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Random.hpp"

namespace nh {

namespace {
constexpr int kListCount = 4;

// CPU time used by the calling thread alone: time spent asleep, or work done on other threads, is
// not counted.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(config) {
    assert(current_ == nullptr && "only one engine at a time");
    // Set before the rest so that code reached from here on can call Get(). Time, Random and the
    // instance ids are global state, reset here so that nothing carries over from an earlier
    // engine.
    current_ = this;
    Time::Reset();
    Random::InitState(config.seed);
    Object::RestartInstanceIDs();
    sceneManager_ = std::make_unique<SceneManager>();
}

Engine::~Engine() {
    // Routine frames may point at behaviours: end them first.
    routines_.clear();
    newRoutines_.clear();
    DestroyAllObjects(false);
    invokes_.clear();
    sceneManager_.reset();
    // Components unregister from systems as they die, so systems go last, newest first.
    while (!systems_.empty()) systems_.pop_back();
    systemIndex_.clear();
    // Cleared last: behaviour destructors look the engine up to leave its lists, and would skip
    // that if the pointer were already null.
    current_ = nullptr;
}

Engine& Engine::Get() {
    assert(current_ && "no engine running");
    return *current_;
}

// The cached copy is rebuilt only when the version has moved since the last call. It is returned
// by value, so a nested call that rebuilds the cache leaves the caller's loop alone, and a system
// added during a loop is first called by the next one.
std::vector<EngineSystem*> Engine::SystemSnapshot() {
    // A system created inside another system's callback must not disturb the loop running over them.
    if (snapshotVersion_ != systemsVersion_) {
        snapshot_.clear();
        for (auto& s : systems_) snapshot_.push_back(s.get());
        snapshotVersion_ = systemsVersion_;
    }
    return snapshot_;
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system, std::type_index type) {
    ++systemsVersion_;
    EngineSystem* raw = system.get();
    systemIndex_[type] = raw;
    // Keeps systems_ sorted by Order(), with equal orders in the sequence they were added: a new
    // 10 put into 0, 10, 10, 20 lands just before the 20.
    auto pos = std::upper_bound(systems_.begin(), systems_.end(), raw->Order(),
                                [](int order, const std::unique_ptr<EngineSystem>& s) { return order < s->Order(); });
    systems_.insert(pos, std::move(system));
}

// ---- objects -------------------------------------------------------------

GameObject* Engine::NewObject() {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    // A freed slot is reused before the vector grows. Live objects never change slot, so
    // engineIndex_ stays valid for DestroyNow.
    if (!freeObjectSlots_.empty()) {
        size_t i = freeObjectSlots_.back();
        freeObjectSlots_.pop_back();
        raw->engineIndex_ = i;
        objects_[i] = std::move(go);
    } else {
        raw->engineIndex_ = objects_.size();
        objects_.push_back(std::move(go));
    }
    return raw;
}

// Queues the behaviour for each per-frame list whose bit is set in its mask. MergePending moves it
// into the list later, so a list does not grow while RunList walks it.
void Engine::RegisterComponent(Component* c) {
    auto* b = c->AsBehaviour();
    if (!b) return;
    for (int k = 0; k < kListCount; ++k) {
        if (b->callbackMask_ & (1 << k)) {
            b->listPending_[k] = true;
            pendingLists_[k].push_back(b);
        }
    }
}

// Brings a behaviour to life: Awake once in its lifetime, then OnEnable if it is enabled. Inside a
// build it is only noted, and EndBuild calls this again.
void Engine::ActivateComponent(Component* c) {
    auto* b = c->AsBehaviour();
    if (!b || b->destroyed()) return;
    if (building()) {
        deferredActivation_.push_back(b);
        return;
    }
    GameObject* go = b->gameObject();
    if (!go->activeInHierarchy()) return;
    if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
    }
    // Everything is checked again because Awake may have disabled, deactivated or destroyed the
    // behaviour, or may already have caused OnEnable through SetEnabled.
    if (b->enabled_ && !b->enabledCalled_ && go->activeInHierarchy() && !b->destroyed()) EnableBehaviour(b);
}

void Engine::EndBuild() {
    assert(buildDepth_ > 0);
    // Builds nest, and only the outermost end activates what was deferred.
    if (--buildDepth_ > 0) return;
    // Refs replace the raw pointers because one behaviour's Awake may delete another still
    // waiting. The shared list is emptied first, so a build begun by a callback starts with a
    // clean one.
    std::vector<Ref<Behaviour>> pending;
    pending.reserve(deferredActivation_.size());
    for (Behaviour* b : deferredActivation_) pending.emplace_back(b);
    deferredActivation_.clear();
    for (auto& r : pending)
        if (Behaviour* b = r.get()) ActivateComponent(b);
}

void Engine::EnableBehaviour(Behaviour* b) {
    // Set before OnEnable runs, so that a behaviour which disables itself in there still gets the
    // matching OnDisable.
    b->enabledCalled_ = true;
    // Queued for Start at most once. If it is disabled before Start runs, the entry stays in the
    // queue and waits for it to become active again.
    if (!b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        b->startIndex_ = int32_t(startQueue_.size());
        startQueue_.push_back(b);
    }
    b->OnEnable();
}

void Engine::DisableBehaviour(Behaviour* b) {
    b->enabledCalled_ = false;
    b->OnDisable();
}

void Engine::OnHierarchyActivation(GameObject* go, bool nowActive) {
    // Index loop: callbacks may add components to this object.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed()) continue;
        auto* b = c->AsBehaviour();
        if (!b) continue;
        if (nowActive) {
            ActivateComponent(b);
        } else {
            // Deactivating the object ends its routines for good, while SetEnabled(false) on a
            // behaviour leaves them running.
            StopRoutinesOf(b->id());
            if (b->enabledCalled_) DisableBehaviour(b);
        }
    }
}

void Engine::Destroy(GameObject* go, float delay) {
    if (!go) return;
    if (delay > 0) {
        // Stores the id instead of the pointer, so an object that is gone before its time comes
        // simply fails to resolve. The due time is in game time, so it stands still while the time
        // scale is 0.
        delayedDestroys_.push_back({Time::timeAsDouble + delay, go->id()});
        return;
    }
    if (go->destroyed_) return;
    // The object counts as destroyed from here on and gets no more Start or Update calls, but its
    // memory stays until ProcessDestroyQueue. The flag also makes repeated calls harmless.
    go->destroyed_ = true;
    destroyQueue_.emplace_back(go);
}

void Engine::Destroy(Component* c, float delay) {
    if (!c) return;
    // Every object must keep its transform: the hierarchy walks here use transform() without
    // checking for null.
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("a Transform cannot be destroyed; destroy its GameObject instead");
        return;
    }
    if (delay > 0) {
        delayedDestroys_.push_back({Time::timeAsDouble + delay, c->id()});
        return;
    }
    if (c->destroyed_) return;
    c->destroyed_ = true;
    componentDestroyQueue_.emplace_back(c);
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (auto* b = c->AsBehaviour()) {
        StopRoutinesOf(b->id());
        if (b->enabledCalled_) DisableBehaviour(b);
        // A behaviour that never had Awake gets no OnDestroy either.
        if (b->awoken_) b->OnDestroy();
    }
    auto& comps = go->components_;
    // Searched for only after the callbacks, since they may have added components and moved the
    // positions.
    auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (it != comps.end()) {
        // Keep the component alive until it is out of the vector.
        std::unique_ptr<Component> dying = std::move(*it);
        comps.erase(it);
    }
}

// Deletes an object and everything below it in separate passes: collect the subtree, disable all,
// call OnDestroy on all, unlink, delete. Each OnDestroy therefore runs while the collected objects
// still exist.
void Engine::DestroyNow(GameObject* go) {
    // Callbacks first for the whole subtree, then deletion children first.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        g->destroyed_ = true;
        for (Transform* c : g->transform()->children()) stack.push_back(c->gameObject());
    }
    for (GameObject* g : subtree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = g->components_[i]->AsBehaviour();
            if (!b) continue;
            StopRoutinesOf(b->id());
            if (b->enabledCalled_) DisableBehaviour(b);
        }
    }
    for (GameObject* g : subtree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = g->components_[i]->AsBehaviour();
            if (b && b->awoken_) {
                // Cleared first so that OnDestroy cannot be delivered twice.
                b->awoken_ = false;
                b->OnDestroy();
            }
        }
    }
    // Frees the stopped routines while the objects their frames may point at still exist. While
    // RunRoutines is looping, this is left to its own sweep, as erasing records would shift them
    // under the loop.
    if (!runningRoutines_) SweepRoutines();
    if (go->transform()->parent()) {
        std::erase(go->transform()->parent()->children_, go->transform());
        go->transform()->parent_ = nullptr;
    }
    // Parents were collected before their children, so walking backwards deletes children first.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        size_t slot = g->engineIndex_;
        // Children were already released; the transform must not walk them.
        g->transform()->children_.clear();
        g->transform()->parent_ = nullptr;
        std::unique_ptr<GameObject> dying = std::move(objects_[slot]);
        freeObjectSlots_.push_back(slot);
    }
}

void Engine::ProcessDestroyQueue() {
    // Due delayed destroys join the queue first.
    if (!delayedDestroys_.empty()) {
        // Entries not yet due are copied to a new list that replaces the old one. Due ones go
        // through Destroy with no delay, which ignores those already marked destroyed.
        std::vector<DelayedDestroy> still;
        for (auto& d : delayedDestroys_) {
            if (d.due <= Time::timeAsDouble) {
                Object* o = Object::Resolve(d.target);
                if (auto* go = dynamic_cast<GameObject*>(o)) {
                    Destroy(go, 0);
                } else if (auto* c = dynamic_cast<Component*>(o)) {
                    Destroy(c, 0);
                }
            } else {
                still.push_back(d);
            }
        }
        delayedDestroys_.swap(still);
    }
    // OnDestroy may destroy more; keep going until nothing is left.
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        // The queue is moved out so that callbacks add to a fresh one, handled in the next round.
        // A ref whose target has died meanwhile, such as a child deleted with its parent, is
        // skipped.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) DestroyComponentNow(c);
        auto gos = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : gos)
            if (GameObject* g = r.get()) DestroyNow(g);
    }
}

void Engine::DestroyAllObjects(bool keepPersistent) {
    // Only roots are queued, as DestroyNow takes their children along. With keepPersistent, roots
    // in the persistent scene are left alone.
    Scene* persistent = sceneManager_ ? sceneManager_->persistentScene() : nullptr;
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform()->parent() && !(keepPersistent && o->scene_ == persistent)) roots.push_back(o.get());
    for (GameObject* r : roots) {
        if (Object::Resolve(r->id()) == nullptr) continue;
        r->destroyed_ = true;
        destroyQueue_.emplace_back(r);
    }
    ProcessDestroyQueue();
    if (!keepPersistent) {
        // Anything created by OnDestroy during shutdown goes too.
        for (auto& o : objects_)
            if (o && !o->transform()->parent()) {
                o->destroyed_ = true;
                destroyQueue_.emplace_back(o.get());
            }
        ProcessDestroyQueue();
    }
}

// ---- per-frame lists ---------------------------------------------------

void Engine::MergePending() {
    const auto lists = CallbackLists();
    for (int k = 0; k < kListCount; ++k) {
        for (Behaviour* b : pendingLists_[k]) {
            b->listPending_[k] = false;
            // The behaviour remembers its slot so that its destructor can null it without
            // searching the list.
            b->listIndex_[k] = int32_t(lists[k]->size());
            lists[k]->push_back(b);
        }
        pendingLists_[k].clear();
    }
}

void Engine::RunList(std::vector<Behaviour*>& list, void (Behaviour::*fn)()) {
    MergePending();
    // The length is fixed up front, and null slots belong to behaviours deleted since the last
    // compaction. Requiring started_ means that something enabled during this pass waits for its
    // Start before its first callback.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (b && b->started_ && !b->destroyed() && b->isActiveAndEnabled()) (b->*fn)();
    }
}

void Engine::RunStarts() {
    size_t n = startQueue_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = startQueue_[i];
        // A behaviour that is inactive now keeps its place in the queue and is tried again on the
        // next call.
        if (!b || b->started_ || b->destroyed() || !b->isActiveAndEnabled()) continue;
        // The slot and flags are settled before Start is called, so the entry cannot run twice.
        // Starts queued by this call lie beyond n and wait for the next RunStarts.
        startQueue_[i] = nullptr;
        b->startIndex_ = -1;
        b->startQueued_ = false;
        b->started_ = true;
        b->Start();
    }
}

// ---- timed invocation ----------------------------------------------------

void Engine::ScheduleInvoke(Behaviour* b, const Behaviour::InvokeKey& key, std::function<void()> fn, float delay,
                            float period) {
    auto e = std::make_unique<InvokeEntry>();
    // A negative delay counts as zero. A negative period, as Invoke passes, marks a call that
    // happens once.
    e->due = Time::timeAsDouble + std::max(0.0f, delay);
    e->seq = ++invokeSeq_;
    e->owner = b->id();
    e->key = key;
    e->fn = std::move(fn);
    e->period = period;
    invokes_.push_back(std::move(e));
    std::push_heap(invokes_.begin(), invokes_.end(), InvokeLater{});
}

void Engine::CancelInvoke(Behaviour* b, const Behaviour::InvokeKey* key) {
    // Entries are only marked, because taking them out of the middle would break the heap. They
    // are dropped when popped or when Step thins the heap.
    for (auto& e : invokes_)
        if (e->owner == b->id() && (!key || e->key == *key)) e->cancelled = true;
}

bool Engine::IsInvoking(const Behaviour* b, const Behaviour::InvokeKey* key) const {
    for (auto& e : invokes_)
        if (!e->cancelled && e->owner == b->id() && (!key || e->key == *key)) return true;
    return false;
}

void Engine::RunInvocations() {
    const double now = Time::timeAsDouble;
    // Invocations scheduled while these run wait for a later frame.
    const uint64_t seqLimit = invokeSeq_;
    while (!invokes_.empty() && invokes_.front()->due <= now && invokes_.front()->seq <= seqLimit) {
        std::pop_heap(invokes_.begin(), invokes_.end(), InvokeLater{});
        std::unique_ptr<InvokeEntry> e = std::move(invokes_.back());
        invokes_.pop_back();
        if (e->cancelled) continue;
        auto* b = static_cast<Behaviour*>(Object::Resolve(e->owner));
        // Timers of a disabled behaviour or an inactive object still fire; destroying the
        // behaviour ends them.
        if (!b || b->destroyed()) continue;
        if (e->period >= 0) {
            // Re-arm first so the method may cancel itself.
            auto next = std::make_unique<InvokeEntry>();
            // Counting from the due time, not from now, avoids drift: due at 1.0 with period 0.5,
            // run at 1.2, the next is due at 1.5. At 2.1 the same timer runs three times in one
            // frame, for 1.0, 1.5 and 2.0. A period of 0 is set just past now, so it runs once per
            // frame instead of looping forever here.
            next->due = e->period > 0 ? e->due + e->period : now + 1e-9;
            // Keeping the old sequence number lets a repeat pass the seqLimit test and catch up
            // within the same frame.
            next->seq = e->seq;
            next->owner = e->owner;
            next->key = e->key;
            next->fn = e->fn;
            next->period = e->period;
            invokes_.push_back(std::move(next));
            std::push_heap(invokes_.begin(), invokes_.end(), InvokeLater{});
        }
        e->fn();
    }
}

// ---- routines -------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Behaviour* b, Routine r) {
    if (!r.valid()) return {};
    // Only the object has to be active; a disabled behaviour can still start routines.
    if (!b->gameObject() || !b->gameObject()->activeInHierarchy()) {
        Log::Warning("routine not started: object '", b->gameObject() ? b->gameObject()->name : "?",
                     "' is inactive");
        return {};
    }
    RoutineRecord rec;
    rec.owner = b->id();
    rec.entry = std::make_unique<RoutineEntry>();
    rec.entry->id = ++routineSeq_;
    rec.entry->root = std::move(r);
    rec.entry->root.handle().promise().entry = rec.entry.get();
    rec.entry->leaf = rec.entry->root.handle();
    // The entry lives on the heap, so this pointer holds even if the routine starts others and
    // newRoutines_ reallocates. The id is copied because the entry is not touched again after the
    // resume.
    RoutineEntry* entry = rec.entry.get();
    uint64_t id = entry->id;
    newRoutines_.push_back(std::move(rec));
    // Runs to its first wait now, as the caller expects.
    entry->wait.frame = Time::frameCount;
    entry->leaf.resume();
    return {id};
}

void Engine::StopRoutine(Behaviour* b, RoutineHandle h) {
    // Clearing the owner marks the record as dead without freeing it, since a routine may be
    // stopping itself and its frame is still executing. SweepRoutines frees it later.
    for (auto* v : {&routines_, &newRoutines_})
        for (auto& r : *v)
            if (r.entry && r.entry->id == h.id && r.owner == b->id()) r.owner = {};
}

void Engine::StopRoutinesOf(ObjectId owner) {
    for (auto* v : {&routines_, &newRoutines_})
        for (auto& r : *v)
            if (r.owner == owner) r.owner = {};
}

namespace {
bool WaitSatisfied(RoutineWait& w) {
    // A wait never ends in the frame it was stamped with, so even a wait of zero seconds or an
    // Until that is already true lasts until the next frame.
    if (Time::frameCount <= w.frame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::None: return true;
        case RoutineWait::Kind::Seconds: return Time::timeAsDouble >= w.due;
        case RoutineWait::Kind::Frame: return true;
        case RoutineWait::Kind::Until: return !w.until || w.until();
        case RoutineWait::Kind::Async: return !w.async || w.async->isDone;
    }
    return true;
}
}  // namespace

void Engine::RunRoutines() {
    for (auto& r : newRoutines_) routines_.push_back(std::move(r));
    newRoutines_.clear();
    runningRoutines_ = true;
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord& rec = routines_[i];
        if (!rec.owner.valid() || !rec.entry || rec.entry->finished) continue;
        auto* b = static_cast<Behaviour*>(Object::Resolve(rec.owner));
        if (!b || b->destroyed() || !b->gameObject()->activeInHierarchy()) {
            // Dropped for good: activating the object again does not bring the routine back.
            rec.owner = {};
            continue;
        }
        RoutineEntry* e = rec.entry.get();
        if (!WaitSatisfied(e->wait)) continue;
        // Reset before resuming, because the routine sets its next wait while it runs. Setting it
        // afterwards would wipe that out.
        e->wait = RoutineWait{};
        e->wait.frame = Time::frameCount;
        e->wait.kind = RoutineWait::Kind::None;
        Routine::Handle leaf = e->leaf;
        leaf.resume();
        // `rec` may have moved if routines_ grew; it cannot: new routines go to newRoutines_.
    }
    runningRoutines_ = false;
    for (auto& r : newRoutines_) routines_.push_back(std::move(r));
    newRoutines_.clear();
    SweepRoutines();
}

void Engine::SweepRoutines() {
    auto dead = [](const RoutineRecord& r) { return !r.owner.valid() || !r.entry || r.entry->finished; };
    std::erase_if(routines_, dead);
    std::erase_if(newRoutines_, dead);
}

// ---- the frame ------------------------------------------------------------

void Engine::Step(float realDt) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const double cpuStarted = measureCpuTime ? ThreadCpuSeconds() : 0;
    current_ = this;
    // Written this way round so that NaN becomes 0 as well as negative values.
    if (!(realDt >= 0)) realDt = 0;
    Time::unscaledDeltaTime = realDt;
    Time::unscaledTime += realDt;
    Time::realtimeSinceStartup += realDt;
    // The frame time is capped before scaling, which limits how many fixed steps a long stall can
    // cause. With a cap of 0.1 and a scale of 2, a 0.5 second frame gives 0.2. The unscaled clocks
    // above keep the full 0.5.
    float dt = std::min(realDt, Time::maximumDeltaTime) * std::max(0.0f, Time::timeScale);
    Time::deltaTime = dt;
    Time::timeAsDouble += dt;
    Time::time = float(Time::timeAsDouble);
    Time::timeSinceLevelLoad += dt;
    Time::frameCount += 1;

    sceneManager_->Tick();
    for (EngineSystem* s : SystemSnapshot()) s->OnFrameStart();

    if (dt > 0) {
        fixedAccumulator_ += dt;
        const double step = Time::fixedDeltaTime;
        // The time the fixed steps have reached so far. With steps of 0.02, 0.005 carried over and
        // dt 0.05 ending at 1.05, it starts at 0.995, steps to 1.015 and 1.035, and leaves 0.015
        // for the next frame.
        double fixedClock = Time::timeAsDouble - fixedAccumulator_;
        // The small tolerance lets a step run when rounding leaves the sum just short of it. That
        // can push the remainder slightly below zero, hence the clamp after the loop.
        while (fixedAccumulator_ + 1e-7 >= step) {
            fixedAccumulator_ -= step;
            fixedClock += step;
            Time::inFixedTimeStep = true;
            // Callbacks in a fixed step, Start included, see the fixed delta and clock; the
            // frame's own values are put back after the loop.
            Time::deltaTime = Time::fixedDeltaTime;
            Time::fixedTime = float(fixedClock);
            Time::time = Time::fixedTime;
            RunStarts();
            RunList(fixedList_, &Behaviour::FixedUpdate);
            MergePending();
            for (EngineSystem* s : SystemSnapshot()) s->OnFixedStep(Time::fixedDeltaTime);
            Time::inFixedTimeStep = false;
        }
        if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
        Time::deltaTime = dt;
        Time::time = float(Time::timeAsDouble);
    }

    // Starts come just before Update, so a behaviour enabled since the last pass gets both in the
    // same frame. With dt at 0 the fixed steps are skipped, but this part still runs.
    RunStarts();
    RunList(updateList_, &Behaviour::Update);
    RunInvocations();
    RunRoutines();
    for (EngineSystem* s : SystemSnapshot()) s->OnAnimate(dt);
    RunList(lateList_, &Behaviour::LateUpdate);
    const auto renderStart = Clock::now();
    const double cpuRenderStart = measureCpuTime ? ThreadCpuSeconds() : 0;
    for (EngineSystem* s : SystemSnapshot()) s->OnRender();
    for (EngineSystem* s : SystemSnapshot()) s->OnGUIBegin();
    RunList(guiList_, &Behaviour::OnGUI);
    for (EngineSystem* s : SystemSnapshot()) s->OnGUIEnd();
    const auto renderEnd = Clock::now();
    const double cpuRenderEnd = measureCpuTime ? ThreadCpuSeconds() : 0;

    ProcessDestroyQueue();
    sceneManager_->ApplyPending();
    // The second pass removes whatever the scene change queued, so it does not linger into the
    // next frame.
    ProcessDestroyQueue();

    // Compact the callback lists.
    const auto lists = CallbackLists();
    // No list is being walked here, so entries can move. Order is kept and each stored index
    // follows its entry: A, null, B becomes A, B, and B's index goes from 2 to 1.
    for (int k = 0; k < kListCount; ++k) {
        auto& l = *lists[k];
        size_t w = 0;
        for (size_t r = 0; r < l.size(); ++r)
            if (l[r]) {
                l[r]->listIndex_[k] = int32_t(w);
                l[w++] = l[r];
            }
        l.resize(w);
    }
    size_t w = 0;
    for (size_t r = 0; r < startQueue_.size(); ++r)
        if (startQueue_[r]) {
            startQueue_[r]->startIndex_ = int32_t(w);
            startQueue_[w++] = startQueue_[r];
        }
    startQueue_.resize(w);
    // Drop cancelled invocations now and then so the heap stays small.
    if (invokes_.size() > 64) {
        size_t cancelled = 0;
        for (auto& e : invokes_) cancelled += e->cancelled ? 1 : 0;
        // Done only when more than half are cancelled, such as 51 of 100. Erasing disturbs the
        // heap order, so the heap is rebuilt.
        if (cancelled * 2 > invokes_.size()) {
            std::erase_if(invokes_, [](const auto& e) { return e->cancelled; });
            std::make_heap(invokes_.begin(), invokes_.end(), InvokeLater{});
        }
    }

    for (EngineSystem* s : SystemSnapshot()) s->OnFrameEnd();
    const auto ended = Clock::now();
    frameTimes_.rendering = std::chrono::duration<double>(renderEnd - renderStart).count();
    // Simulation is the rest of the frame: the part before OnRender plus the part after OnGUIEnd.
    frameTimes_.simulation = std::chrono::duration<double>((renderStart - started) + (ended - renderEnd)).count();
    if (measureCpuTime) {
        const double cpuEnded = ThreadCpuSeconds();
        frameTimes_.cpuRendering = cpuRenderEnd - cpuRenderStart;
        frameTimes_.cpuSimulation = (cpuRenderStart - cpuStarted) + (cpuEnded - cpuRenderEnd);
    }
}

// Systems hear of a pause or resume before the behaviours do, and only active, enabled behaviours
// are told.
void Engine::SendApplicationPause(bool paused) {
    for (EngineSystem* s : SystemSnapshot()) s->OnApplicationPause(paused);
    for (auto& o : objects_) {
        if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (auto* b = o->components_[i]->AsBehaviour(); b && b->isActiveAndEnabled())
                b->OnApplicationPause(paused);
    }
}

void Engine::SendSceneLoaded() {
    for (EngineSystem* s : SystemSnapshot()) s->OnSceneLoaded();
}

// The order is the reverse of SendApplicationPause: behaviours get the call before the systems
// have begun to handle the quit.
void Engine::SendApplicationQuit() {
    for (auto& o : objects_) {
        if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (auto* b = o->components_[i]->AsBehaviour(); b && b->isActiveAndEnabled())
                b->OnApplicationQuit();
    }
    for (EngineSystem* s : SystemSnapshot()) s->OnApplicationQuit();
}

}  // namespace nh
