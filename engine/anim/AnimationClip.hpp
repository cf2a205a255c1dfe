#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

// How values between two keys are found.
enum class KeyInterpolation {
    Constant,  // hold the earlier key
    Linear,    // lerp positions, slerp rotations
    Cubic,     // Catmull-Rom through neighbouring keys
};

// Keyframed local poses of named transforms (bones), plus timed events.
// Track targets are bone names found anywhere under the animated object,
// a slash path from it ("Marker/Ring"), or "" for the animated object itself.
class AnimationClip {
public:
    template <class V>
    struct Key {
        float time;  // seconds
        V value;
    };
    struct Track {
        std::string target;
        std::vector<Key<Quaternion>> rotation;
        std::vector<Key<Vector3>> position;
        std::vector<Key<Vector3>> scale;
    };
    // What one track yields at one time; flags tell which channels it has.
    struct Sample {
        Quaternion rotation;
        Vector3 position;
        Vector3 scale{1, 1, 1};
        bool hasRotation = false, hasPosition = false, hasScale = false;
    };

    AnimationClip() = default;
    explicit AnimationClip(std::string name, float length = 0, bool loop = true)
        : name(std::move(name)), length(length), loop(loop) {}

    std::string name;
    // Seconds; if 0 when first sampled it becomes the time of the last key.
    float length = 0;
    bool loop = true;
    KeyInterpolation interpolation = KeyInterpolation::Cubic;
    std::vector<Track> tracks;
    std::vector<AnimationEvent> events;

    // Keys are kept sorted by time; a key at an existing time replaces it.
    AnimationClip& AddRotationKey(const std::string& target, float time, const Quaternion& q);
    // Euler degrees (the engine's z, x, y order).
    AnimationClip& AddEulerKey(const std::string& target, float time, const Vector3& degrees);
    AnimationClip& AddPositionKey(const std::string& target, float time, const Vector3& p);
    AnimationClip& AddScaleKey(const std::string& target, float time, const Vector3& s);
    AnimationClip& AddEvent(float time, std::string functionName, MessageArg parameter = {});

    Track* FindTrack(const std::string& target);
    // Seconds: `length`, or the last key's time when no length was given.
    float Length() const;
    // Clip-local time (seconds) for an unwrapped play time: wrapped when looping, clamped otherwise.
    float LocalTime(float playTime) const;
    // One track at clip-local time `t`.
    Sample SampleTrack(size_t trackIndex, float t) const;

    // Events passed while play time moved from `from` to `to` (unwrapped seconds,
    // from <= to), in order, each at most once per loop. `includeFrom` also
    // takes events exactly at `from` (the first frame of a play).
    // `loop` says whether play wraps (a state may loop a clip that does not).
    void CollectEvents(float from, float to, bool includeFrom, bool loop,
                       std::vector<const AnimationEvent*>& out) const;

private:
    Track& TrackFor(const std::string& target);
};

}  // namespace nh
