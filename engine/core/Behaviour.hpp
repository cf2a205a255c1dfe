#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/MessageArg.hpp"
#include "engine/core/Routine.hpp"

namespace nh {

class Collider;
class GameObject;
struct Collision;

// A component that can be switched on and off and receives the engine's callbacks.
// Overrides of the callbacks must be public so the engine can tell which ones a class has.
class Behaviour : public Component {
public:
    Behaviour() : Component(true) {}
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Callbacks (empty by default).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGUI() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    // A colliding particle system's particle met this object, or this object's particles met `other`.
    virtual void OnParticleCollision(GameObject* other) {}
    // A copy taken back into play from a TemplatePool: start over as a fresh copy would.
    virtual void OnReuse() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Timed invocation of one of this behaviour's methods; delays in seconds of game time.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        ScheduleInvoke(MakeKey(method), BindMethod(method), delay, -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float first, float period) {
        ScheduleInvoke(MakeKey(method), BindMethod(method), first, period);
    }
    void CancelInvoke();
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeKey(MakeKey(method));
    }
    bool IsInvoking() const;
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKey(MakeKey(method));
    }

    // Starts a routine owned by this behaviour; it runs to its first wait at once.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Registers a handler for a message sent by name to this behaviour's object.
    void HandleMessage(std::string name, std::function<void(const MessageArg&)> handler);
    bool ReceiveMessage(std::string_view name, const MessageArg& arg);

    // Identifies one method for CancelInvoke(method); type plus the member pointer's bytes.
    struct InvokeKey {
        const std::type_info* type = nullptr;
        std::array<unsigned char, 16> bytes{};
        bool operator==(const InvokeKey& o) const {
            return (type == o.type || (type && o.type && *type == *o.type)) && bytes == o.bytes;
        }
    };

private:
    friend class Engine;
    friend class GameObject;

    template <class T>
    static InvokeKey MakeKey(void (T::*method)()) {
        static_assert(sizeof(method) <= 16);
        InvokeKey k;
        k.type = &typeid(T);
        std::memcpy(k.bytes.data(), &method, sizeof(method));
        return k;
    }
    template <class T>
    std::function<void()> BindMethod(void (T::*method)()) {
        T* self = static_cast<T*>(this);
        return [self, method]() { (self->*method)(); };
    }
    void ScheduleInvoke(const InvokeKey& key, std::function<void()> fn, float delay, float period);
    void CancelInvokeKey(const InvokeKey& key);
    bool IsInvokingKey(const InvokeKey& key) const;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool startQueued_ = false;
    uint8_t callbackMask_ = 0;    // which per-frame callbacks the class overrides
    int32_t listIndex_[4] = {-1, -1, -1, -1};  // slots in the engine's Update/Fixed/Late/GUI lists
    bool listPending_[4] = {false, false, false, false};
    int32_t startIndex_ = -1;
    std::vector<std::pair<std::string, std::function<void(const MessageArg&)>>> messageHandlers_;
};

inline Behaviour* Component::AsBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }

}  // namespace nh
