#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Skeleton.hpp"
#include "engine/core/Behaviour.hpp"

namespace nh {

// The simple clip player: plays one clip on the object and its children
// (position, rotation and scale of whatever the clip's tracks name), from the
// start, looping or once. With `playAutomatically` it plays its default clip
// whenever it is enabled. Clip events are sent to the object's behaviours.
class Animation : public Behaviour {
public:
    Animation() = default;
    explicit Animation(std::shared_ptr<const AnimationClip> defaultClip) : clip(std::move(defaultClip)) {}
    ~Animation() override;

    // The default clip.
    std::shared_ptr<const AnimationClip> clip;
    bool playAutomatically = true;
    // Multiplies the play rate.
    float speed = 1;

    // Makes another clip playable by name.
    void AddClip(std::shared_ptr<const AnimationClip> extra);
    // Plays the default clip from its start; false when there is none.
    bool Play();
    // Plays a clip added under this name (or the default clip of that name) from its start.
    bool Play(std::string_view clipName);
    // Stops where it is; the next Play starts over.
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds since the current play began.
    float time() const { return time_; }

    // Advances by `dt` seconds of game time and writes the pose.
    void Tick(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Begin(std::shared_ptr<const AnimationClip> c);
    void Apply(float clipTime);

    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    std::shared_ptr<const AnimationClip> current_;
    Skeleton targets_;  // one entry per track of current_
    float time_ = 0;
    bool playing_ = false;
    bool entered_ = false;
    bool registered_ = false;
    std::vector<const AnimationEvent*> events_;
};

}  // namespace nh
