#pragma once
#include <array>
#include <deque>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/EngineSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/SceneManager.hpp"

namespace nh {

struct EngineConfig {
    uint64_t seed = 1;
    bool headless = true;
};

// Owns every object of the running game and runs the frame:
// input; fixed steps (FixedUpdate, physics, contacts); Update; due invocations
// and routines; animation; LateUpdate; rendering and OnGUI; removal of
// destroyed objects; scene changes.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* TryGet() { return current_; }

    // Runs one frame of `realDt` real seconds.
    void Step(float realDt);
    // Where the last frame's time went, in seconds of the steady clock: rendering is the render
    // and GUI phases, simulation everything else of Step.
    // With measureCpuTime, the same split in seconds of this thread's CPU time, which other
    // processes on the machine do not inflate.
    struct FrameTimes {
        double simulation = 0;
        double rendering = 0;
        double cpuSimulation = 0;
        double cpuRendering = 0;
    };
    const FrameTimes& lastFrameTimes() const { return frameTimes_; }
    bool measureCpuTime = false;
    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }

    // The subsystem of type T, created on first use.
    template <class T>
    T& System() {
        auto it = systemIndex_.find(typeid(T));
        if (it != systemIndex_.end()) return *static_cast<T*>(it->second);
        auto sys = std::make_unique<T>();
        T* raw = sys.get();
        AddSystem(std::move(sys), typeid(T));
        return *raw;
    }
    template <class T>
    T* FindSystem() const {
        auto it = systemIndex_.find(typeid(T));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    void AddSystem(std::unique_ptr<EngineSystem> system, std::type_index type);

    SceneManager& sceneManager() { return *sceneManager_; }

    // Build mode: Awake/OnEnable of objects made inside are held until the outermost build ends.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // Quit requests (Application::Quit) end the app loop after this frame.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    // Tells every system that a scene has been built.
    void SendSceneLoaded();

    // Destroys at the end of this frame, or after `delay` seconds of game time.
    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* c, float delay = 0);

    // Every live object (including inactive ones), in creation order of their slots.
    template <class F>
    void ForEachObject(F&& f) const {
        for (auto& o : objects_)
            if (o && !o->destroyed()) f(o.get());
    }
    size_t objectCount() const { return objects_.size() - freeObjectSlots_.size(); }
    size_t pendingInvocationCount() const { return invokes_.size(); }
    size_t routineCount() const { return routines_.size(); }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class SceneManager;

    struct InvokeEntry {
        double due;
        uint64_t seq;
        ObjectId owner;
        Behaviour::InvokeKey key;
        std::function<void()> fn;
        float period;  // < 0: once
        bool cancelled = false;
    };
    struct InvokeLater {
        bool operator()(const std::unique_ptr<InvokeEntry>& a, const std::unique_ptr<InvokeEntry>& b) const {
            return a->due != b->due ? a->due > b->due : a->seq > b->seq;
        }
    };
    struct RoutineRecord {
        ObjectId owner;
        std::unique_ptr<RoutineEntry> entry;
    };
    struct DelayedDestroy {
        double due;
        ObjectId target;
    };

    GameObject* NewObject();
    void RegisterComponent(Component* c);
    void ActivateComponent(Component* c);  // Awake/OnEnable as the rules say
    void OnHierarchyActivation(GameObject* go, bool nowActive);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void QueueDestroy(GameObject* go);
    void ProcessDestroyQueue();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RunStarts();
    void RunList(std::vector<Behaviour*>& list, void (Behaviour::*fn)());
    void MergePending();
    void RunInvocations();
    void RunRoutines();
    void StopRoutinesOf(ObjectId owner);
    void SweepRoutines();
    void DestroyAllObjects(bool keepPersistent);

    void ScheduleInvoke(Behaviour* b, const Behaviour::InvokeKey& key, std::function<void()> fn, float delay,
                        float period);
    void CancelInvoke(Behaviour* b, const Behaviour::InvokeKey* key);
    bool IsInvoking(const Behaviour* b, const Behaviour::InvokeKey* key) const;
    RoutineHandle StartRoutine(Behaviour* b, Routine r);
    void StopRoutine(Behaviour* b, RoutineHandle h);

    static inline Engine* current_ = nullptr;
    EngineConfig config_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemIndex_;
    std::vector<EngineSystem*> SystemSnapshot();  // a copy: systems may be added mid-loop
    std::vector<EngineSystem*> snapshot_;
    uint64_t systemsVersion_ = 0, snapshotVersion_ = ~0ull;
    std::unique_ptr<SceneManager> sceneManager_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<size_t> freeObjectSlots_;

    // Per-frame callback lists; null entries are removed behaviours, compacted at frame end.
    std::vector<Behaviour*> updateList_, fixedList_, lateList_, guiList_;
    // The four lists in the order of the bits a behaviour's callback mask sets.
    std::array<std::vector<Behaviour*>*, 4> CallbackLists() { return {&updateList_, &fixedList_, &lateList_, &guiList_}; }
    std::vector<Behaviour*> pendingLists_[4];
    std::vector<Behaviour*> startQueue_;
    bool iterating_ = false;

    std::vector<std::unique_ptr<InvokeEntry>> invokes_;  // min-heap on (due, seq)
    uint64_t invokeSeq_ = 0;
    std::vector<RoutineRecord> routines_;
    std::vector<RoutineRecord> newRoutines_;
    bool runningRoutines_ = false;
    uint64_t routineSeq_ = 0;

    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;

    std::vector<Behaviour*> deferredActivation_;  // held while building
    int buildDepth_ = 0;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    FrameTimes frameTimes_;
};

// Shorthands for the engine's object operations.
inline void Destroy(GameObject* go, float delay = 0) { Engine::Get().Destroy(go, delay); }
inline void Destroy(Component* c, float delay = 0) { Engine::Get().Destroy(c, delay); }

// Every live component of type T in the loaded scenes (active objects unless asked).
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine::Get().ForEachObject([&](GameObject* go) {
        if (!includeInactive && !go->activeInHierarchy()) return;
        for (auto& c : go->components())
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    });
    return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Engine::Get().ForEachObject([&](GameObject* go) {
        if (found || (!includeInactive && !go->activeInHierarchy())) return;
        for (auto& c : go->components())
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    return;
                }
    });
    return found;
}

}  // namespace nh
