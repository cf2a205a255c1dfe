#pragma once
#include <cstdint>
#include <string>

namespace nh {

// Slot index plus generation: a stale id never resolves to a newer object.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool valid() const { return generation != 0; }
};

// Base of every engine object (game objects and components). Each has a
// checked id so that timers, routines and fields can hold it safely.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // Unique while an engine runs, never reused, counting up in creation order from 1 for each
    // engine: seeds and tie-breaks built on it come out alike in every run of the same play,
    // whatever ran in the process before.
    uint64_t GetInstanceID() const { return serial_; }

    static Object* Resolve(ObjectId id);
    // Called as an engine starts.
    static void RestartInstanceIDs();

private:
    ObjectId id_;
    uint64_t serial_ = 0;
};

// A checked handle: reads as null once the object is destroyed. It becomes a raw pointer only
// through get(), so a checked handle never turns unchecked without a word at the call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return id_.valid() ? static_cast<T*>(Object::Resolve(id_)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

}  // namespace nh
