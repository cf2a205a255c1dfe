/*
 * Stores keyframes and events sorted by time and answers two questions about them: what pose a
 * track has at a moment, and which events a stretch of play time passed. Sampling expects
 * clip-local time, which LocalTime() derives from play time, while CollectEvents() takes the
 * unwrapped time so that it can tell one loop from the next. SendAnimationEvents() delivers what
 * was collected. The searches rely on the sorting, so code that fills `tracks` or `events`
 * directly must keep it.
 */
#include "engine/anim/AnimationClip.hpp"

#include "engine/anim/AnimInternal.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>

namespace nh {

namespace {

template <class V>
void InsertKey(std::vector<AnimationClip::Key<V>>& keys, float time, const V& value) {
    // Finds the first key not earlier than `time`: an exact match is overwritten, otherwise the
    // new key goes in front of it, which keeps the order and avoids two keys at one time.
    auto it = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const AnimationClip::Key<V>& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time)
        it->value = value;
    else
        keys.insert(it, {time, value});
}

// A curve that is at p1 for t = 0 and at p2 for t = 1; p0 and p3 only shape the slopes there.
// Evenly spaced points 0, 1, 2, 3 give 1.5 at t = 0.5, the same as a straight line.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

Vector3 Interpolate(const Vector3& a, const Vector3& b, const Vector3& before, const Vector3& after, float t,
                    KeyInterpolation mode) {
    if (mode == KeyInterpolation::Cubic)
        return CatmullRom(before, a, b, after, t);
    return Vector3::LerpUnclamped(a, b, t);
}

Quaternion Interpolate(const Quaternion& a, const Quaternion& bIn, const Quaternion& beforeIn,
                       const Quaternion& afterIn, float t, KeyInterpolation mode) {
    if (mode != KeyInterpolation::Cubic)
        return Quaternion::SlerpUnclamped(a, bIn, t);
    // Catmull-Rom on sign-aligned components, renormalised: smooth and cheap.
    Quaternion b = AlignedTo(a, bIn), before = AlignedTo(a, beforeIn), after = AlignedTo(b, afterIn);
    // `after` is aligned to the already aligned b, not to a, so each neighbour in the chain has
    // matching signs. Without that, a key stored as -q would drag the curve through a long detour.
    Vector3 v = CatmullRom({before.x, before.y, before.z}, {a.x, a.y, a.z}, {b.x, b.y, b.z},
                           {after.x, after.y, after.z}, t);
    // Carries w in the x of otherwise zero vectors to reuse the same formula.
    float w = CatmullRom({before.w, 0, 0}, {a.w, 0, 0}, {b.w, 0, 0}, {after.w, 0, 0}, t).x;
    return Quaternion{v.x, v.y, v.z, w}.normalized();
}

// Needs at least one key, which SampleTrack() checks, and keys sorted by time.
template <class V>
V SampleKeys(const std::vector<AnimationClip::Key<V>>& keys, float t, float length, bool loop,
             KeyInterpolation mode) {
    const size_t n = keys.size();
    // Outside the keyed range the nearest key is held, even in a loop.
    if (n == 1 || t <= keys.front().time)
        return keys.front().value;
    if (t >= keys.back().time)
        return keys.back().value;
    // Finds the first key strictly later than t. The early returns above ensure that one exists
    // and that it is not the first, so i0 cannot drop below zero.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float tt, const AnimationClip::Key<V>& k) { return tt < k.time; });
    size_t i1 = size_t(it - keys.begin()), i0 = i1 - 1;
    const auto& k0 = keys[i0];
    const auto& k1 = keys[i1];
    if (mode == KeyInterpolation::Constant)
        return k0.value;
    float span = k1.time - k0.time;
    // The fraction of the way between the keys: for keys at 1 and 3 seconds, t = 1.5 gives 0.25.
    float u = span > 0 ? (t - k0.time) / span : 0.0f;
    // A closed loop (keys at 0 and at the end) takes its neighbours across the seam.
    bool closed = loop && n >= 3 && keys.front().time <= 0.0f && std::fabs(keys.back().time - length) < 1e-4f;
    // In a closed loop the last key stands for the same moment as the first, so the seam steps
    // over it: with 4 keys, the segment from 0 to 1 takes key 2 as its earlier neighbour, and the
    // one from 2 to 3 takes key 1 as its later one. In an open clip the end key serves as its own
    // neighbour.
    size_t iBefore = i0 > 0 ? i0 - 1 : (closed ? n - 2 : i0);
    size_t iAfter = i1 + 1 < n ? i1 + 1 : (closed ? 1 : i1);
    return Interpolate(k0.value, k1.value, keys[iBefore].value, keys[iAfter].value, u, mode);
}

}  // namespace

// The reference holds only until another track is added, as the vector may then move its contents.
AnimationClip::Track& AnimationClip::TrackFor(const std::string& target) {
    if (Track* t = FindTrack(target))
        return *t;
    tracks.push_back(Track{target, {}, {}, {}});
    return tracks.back();
}

