/*
 * Builds a set of human animation clips in code, from tables of bone angles and hip positions, and
 * hands them out by name. BuildAll makes the clips, most through Make and the walking ones through
 * Stride; Library runs it once, on first use, and keeps the result for the life of the program.
 * Get looks a name up there, and All does so for each entry of Names, a separate list that has to
 * agree with what BuildAll puts in. The footstep variants are copies with events added, so the
 * plain Walk and Run stay free of them.
 */
#include "content/models/HumanClips.hpp"

#include <map>
#include <optional>

#include "content/models/HumanFigure.hpp"
#include "engine/core/Log.hpp"

namespace nh {

namespace {

using F = HumanFigure;
using Pose = std::vector<std::pair<const char*, Vector3>>;
using ClipPtr = std::shared_ptr<AnimationClip>;

// One column of a clip's table. `t` is a phase from 0 to 1, not seconds, and a bone left out of
// `pose` simply gets no key at that moment. Unset `hips` likewise adds no position key, which is
// different from a hip position of zero.
struct Key {
    float t;
    Pose pose;
    std::optional<Vector3> hips = std::nullopt;
};

// Hip position with the height first, since that is the part nearly every key needs: Y(0.97f, 0,
// 0.035f) is {0.035, 0.97, 0}.
constexpr Vector3 Y(float y, float z = 0, float x = 0) { return {x, y, z}; }

// Adds keys (phase 0..1 of `length`) to a clip.
void Add(AnimationClip& c, float length, const std::vector<Key>& keys) {
    // Keys are added to what the clip already holds, so this can lay a lean or an arm pose over
    // the keys from Stride. Phase 0.25 of a 4 second clip lands at 1 second.
    for (auto& k : keys) {
        for (auto& [bone, euler] : k.pose) c.AddEulerKey(bone, k.t * length, euler);
        if (k.hips)
            c.AddPositionKey(F::Hips, k.t * length, *k.hips);
    }
}

// Makes a whole clip from one table. The result is not yet in the library, so the caller can still
// add events or change its interpolation before handing it to `put`. An empty table gives a clip
// with no keys, to be filled by hand.
ClipPtr Make(const char* name, float length, bool loop, const std::vector<Key>& keys) {
    auto c = std::make_shared<AnimationClip>(name, length, loop);
    Add(*c, length, keys);
    return c;
}

// Relaxed arms: a little out from the sides, elbows soft.
Pose RelaxedArms(float out = 7, float elbow = -12) {
    // Left and right mirror each other through the sign of z: negative z lifts the left arm away
    // from the body, positive z the right one.
    return {{F::LeftUpperArm, {0, 0, -out}},
            {F::RightUpperArm, {0, 0, out}},
            {F::LeftLowerArm, {elbow, 0, 0}},
            {F::RightLowerArm, {elbow, 0, 0}}};
}

// Appends without looking for duplicates: a bone named in both poses would be keyed twice at the
// same time, so the two lists should name different bones. `a` is taken by value, which leaves the
// caller's pose unchanged.
Pose Join(Pose a, const Pose& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One stride of legs; arms swing against them when `arms` is set.
void Stride(AnimationClip& c, float length, float thigh, float knee, float armSwing, float elbow, float bob,
            float lowY, bool arms) {
    // Five keys a quarter stride apart. The last repeats the first in every table below, so the
    // loop closes without a jump.
    const float ph[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    // Negative x carries a thigh forward. With the walk's 26 degrees the keys are -26, -2.6, 20.8,
    // 0 and -26: forward at contact, back at half stride, then through again.
    const float lThigh[5] = {-thigh, -thigh * 0.1f, thigh * 0.8f, 0, -thigh};
    // The knee bends fully only at the fourth key, while the leg swings from back to front, which
    // lifts the foot clear of the ground.
    const float lKnee[5] = {knee * 0.1f, knee * 0.25f, knee * 0.3f, knee, knee * 0.1f};
    const float lFoot[5] = {-12, 0, 18, 6, -12};
    for (int i = 0; i < 5; ++i) {
        // Modulo 4 and not 5, because key 4 is key 0 again: i = 0, 1, 2, 3, 4 gives j = 2, 3, 0,
        // 1, 2.
        int j = (i + 2) % 4;  // the right leg runs half a stride behind
        float t = ph[i] * length;
        c.AddEulerKey(F::LeftUpperLeg, t, {lThigh[i], 0, -2});
        c.AddEulerKey(F::LeftLowerLeg, t, {lKnee[i], 0, 0});
        c.AddEulerKey(F::LeftFoot, t, {lFoot[i], 0, 0});
        c.AddEulerKey(F::RightUpperLeg, t, {lThigh[j], 0, 2});
        c.AddEulerKey(F::RightLowerLeg, t, {lKnee[j], 0, 0});
        c.AddEulerKey(F::RightFoot, t, {lFoot[j], 0, 0});
        // The thigh angle scaled back to its share of the full swing: 1, 0.1, -0.8, 0, 1. `thigh`
        // is the divisor and must not be zero.
        float swing = -lThigh[i] / thigh;  // left arm goes back while the left leg goes forward
        if (arms) {
            c.AddEulerKey(F::LeftUpperArm, t, {armSwing * swing, 0, -7});
            c.AddEulerKey(F::RightUpperArm, t, {-armSwing * swing, 0, 7});
            // Whichever arm is in front bends 12 degrees more. In the walk, with an elbow of -18,
            // the left one reaches -30 when swing is -0.8.
            c.AddEulerKey(F::LeftLowerArm, t, {elbow - (swing < 0 ? 12 : 0), 0, 0});
            c.AddEulerKey(F::RightLowerArm, t, {elbow - (swing > 0 ? 12 : 0), 0, 0});
        }
        // Even keys are the moments when the legs are furthest apart, so the hips are lowest there
        // and rise by `bob` in between: 0.955 and 0.985 for the walk.
        bool contact = i % 2 == 0;
        c.AddPositionKey(F::Hips, t, Y(contact ? lowY : lowY + bob));
        // The hips turn 6 degrees one way at the first and last key, 6 the other way at the middle
        // one, and are square in between. The chest turns 5 degrees against them, which keeps the
        // upper body facing nearly ahead.
        c.AddEulerKey(F::Hips, t, {0, 6 * (i == 1 || i == 3 ? 0 : (i == 2 ? -1.0f : 1.0f)), 0});
        c.AddEulerKey(F::Chest, t, {0, -5 * (i == 1 || i == 3 ? 0 : (i == 2 ? -1.0f : 1.0f)), 0});
    }
}

// Upper-body pose for holding a long gun. `aimPitch` goes to both upper arms alike so the hands
// keep together on the gun; a negative value raises them, -7 giving -57 on the right and -79 on
// the left. The head's -16 turn takes back most of the chest's 18, so the face stays ahead. The
// spine is not set here, which lets callers join their own lean.
Pose RifleArms(float aimPitch = 0) {
    // Right hand at the grip, left hand forward under the barrel; the forearm level, so the gun in
    // the grip points ahead rather than up.
    return {{F::RightUpperArm, {-50 + aimPitch, -10, 22}},
            {F::RightLowerArm, {-40, 0, 0}},
            {F::RightHand, {0, 0, -10}},
            {F::LeftUpperArm, {-72 + aimPitch, 32, -8}},
            {F::LeftLowerArm, {-35, 0, 0}},
            {F::LeftHand, {0, 0, 10}},
            {F::Chest, {0, 18, 0}},
            {F::Head, {4, -16, 0}}};
}

std::map<std::string, ClipPtr, std::less<>> BuildAll() {
    std::map<std::string, ClipPtr, std::less<>> m;
    // Files a clip under its own name, so a second clip with the same name would replace the
    // first. The move empties `c` only when the assignment runs, after the name has been read.
    // Calls of the form put(c) pass a copy of the pointer.
    auto put = [&](ClipPtr c) { m[c->name] = std::move(c); };

    // A slow breath: at 1.2 seconds the arms are 2 degrees further out and the hips 0.008 lower.
    // As in the other looping tables here, the last key repeats the first for the bones that move.
    put(Make("Idle", 2.4f, true,
             {{0, Join(RelaxedArms(7), {{F::Spine, {0, 0, 0}}, {F::Head, {0, 0, 0}}}), Y(0.98f)},
              {0.5f, Join(RelaxedArms(9, -15), {{F::Spine, {-2, 0, 0}}, {F::Head, {2, 0, 0}}}), Y(0.972f)},
              {1, Join(RelaxedArms(7), {{F::Spine, {0, 0, 0}}, {F::Head, {0, 0, 0}}}), Y(0.98f)}}));

    // Weight goes onto one leg and back. The outer keys spell out zeros for the hips, spine, head
    // and legs, because a bone bent only in the middle key would have nothing to bring it upright
    // again.
    put(Make("IdleShift", 3.0f, true,
             {{0,
               Join(RelaxedArms(6), {{F::Hips, {0, 0, 0}},
                                     {F::Spine, {0, 0, 0}},
                                     {F::Head, {0, 0, 0}},
                                     {F::LeftUpperLeg, {0, 0, 0}},
                                     {F::LeftLowerLeg, {0, 0, 0}},
                                     {F::RightUpperLeg, {0, 0, 0}}}),
               Y(0.98f)},
              {0.5f,
               Join(RelaxedArms(10, -18), {{F::Hips, {0, 8, 5}},
                                           {F::Spine, {0, -4, -7}},
                                           {F::Head, {0, 18, 2}},
                                           {F::LeftUpperLeg, {-8, 0, -5}},
                                           {F::LeftLowerLeg, {18, 0, 0}},
                                           {F::RightUpperLeg, {0, 0, -4}}}),
               Y(0.97f, 0, 0.035f)},
              {1,
               Join(RelaxedArms(6), {{F::Hips, {0, 0, 0}},
                                     {F::Spine, {0, 0, 0}},
                                     {F::Head, {0, 0, 0}},
                                     {F::LeftUpperLeg, {0, 0, 0}},
                                     {F::LeftLowerLeg, {0, 0, 0}},
                                     {F::RightUpperLeg, {0, 0, 0}}}),
               Y(0.98f)}}));

    // Both arms go up beside the head and are held there from 1.2 to 1.8 seconds. The elbows have
    // no key at 0.6, so they ease straight from -20 at 0.4 to their relaxed angle at the end.
    put(Make("IdleStretch", 3.0f, true,
             {{0, Join(RelaxedArms(6), {{F::Spine, {0, 0, 0}}, {F::Head, {0, 0, 0}}}), Y(0.98f)},
              {0.4f,
               {{F::LeftUpperArm, {0, 0, -165}},
                {F::RightUpperArm, {0, 0, 165}},
                {F::LeftLowerArm, {-20, 0, 0}},
                {F::RightLowerArm, {-20, 0, 0}},
                {F::Spine, {-8, 0, 0}},
                {F::Head, {-15, 0, 0}}},
               Y(0.99f)},
              {0.6f,
               {{F::LeftUpperArm, {0, 0, -160}},
                {F::RightUpperArm, {0, 0, 160}},
                {F::Spine, {-6, 0, 0}},
                {F::Head, {-12, 0, 0}}},
               Y(0.99f)},
              {1, Join(RelaxedArms(6), {{F::Spine, {0, 0, 0}}, {F::Head, {0, 0, 0}}}), Y(0.98f)}}));

    {
        auto c = std::make_shared<AnimationClip>("Walk", 1.0f, true);
        // Stride writes the legs, arms, hips and chest but not the spine, so the slight forward
        // lean comes from the two equal keys added after it.
        Stride(*c, 1.0f, 26, 55, 22, -18, 0.03f, 0.955f, true);
        Add(*c, 1.0f, {{0, {{F::Spine, {3, 0, 0}}}}, {1, {{F::Spine, {3, 0, 0}}}}});
        put(c);
    }
    {
        auto c = std::make_shared<AnimationClip>("Run", 0.66f, true);
        // The same length goes to the clip, to Stride and to Add; all three must change together
        // or the keys no longer fill the clip. Elbows held at -85 give the bent arms of a runner,
        // and the forward one reaches -97.
        Stride(*c, 0.66f, 48, 100, 42, -85, 0.05f, 0.92f, true);
        Add(*c, 0.66f,
            {{0, {{F::Spine, {12, 0, 0}}, {F::Head, {-8, 0, 0}}}},
             {1, {{F::Spine, {12, 0, 0}}, {F::Head, {-8, 0, 0}}}}});
        put(c);
    }

    // Crouch, push-off and tuck, played once. The hips sink to 0.74 at 0.16 seconds and rise to
    // 1.05 at 0.36. The clip ends with the legs drawn up, not standing, so whatever plays next has
    // to take over from an airborne pose.
    put(Make("Jump", 0.8f, false,
             {{0,
               Join(RelaxedArms(), {{F::Spine, {0, 0, 0}},
                                    {F::LeftUpperLeg, {0, 0, 0}},
                                    {F::RightUpperLeg, {0, 0, 0}},
                                    {F::LeftLowerLeg, {0, 0, 0}},
                                    {F::RightLowerLeg, {0, 0, 0}},
                                    {F::LeftFoot, {0, 0, 0}},
                                    {F::RightFoot, {0, 0, 0}}}),
               Y(0.98f)},
              {0.2f,
               {{F::Spine, {25, 0, 0}},
                {F::LeftUpperArm, {40, 0, -10}},
                {F::RightUpperArm, {40, 0, 10}},
                {F::LeftUpperLeg, {-55, 0, 0}},
                {F::RightUpperLeg, {-55, 0, 0}},
                {F::LeftLowerLeg, {90, 0, 0}},
                {F::RightLowerLeg, {90, 0, 0}},
                {F::LeftFoot, {-30, 0, 0}},
                {F::RightFoot, {-30, 0, 0}}},
               Y(0.74f)},
              {0.45f,
               {{F::Spine, {-5, 0, 0}},
                {F::LeftUpperArm, {-160, 0, -15}},
                {F::RightUpperArm, {-160, 0, 15}},
                {F::LeftLowerArm, {-10, 0, 0}},
                {F::RightLowerArm, {-10, 0, 0}},
                {F::LeftUpperLeg, {5, 0, 0}},
                {F::RightUpperLeg, {5, 0, 0}},
                {F::LeftLowerLeg, {5, 0, 0}},
                {F::RightLowerLeg, {5, 0, 0}},
                {F::LeftFoot, {35, 0, 0}},
                {F::RightFoot, {35, 0, 0}}},
               Y(1.05f)},
              {1,
               {{F::Spine, {5, 0, 0}},
                {F::LeftUpperArm, {-120, 0, -30}},
                {F::RightUpperArm, {-120, 0, 30}},
                {F::LeftUpperLeg, {-45, 0, 0}},
                {F::RightUpperLeg, {-30, 0, 0}},
                {F::LeftLowerLeg, {70, 0, 0}},
                {F::RightLowerLeg, {50, 0, 0}},
                {F::LeftFoot, {10, 0, 0}},
                {F::RightFoot, {10, 0, 0}}},
               Y(1.0f)}}));

    // Flailing in the air. The middle key swaps the bends of the two legs, -30 and -5 at the
    // thighs becoming -5 and -30, while the arms trade heights in a less exact way. The hips stay
    // at 0.98, so the drop itself is not in the clip.
    put(Make("Fall", 0.8f, true,
             {{0,
               {{F::LeftUpperArm, {-20, 0, -115}},
                {F::RightUpperArm, {-10, 0, 105}},
                {F::LeftLowerArm, {-30, 0, 0}},
                {F::RightLowerArm, {-20, 0, 0}},
                {F::LeftUpperLeg, {-30, 0, -6}},
                {F::RightUpperLeg, {-5, 0, 6}},
                {F::LeftLowerLeg, {40, 0, 0}},
                {F::RightLowerLeg, {25, 0, 0}},
                {F::Spine, {-8, 0, 0}},
                {F::Head, {-12, 0, 0}}},
               Y(0.98f)},
              {0.5f,
               {{F::LeftUpperArm, {-10, 0, -100}},
                {F::RightUpperArm, {-25, 0, 120}},
                {F::LeftLowerArm, {-15, 0, 0}},
                {F::RightLowerArm, {-35, 0, 0}},
                {F::LeftUpperLeg, {-5, 0, -6}},
                {F::RightUpperLeg, {-30, 0, 6}},
                {F::LeftLowerLeg, {25, 0, 0}},
                {F::RightLowerLeg, {40, 0, 0}},
                {F::Spine, {-5, 0, 0}},
                {F::Head, {-8, 0, 0}}},
               Y(0.98f)},
              {1,
               {{F::LeftUpperArm, {-20, 0, -115}},
                {F::RightUpperArm, {-10, 0, 105}},
                {F::LeftLowerArm, {-30, 0, 0}},
                {F::RightLowerArm, {-20, 0, 0}},
                {F::LeftUpperLeg, {-30, 0, -6}},
                {F::RightUpperLeg, {-5, 0, 6}},
                {F::LeftLowerLeg, {40, 0, 0}},
                {F::RightLowerLeg, {25, 0, 0}},
                {F::Spine, {-8, 0, 0}},
                {F::Head, {-12, 0, 0}}},
               Y(0.98f)}}));

    // Absorbs the fall in a deep squat at 0.15 seconds, with the hips down at 0.6, and spends the
    // remaining 0.45 standing up. It ends in the very pose and hip height that Jump begins with.
    put(Make("Land", 0.6f, false,
             {{0,
               {{F::Spine, {5, 0, 0}},
                {F::LeftUpperArm, {-60, 0, -30}},
                {F::RightUpperArm, {-60, 0, 30}},
                {F::LeftUpperLeg, {-25, 0, 0}},
                {F::RightUpperLeg, {-25, 0, 0}},
                {F::LeftLowerLeg, {30, 0, 0}},
                {F::RightLowerLeg, {30, 0, 0}},
                {F::LeftFoot, {-5, 0, 0}},
                {F::RightFoot, {-5, 0, 0}}},
               Y(0.96f)},
              {0.25f,
               {{F::Spine, {35, 0, 0}},
                {F::LeftUpperArm, {-45, 0, -20}},
                {F::RightUpperArm, {-45, 0, 20}},
                {F::LeftUpperLeg, {-75, 0, -4}},
                {F::RightUpperLeg, {-75, 0, 4}},
                {F::LeftLowerLeg, {115, 0, 0}},
                {F::RightLowerLeg, {115, 0, 0}},
                {F::LeftFoot, {-40, 0, 0}},
                {F::RightFoot, {-40, 0, 0}}},
               Y(0.6f)},
              {1,
               Join(RelaxedArms(), {{F::Spine, {0, 0, 0}},
                                    {F::LeftUpperLeg, {0, 0, 0}},
                                    {F::RightUpperLeg, {0, 0, 0}},
                                    {F::LeftLowerLeg, {0, 0, 0}},
                                    {F::RightLowerLeg, {0, 0, 0}},
                                    {F::LeftFoot, {0, 0, 0}},
                                    {F::RightFoot, {0, 0, 0}}}),
               Y(0.98f)}}));

    {
        // Front crawl, lying face down.
        auto c = Make("Swim", 1.4f, true, {});
        // The right arm makes a full circle: 185 is -175 plus 360, the same attitude reached by
        // going on round. Writing -175 in the last place would turn the arm back the way it came.
        const float arm[5] = {-175, -100, -10, 60, 185};
        for (int i = 0; i < 5; ++i) {
            // Seconds, not phases, since these keys go straight to the clip: five steps of 0.35
            // end exactly at its 1.4 second length. A change of length has to be made in both
            // places.
            float t = 0.35f * float(i);
            c->AddEulerKey(F::RightUpperArm, t, {arm[i], 0, 12});
            c->AddEulerKey(F::LeftUpperArm, t, {arm[(i + 2) % 4] + (i == 2 ? 0 : 0), 0, -12});
            // Tipping the hips by 80 degrees lays the body flat. The roll alternates with even and
            // odd keys, and as the first and the last are both even the loop meets itself.
            c->AddEulerKey(F::Hips, t, {80, 0, (i % 2 ? 8.0f : -8.0f)});
            c->AddEulerKey(F::Head, t, {-50, (i == 1 ? 30.0f : 0.0f), 0});
            // The legs kick in opposition, one at 14 while the other is at -10, changing over at
            // each key.
            c->AddEulerKey(F::LeftUpperLeg, t, {(i % 2 ? 14.0f : -10.0f), 0, 0});
            c->AddEulerKey(F::RightUpperLeg, t, {(i % 2 ? -10.0f : 14.0f), 0, 0});
            c->AddEulerKey(F::LeftLowerLeg, t, {15, 0, 0});
            c->AddEulerKey(F::RightLowerLeg, t, {15, 0, 0});
            c->AddEulerKey(F::LeftFoot, t, {40, 0, 0});
            c->AddEulerKey(F::RightFoot, t, {40, 0, 0});
            c->AddPositionKey(F::Hips, t, Y(0.45f));
        }
        // The elbows do not move during the stroke, so one key each is enough.
        c->AddEulerKey(F::LeftLowerArm, 0, {-20, 0, 0});
        c->AddEulerKey(F::RightLowerArm, 0, {-20, 0, 0});
        put(c);
    }

    // The hips' 78 degree pitch lays the body forward, and the head and neck bend back by 55 and
    // 15 to look ahead again. One arm reaches out past the head while the other stays at the side.
    // The later keys name only what moves; the neck, feet and elbows keep their single key from
    // the start.
    put(Make("FlyForward", 1.0f, true,
             {{0,
               {{F::Hips, {78, 0, 0}},
                {F::Head, {-55, 0, 0}},
                {F::Neck, {-15, 0, 0}},
                {F::RightUpperArm, {-172, 0, 6}},
                {F::RightLowerArm, {0, 0, 0}},
                {F::LeftUpperArm, {8, 0, -14}},
                {F::LeftLowerArm, {-10, 0, 0}},
                {F::LeftUpperLeg, {4, 0, -3}},
                {F::RightUpperLeg, {-2, 0, 3}},
                {F::LeftLowerLeg, {12, 0, 0}},
                {F::RightLowerLeg, {22, 0, 0}},
                {F::LeftFoot, {45, 0, 0}},
                {F::RightFoot, {45, 0, 0}}},
               Y(0.98f)},
              {0.5f,
               {{F::Hips, {80, 0, 3}},
                {F::LeftUpperLeg, {-2, 0, -3}},
                {F::RightUpperLeg, {5, 0, 3}},
                {F::LeftLowerLeg, {20, 0, 0}},
                {F::RightLowerLeg, {10, 0, 0}},
                {F::RightUpperArm, {-168, 0, 8}}},
               Y(1.0f)},
              {1,
               {{F::Hips, {78, 0, 0}},
                {F::LeftUpperLeg, {4, 0, -3}},
                {F::RightUpperLeg, {-2, 0, 3}},
                {F::LeftLowerLeg, {12, 0, 0}},
                {F::RightLowerLeg, {22, 0, 0}},
                {F::RightUpperArm, {-172, 0, 6}}},
               Y(0.98f)}}));

    // The body rises 0.05 by 0.8 seconds and sinks again while the legs trade their bends.
    // Forearms, feet and spine are given once, in the first key, and stay as they are.
    put(Make("Hover", 1.6f, true,
             {{0,
               {{F::LeftUpperArm, {-10, 0, -32}},
                {F::RightUpperArm, {-10, 0, 32}},
                {F::LeftLowerArm, {-25, 0, 0}},
                {F::RightLowerArm, {-25, 0, 0}},
                {F::LeftUpperLeg, {-18, 0, -4}},
                {F::RightUpperLeg, {-4, 0, 4}},
                {F::LeftLowerLeg, {35, 0, 0}},
                {F::RightLowerLeg, {18, 0, 0}},
                {F::LeftFoot, {30, 0, 0}},
                {F::RightFoot, {30, 0, 0}},
                {F::Spine, {-3, 0, 0}}},
               Y(0.98f)},
              {0.5f,
               {{F::LeftUpperArm, {-5, 0, -38}},
                {F::RightUpperArm, {-5, 0, 38}},
                {F::LeftUpperLeg, {-8, 0, -4}},
                {F::RightUpperLeg, {-14, 0, 4}},
                {F::LeftLowerLeg, {22, 0, 0}},
                {F::RightLowerLeg, {30, 0, 0}}},
               Y(1.03f)},
              {1,
               {{F::LeftUpperArm, {-10, 0, -32}},
                {F::RightUpperArm, {-10, 0, 32}},
                {F::LeftUpperLeg, {-18, 0, -4}},
                {F::RightUpperLeg, {-4, 0, 4}},
                {F::LeftLowerLeg, {35, 0, 0}},
                {F::RightLowerLeg, {18, 0, 0}}},
               Y(0.98f)}}));

    // The fighting stance that both attacks start from and return to. The zeros for chest and hips
    // matter: they undo the twist of a blow when this pose is keyed again. It does not include the
    // feet, so a clip that bends one must straighten it itself.
    const Pose guard = {{F::LeftUpperArm, {-55, 20, -15}},
                        {F::RightUpperArm, {-45, -20, 15}},
                        {F::LeftLowerArm, {-115, 0, 0}},
                        {F::RightLowerArm, {-120, 0, 0}},
                        {F::Spine, {8, 0, 0}},
                        {F::Chest, {0, 0, 0}},
                        {F::Hips, {0, 0, 0}},
                        {F::Head, {4, 0, 0}},
                        {F::LeftUpperLeg, {-20, 0, -4}},
                        {F::RightUpperLeg, {8, 0, 6}},
                        {F::LeftLowerLeg, {20, 0, 0}},
                        {F::RightLowerLeg, {15, 0, 0}}};
    {
        // The fist is furthest out at 0.3 seconds, with hips, spine and chest all turning behind
        // it and the hips 0.05 forward. The guard is back at 0.56 and is keyed again at the end,
        // so the clip holds still for its last third.
        auto c = Make("CrossPunch", 0.9f, false,
                      {{0, guard, Y(0.94f)},
                       {0.33f,
                        {{F::RightUpperArm, {-88, 10, 8}},
                         {F::RightLowerArm, {-5, 0, 0}},
                         {F::Chest, {0, -28, 0}},
                         {F::Hips, {0, -18, 0}},
                         {F::Spine, {12, -10, 0}},
                         {F::LeftUpperArm, {-60, 25, -15}},
                         {F::Head, {4, 20, 0}},
                         {F::RightUpperLeg, {12, 0, 6}},
                         {F::RightLowerLeg, {10, 0, 0}}},
                        Y(0.93f, 0.05f)},
                       {0.62f, guard, Y(0.94f)},
                       {1, guard, Y(0.94f)}});
        // Event times are in seconds, unlike the phases in the table: 0.2 comes about a tenth of a
        // second before the arm is fully out.
        c->AddEvent(0.2f, "PlayMeleeAttackSound");
        put(c);
    }
    {
        // The knee comes up bent at 0.22 seconds, the leg snaps straight at 0.4 and folds again at
        // 0.77 before the guard returns. The folded key on the way back also sets the right foot
        // to zero, which the guard pose would not do. The arms have no key there and go from the
        // kick directly to the guard.
        auto c = Make("Mma Kick", 1.1f, false,
                      {{0, guard, Y(0.94f)},
                       {0.2f,
                        {{F::RightUpperLeg, {-75, 0, 35}},
                         {F::RightLowerLeg, {110, 0, 0}},
                         {F::Hips, {0, -25, 0}},
                         {F::Spine, {-5, 0, -12}},
                         {F::LeftUpperLeg, {-5, 0, -4}},
                         {F::LeftLowerLeg, {10, 0, 0}}},
                        Y(0.95f)},
                       {0.36f,
                        {{F::RightUpperLeg, {-80, -10, 70}},
                         {F::RightLowerLeg, {8, 0, 0}},
                         {F::RightFoot, {30, 0, 0}},
                         {F::Hips, {0, -45, 0}},
                         {F::Spine, {-5, 10, -28}},
                         {F::Chest, {0, 15, -8}},
                         {F::LeftUpperArm, {-30, 20, -45}},
                         {F::RightUpperArm, {10, 0, 40}},
                         {F::Head, {0, 35, 20}}},
                        Y(0.96f)},
                       {0.7f,
                        {{F::RightUpperLeg, {-70, 0, 30}},
                         {F::RightLowerLeg, {105, 0, 0}},
                         {F::RightFoot, {0, 0, 0}},
                         {F::Hips, {0, -20, 0}},
                         {F::Spine, {0, 0, -8}},
                         {F::Chest, {0, 0, 0}},
                         {F::Head, {4, 0, 0}}},
                        Y(0.95f)},
                       {1, guard, Y(0.94f)}});
        // In seconds again, between the raised knee at 0.22 and the straight leg at 0.4.
        c->AddEvent(0.3f, "PlayMeleeAttackSound");
        put(c);
    }

    {
        // Curled-up pose shared by the four rolling keys. It leaves the hips out so that `roll`
        // can join a different pitch each time without keying them twice.
        const Pose tuck = {{F::LeftUpperLeg, {-115, 0, -5}},
                           {F::RightUpperLeg, {-115, 0, 5}},
                           {F::LeftLowerLeg, {135, 0, 0}},
                           {F::RightLowerLeg, {135, 0, 0}},
                           {F::LeftUpperArm, {-70, 0, -10}},
                           {F::RightUpperArm, {-70, 0, 10}},
                           {F::LeftLowerArm, {-70, 0, 0}},
                           {F::RightLowerArm, {-70, 0, 0}},
                           {F::Head, {35, 0, 0}},
                           {F::Spine, {25, 0, 0}}};
        // The pitches used below, 40, 130, 230 and 330, lie 90 to 100 degrees apart, so the body
        // keeps turning forward from one of these keys to the next.
        auto roll = [&](float pitch) { return Join(tuck, {{F::Hips, {pitch, 0, 0}}}); };
        // Names each bone that the tuck bends, plus the hips, so that nothing stays curled when
        // the clip ends.
        const Pose stand = Join(RelaxedArms(), {{F::Hips, {0, 0, 0}},
                                                {F::Spine, {0, 0, 0}},
                                                {F::Head, {0, 0, 0}},
                                                {F::LeftUpperLeg, {0, 0, 0}},
                                                {F::RightUpperLeg, {0, 0, 0}},
                                                {F::LeftLowerLeg, {0, 0, 0}},
                                                {F::RightLowerLeg, {0, 0, 0}}});
        // The hips drift up to 0.45 forward and are back at zero by the last key, so the clip
        // itself carries the figure nowhere; ground covered during the roll has to come from
        // moving the object.
        put(Make("RollJump", 1.1f, false,
                 {{0, stand, Y(0.98f)},
                  {0.18f, roll(40), Y(0.68f, 0.15f)},
                  {0.38f, roll(130), Y(0.78f, 0.35f)},
                  {0.58f, roll(230), Y(0.74f, 0.45f)},
                  {0.78f, roll(330), Y(0.62f, 0.35f)},
                  {1, stand, Y(0.98f)}}));
    }

    // Only upper-body bones are keyed, and no hip positions: the clip says nothing about the legs
    // or the height of the body. The arms lift 2 degrees at mid-cycle as a breath.
    put(Make("RifleStance", 1.6f, true,
             {{0, Join(RifleArms(0), {{F::Spine, {0, 0, 0}}})},
              {0.5f, Join(RifleArms(-2), {{F::Spine, {1, 0, 0}}})},
              {1, Join(RifleArms(0), {{F::Spine, {0, 0, 0}}})}}));

    {
        // The kick of a shot: arms and spine jump back within 0.075 seconds and take the other
        // 0.225 to settle. The first and last keys equal the first key of RifleStance, so the two
        // clips join without a step.
        auto c = Make("RifleShoot", 0.3f, true,
                      {{0, Join(RifleArms(0), {{F::Spine, {0, 0, 0}}})},
                       {0.25f, Join(RifleArms(-7), {{F::Spine, {-5, 0, 0}}})},
                       {1, Join(RifleArms(0), {{F::Spine, {0, 0, 0}}})}});
        put(c);
    }

    // The arms are keyed once and stay on the gun; only the spine and chest move, by one degree.
    // The backward lean balances the weight carried in front, and the head's 12 degrees bring the
    // eyes level again.
    put(Make("MinigunStance", 1.6f, true,
             {{0,
               {{F::RightUpperArm, {-20, -5, 18}},
                {F::RightLowerArm, {-80, 0, 0}},
                {F::LeftUpperArm, {-35, 30, -15}},
                {F::LeftLowerArm, {-85, 0, 0}},
                {F::Spine, {-10, 0, 0}},
                {F::Chest, {-4, 0, 0}},
                {F::Head, {12, 0, 0}}}},
              {0.5f, {{F::Spine, {-11, 0, 0}}, {F::Chest, {-5, 0, 0}}}},
              {1, {{F::Spine, {-10, 0, 0}}, {F::Chest, {-4, 0, 0}}}}}));

    // The right arm keeps the phone at the ear from a single key, while the head nods and turns
    // and the left forearm lifts to gesture at the one second mark.
    put(Make(
        "PhoneCall", 2.0f, true,
        {{0,
          {{F::RightUpperArm, {-30, -25, 28}},
           {F::RightLowerArm, {-150, 0, 0}},
           {F::RightHand, {0, 0, -25}},
           {F::Head, {6, 8, -10}},
           {F::LeftUpperArm, {0, 0, -8}},
           {F::LeftLowerArm, {-15, 0, 0}}}},
         {0.5f, {{F::Head, {10, -6, -12}}, {F::LeftUpperArm, {-15, 0, -12}}, {F::LeftLowerArm, {-40, 0, 0}}}},
         {1, {{F::Head, {6, 8, -10}}, {F::LeftUpperArm, {0, 0, -8}}, {F::LeftLowerArm, {-15, 0, 0}}}}}));

    // The right arm and chest hold the gun still from one key. The left hand drops away to the
    // side by 0.56 seconds, comes back up with a sharply bent elbow at 1.04, and returns to its
    // first place, so the clip can repeat.
    put(Make(
        "Reload", 1.6f, true,
        {{0,
          {{F::RightUpperArm, {-25, -10, 18}},
           {F::RightLowerArm, {-90, 0, 0}},
           {F::LeftUpperArm, {-50, 30, -8}},
           {F::LeftLowerArm, {-50, 0, 0}},
           {F::Head, {20, 10, 0}},
           {F::Chest, {0, 15, 0}}}},
         {0.35f, {{F::LeftUpperArm, {10, 10, -25}}, {F::LeftLowerArm, {-70, 0, 0}}, {F::Head, {28, 15, 0}}}},
         {0.65f, {{F::LeftUpperArm, {-45, 35, -5}}, {F::LeftLowerArm, {-110, 0, 0}}, {F::Head, {25, 10, 0}}}},
         {1, {{F::LeftUpperArm, {-50, 30, -8}}, {F::LeftLowerArm, {-50, 0, 0}}, {F::Head, {20, 10, 0}}}}}));

    // A crouch with one knee lower than the other, the hips at 0.56 and 0.1 back. The legs and
    // arms get a single key; only the head, spine and hip height stir, with the head lifting and
    // turning a little at mid-cycle.
    put(Make("Hide", 1.5f, true,
             {{0,
               {{F::LeftUpperLeg, {-105, 0, -8}},
                {F::RightUpperLeg, {-60, 0, 8}},
                {F::LeftLowerLeg, {135, 0, 0}},
                {F::RightLowerLeg, {110, 0, 0}},
                {F::LeftFoot, {-30, 0, 0}},
                {F::RightFoot, {40, 0, 0}},
                {F::Spine, {30, 0, 0}},
                {F::Chest, {10, 0, 0}},
                {F::Head, {-25, 0, 0}},
                {F::RightUpperArm, {-40, 0, 15}},
                {F::RightLowerArm, {-110, 0, 0}},
                {F::LeftUpperArm, {-45, 25, -10}},
                {F::LeftLowerArm, {-100, 0, 0}}},
               Y(0.56f, -0.1f)},
              {0.5f, {{F::Head, {-30, 15, 0}}, {F::Spine, {28, 0, 0}}}, Y(0.57f, -0.1f)},
              {1, {{F::Head, {-25, 0, 0}}, {F::Spine, {30, 0, 0}}}, Y(0.56f, -0.1f)}}));

    // The head turns 60 degrees to one side at 1 second and to the other at 3, and the chest
    // follows by 20. The arms are set in the first key alone and hang still throughout.
    put(Make("LookAround", 4.0f, true,
             {{0, Join(RelaxedArms(), {{F::Head, {0, 0, 0}}, {F::Chest, {0, 0, 0}}}), Y(0.98f)},
              {0.25f, {{F::Head, {-5, -60, 0}}, {F::Chest, {0, -20, 0}}}, Y(0.98f)},
              {0.5f, {{F::Head, {5, 0, 0}}, {F::Chest, {0, 0, 0}}}, Y(0.975f)},
              {0.75f, {{F::Head, {-5, 60, 0}}, {F::Chest, {0, 20, 0}}}, Y(0.98f)},
              {1, {{F::Head, {0, 0, 0}}, {F::Chest, {0, 0, 0}}}, Y(0.98f)}}));

    {
        auto c = std::make_shared<AnimationClip>("GunWalk", 1.0f, true);
        // With `arms` false Stride writes no arm keys and does not read the two zeros for swing
        // and elbow; the hold on the gun comes from the RifleArms keys added below.
        Stride(*c, 1.0f, 24, 50, 0, 0, 0.025f, 0.95f, false);
        Add(*c, 1.0f,
            {{0, Join(RifleArms(0), {{F::Spine, {6, 0, 0}}})},
             {1, Join(RifleArms(0), {{F::Spine, {6, 0, 0}}})}});
        put(c);
    }

    // A fall onto the back, played once. The hips pitch from 0 to -90 while sinking from 0.98 to
    // 0.13 and sliding 0.6 backward, so the body ends behind the spot where it stood. The last key
    // turns the head aside and sets the limbs unevenly, and the clip does not return to standing.
    put(Make("Death", 1.4f, false,
             {{0,
               Join(RelaxedArms(), {{F::Hips, {0, 0, 0}},
                                    {F::Spine, {0, 0, 0}},
                                    {F::Head, {0, 0, 0}},
                                    {F::LeftUpperLeg, {0, 0, 0}},
                                    {F::RightUpperLeg, {0, 0, 0}},
                                    {F::LeftLowerLeg, {0, 0, 0}},
                                    {F::RightLowerLeg, {0, 0, 0}}}),
               Y(0.98f)},
              {0.3f,
               {{F::Hips, {-15, 10, 0}},
                {F::Spine, {-20, 0, 0}},
                {F::Head, {-30, 0, 0}},
                {F::LeftUpperArm, {-40, 0, -60}},
                {F::RightUpperArm, {-50, 0, 70}},
                {F::LeftUpperLeg, {-40, 0, 0}},
                {F::RightUpperLeg, {-20, 0, 0}},
                {F::LeftLowerLeg, {70, 0, 0}},
                {F::RightLowerLeg, {40, 0, 0}}},
               Y(0.72f, -0.1f)},
              {0.65f,
               {{F::Hips, {-75, 10, 0}},
                {F::Spine, {-10, 0, 0}},
                {F::Head, {-10, 0, 0}},
                {F::LeftUpperArm, {0, 0, -95}},
                {F::RightUpperArm, {-10, 0, 100}},
                {F::LeftUpperLeg, {-30, 0, 0}},
                {F::RightUpperLeg, {-10, 0, 0}},
                {F::LeftLowerLeg, {50, 0, 0}},
                {F::RightLowerLeg, {20, 0, 0}}},
               Y(0.3f, -0.45f)},
              {1,
               {{F::Hips, {-90, 10, 0}},
                {F::Spine, {0, 0, 0}},
                {F::Head, {0, 25, 0}},
                {F::LeftUpperArm, {0, 0, -80}},
                {F::RightUpperArm, {0, 0, 95}},
                {F::LeftLowerArm, {-30, 0, 0}},
                {F::RightLowerArm, {-15, 0, 0}},
                {F::LeftUpperLeg, {-20, 0, -6}},
                {F::RightUpperLeg, {0, 0, 8}},
                {F::LeftLowerLeg, {35, 0, 0}},
                {F::RightLowerLeg, {0, 0, 0}}},
               Y(0.13f, -0.6f)}}));

    // Thighs at -88 and knees at 88 cancel out, which leaves the shins hanging straight down. The
    // hips stay at 0.5 in all three keys, so only the spine and head move and the figure does not
    // bob on its seat.
    put(Make("Seated", 2.5f, true,
             {{0,
               {{F::LeftUpperLeg, {-88, 0, -4}},
                {F::RightUpperLeg, {-88, 0, 4}},
                {F::LeftLowerLeg, {88, 0, 0}},
                {F::RightLowerLeg, {88, 0, 0}},
                {F::Spine, {-4, 0, 0}},
                {F::LeftUpperArm, {-28, 0, -6}},
                {F::RightUpperArm, {-28, 0, 6}},
                {F::LeftLowerArm, {-45, 0, 0}},
                {F::RightLowerArm, {-45, 0, 0}},
                {F::Head, {4, 0, 0}}},
               Y(0.5f)},
              {0.5f, {{F::Spine, {-6, 0, 0}}, {F::Head, {6, 10, 0}}}, Y(0.5f)},
              {1, {{F::Spine, {-4, 0, 0}}, {F::Head, {4, 0, 0}}}, Y(0.5f)}}));

    {
        // Shaking from a shock: fast jitter of the whole body.
        auto c = Make("Electrocuted", 0.24f, true,
                      {{0,
                        {{F::Spine, {-10, 0, 6}},
                         {F::Head, {-25, 10, 0}},
                         {F::LeftUpperArm, {-10, 0, -60}},
                         {F::RightUpperArm, {-20, 0, 55}},
                         {F::LeftLowerArm, {-40, 0, 0}},
                         {F::RightLowerArm, {-20, 0, 0}},
                         {F::LeftLowerLeg, {15, 0, 0}},
                         {F::RightLowerLeg, {5, 0, 0}}},
                        Y(0.95f)},
                       {0.5f,
                        {{F::Spine, {-14, 0, -6}},
                         {F::Head, {-32, -10, 0}},
                         {F::LeftUpperArm, {-25, 0, -50}},
                         {F::RightUpperArm, {-5, 0, 68}},
                         {F::LeftLowerArm, {-20, 0, 0}},
                         {F::RightLowerArm, {-45, 0, 0}},
                         {F::LeftLowerLeg, {5, 0, 0}},
                         {F::RightLowerLeg, {18, 0, 0}}},
                        Y(0.97f)},
                       {1,
                        {{F::Spine, {-10, 0, 6}},
                         {F::Head, {-25, 10, 0}},
                         {F::LeftUpperArm, {-10, 0, -60}},
                         {F::RightUpperArm, {-20, 0, 55}},
                         {F::LeftLowerArm, {-40, 0, 0}},
                         {F::RightLowerArm, {-20, 0, 0}},
                         {F::LeftLowerLeg, {15, 0, 0}},
                         {F::RightLowerLeg, {5, 0, 0}}},
                        Y(0.95f)}});
        // Straight lines between keys 0.12 seconds apart keep the shaking harsh; easing in and out
        // of each key would soften it into a sway. The setting belongs to this one clip.
        c->interpolation = KeyInterpolation::Linear;
        put(c);
    }
    return m;
}

// The static is filled by the first call and shared from then on, so that first caller pays for
// building every clip. The map's std::less<> lets Get search with a string_view without making a
// string.
const std::map<std::string, ClipPtr, std::less<>>& Library() {
    static const auto lib = BuildAll();
    return lib;
}

// Copies a library clip before adding the events, so that users of the plain clip do not receive
// them. `left` and `right` are phases, turned into seconds here. `base` has to be a name that
// BuildAll puts in, because the result of the search is used directly.
ClipPtr WithEvents(const char* base, float left, float right) {
    auto c = std::make_shared<AnimationClip>(*Library().find(base)->second);
    c->AddEvent(left * c->Length(), "LeftFoot").AddEvent(right * c->Length(), "RightFoot");
    return c;
}

}  // namespace

// Kept by hand beside BuildAll, and its order is the order of All. A clip added there but not here
// can still be fetched by name but is missing from All; a name added only here makes All return a
// null entry.
const std::vector<std::string>& HumanClips::Names() {
    static const std::vector<std::string> names = {
        "Idle",      "IdleShift",   "IdleStretch",  "LookAround",    "Walk",   "Run",        "Jump",
        "Fall",      "Land",        "Swim",         "FlyForward",    "Hover",  "CrossPunch", "Mma Kick",
        "RollJump",  "RifleStance", "RifleShoot",   "MinigunStance", "Reload", "GunWalk",    "Hide",
        "PhoneCall", "Seated",      "Electrocuted", "Death"};
    return names;
}

// The name must match exactly, including case and the space in "Mma Kick". An unknown name gives
// null, which callers have to expect, and the warning is keyed by the name so that asking every
// frame does not flood the log.
std::shared_ptr<const AnimationClip> HumanClips::Get(std::string_view name) {
    auto it = Library().find(name);
    if (it != Library().end())
        return it->second;
    Log::WarningOnce("human-clip:" + std::string(name), "HumanClips: no clip named '", name, "'");
    return nullptr;
}

// Builds a new vector on each call, but its pointers refer to the shared library clips.
std::vector<std::shared_ptr<const AnimationClip>> HumanClips::All() {
    std::vector<std::shared_ptr<const AnimationClip>> out;
    for (auto& n : Names()) out.push_back(Get(n));
    return out;
}

// Phases 0 and 0.5 are the keys where Stride has the left and then the right leg furthest forward,
// so each step is heard as that foot comes down. The copy is made once and shared by all callers.
std::shared_ptr<const AnimationClip> HumanClips::WalkWithFootsteps() {
    static const ClipPtr c = WithEvents("Walk", 0.0f, 0.5f);
    return c;
}

// The same two contacts, which in the 0.66 second run fall at 0 and 0.33 seconds.
std::shared_ptr<const AnimationClip> HumanClips::RunWithFootsteps() {
    static const ClipPtr c = WithEvents("Run", 0.0f, 0.5f);
    return c;
}

}  // namespace nh