AnimationClip::Track* AnimationClip::FindTrack(const std::string& target) {
    for (auto& t : tracks)
        if (t.target == target)
            return &t;
    return nullptr;
}

AnimationClip& AnimationClip::AddRotationKey(const std::string& target, float time, const Quaternion& q) {
    InsertKey(TrackFor(target).rotation, time, q.normalized());
    return *this;
}

AnimationClip& AnimationClip::AddEulerKey(const std::string& target, float time, const Vector3& degrees) {
    return AddRotationKey(target, time, Quaternion::Euler(degrees));
}

AnimationClip& AnimationClip::AddPositionKey(const std::string& target, float time, const Vector3& p) {
    InsertKey(TrackFor(target).position, time, p);
    return *this;
}

AnimationClip& AnimationClip::AddScaleKey(const std::string& target, float time, const Vector3& s) {
    InsertKey(TrackFor(target).scale, time, s);
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName, MessageArg parameter) {
    AnimationEvent e{time, std::move(functionName), std::move(parameter)};
    // upper_bound puts an event after those already at the same time, so they are collected in the
    // order they were added.
    auto it = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    events.insert(it, std::move(e));
    return *this;
}

float AnimationClip::Length() const {
    if (length > 0)
        return length;
    // Worked out on each call and not stored, so keys added later still lengthen the clip. Looking
    // at the last key of each channel is enough because keys are sorted; events do not count.
    float last = 0;
    for (auto& t : tracks) {
        if (!t.rotation.empty())
            last = std::max(last, t.rotation.back().time);
        if (!t.position.empty())
            last = std::max(last, t.position.back().time);
        if (!t.scale.empty())
            last = std::max(last, t.scale.back().time);
    }
    return last;
}

float AnimationClip::LocalTime(float playTime) const {
    float len = Length();
    // A clip without length, such as one with a single key at 0, has no range to wrap into.
    if (len <= 0)
        return 0;
    // With a length of 2, play time 5 becomes 1 when looping and 2 when not.
    if (loop)
        return Mathf::Repeat(playTime, len);
    return Mathf::Clamp(playTime, 0.0f, len);
}

AnimationClip::Sample AnimationClip::SampleTrack(size_t trackIndex, float t) const {
    Sample s;
    // An index past the end gives a sample with no flags set, so a caller that checks them writes
    // nothing.
    if (trackIndex >= tracks.size())
        return s;
    const Track& tr = tracks[trackIndex];
    float len = Length();
    if (!tr.rotation.empty()) {
        // `tracks` is public, so a key may not have gone through the normalising in
        // AddRotationKey().
        s.rotation = SampleKeys(tr.rotation, t, len, loop, interpolation).normalized();
        s.hasRotation = true;
    }
    if (!tr.position.empty()) {
        s.position = SampleKeys(tr.position, t, len, loop, interpolation);
        s.hasPosition = true;
    }
    if (!tr.scale.empty()) {
        s.scale = SampleKeys(tr.scale, t, len, loop, interpolation);
        s.hasScale = true;
    }
    return s;
}

// Appends to `out` pointers into this clip's `events`, so they hold only while the clip lives and
// that list is unchanged.
void AnimationClip::CollectEvents(float from, float to, bool includeFrom, bool wraps,
                                  std::vector<const AnimationEvent*>& out) const {
    if (events.empty() || to < from)
        return;
    float len = Length();
    // The start is left out and the end taken in, so calls that follow on from each other do not
    // repeat an event: one at 1.0 belongs to the step from 0.9 to 1.0, not to the step from 1.0 to
    // 1.1.
    auto inRange = [&](float at) { return (at > from || (includeFrom && at == from)) && at <= to; };
    if (!wraps || len <= 0) {
        for (auto& e : events)
            if (inRange(e.time))
                out.push_back(&e);
        return;
    }
    // Walk each loop the interval touches; an event belongs to one loop at its own time.
    long first = long(std::floor(from / len));
    // With a length of 2, going from 1.5 to 4.5 touches loops 0 to 2. An event at 0.5 is tried at
    // 0.5, 2.5 and 4.5, and the last two are taken, so a long step still yields every pass.
    long last = long(std::floor(to / len));
    for (long k = first; k <= last; ++k) {
        float base = float(k) * len;
        for (auto& e : events) {
            if (inRange(base + e.time))
                out.push_back(&e);
        }
    }
}

void SendAnimationEvents(GameObject* target, std::vector<const AnimationEvent*>& events) {
    // Once the target is gone the remaining events are dropped, not sent elsewhere.
    for (const AnimationEvent* e : events) {
        // A handler may destroy the object: check before each send.
        if (!target || target->destroyed() || Object::Resolve(target->id()) != target)
            break;
        // The warning's key joins object name and function name, so a looping clip does not repeat
        // it on each pass.
        if (!target->SendMessage(e->functionName, e->parameter))
            Log::WarningOnce("anim-event:" + target->name + ":" + e->functionName, "AnimationEvent '",
                             e->functionName, "' on '", target->name, "' has no receiver");
    }
    // Also reached after an early break, so the caller gets its list back empty either way.
    events.clear();
}

}  // namespace nh
