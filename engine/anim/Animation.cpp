/*
 * Plays one clip at a time on an object. Enabling registers the component with AnimationSystem,
 * and Play() picks a clip that Begin() binds to transforms and shows at time 0. Each Tick() then
 * moves an unwrapped play time on, gathers the events passed, writes the pose and sends the events
 * last, because their handlers may change or destroy this object.
 */
#include "engine/anim/Animation.hpp"

#include <cmath>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace nh {

Animation::~Animation() {
    if (registered_)
        if (AnimationSystem* s = AnimationSystem::Find())
            s->Unregister(this);
}

void Animation::OnEnable() {
    Engine::Get().System<AnimationSystem>().Register(this);
    registered_ = true;
    if (playAutomatically && clip)
        Play();
}

void Animation::OnDisable() {
    // Find() may return null, hence the check. Play time and state are left alone here.
    if (AnimationSystem* s = AnimationSystem::Find())
        s->Unregister(this);
    registered_ = false;
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> extra) {
    // Null clips are dropped because Play(clipName) reads the name of each one unchecked.
    if (extra)
        clips_.push_back(std::move(extra));
}

bool Animation::Play() {
    if (!clip) {
        Log::WarningOnce("anim-noclip:" + (gameObject() ? gameObject()->name : std::string()),
                         "Animation on '", gameObject() ? gameObject()->name : std::string("?"),
                         "' has no clip to play");
        return false;
    }
    Begin(clip);
    return true;
}

bool Animation::Play(std::string_view clipName) {
    // Added clips are searched first, in the order added, so they win over a default clip of the
    // same name.
    for (auto& c : clips_)
        if (c->name == clipName) {
            Begin(c);
            return true;
        }
    if (clip && clip->name == clipName) {
        Begin(clip);
        return true;
    }
    Log::WarningOnce("anim-clip:" + std::string(clipName), "Animation on '",
                     gameObject() ? gameObject()->name : std::string("?"), "': no clip named '", clipName,
                     "'");
    return false;
}

void Animation::Stop() {
    // The pose and current_ stay, so playing the same clip again can reuse its bindings.
    playing_ = false;
    time_ = 0;
}

void Animation::Begin(std::shared_ptr<const AnimationClip> c) {
    // Looking up transforms by name is skipped when the same clip restarts with an unchanged
    // number of tracks.
    if (current_ != c || targets_.size() != c->tracks.size()) {
        current_ = std::move(c);
        std::vector<std::string> names;
        for (auto& t : current_->tracks) names.push_back(t.target);
        targets_.Bind(gameObject() ? transform() : nullptr, names);
    }
    time_ = 0;
    playing_ = true;
    // Makes the first Tick() include events at exactly time 0, which would otherwise be left out.
    entered_ = true;
    // The first frame shows at once, not a frame late.
    Apply(0);
}

void Animation::Apply(float clipTime) {
    const auto& bones = targets_.bones();
    for (size_t k = 0; k < current_->tracks.size() && k < bones.size(); ++k) {
        Transform* t = bones[k].transform.get();
        // A track whose target has no transform is skipped, and the other tracks still play.
        if (!t)
            continue;
        AnimationClip::Sample s = current_->SampleTrack(k, clipTime);
        // Channels without keys are not written, so the transform keeps its own value there.
        if (s.hasRotation)
            t->SetLocalRotation(s.rotation);
        if (s.hasPosition)
            t->SetLocalPosition(s.position);
        if (s.hasScale)
            t->SetLocalScale(s.scale);
    }
}

void Animation::Tick(float dt) {
    if (!playing_ || !current_)
        return;
    // A negative, infinite or NaN dt counts as no time, and a negative speed holds still instead
    // of playing backwards.
    float step = std::isfinite(dt) && dt > 0 ? dt * std::max(0.0f, speed) : 0.0f;
    float prev = time_;
    time_ += step;
    float len = current_->Length();
    current_->CollectEvents(prev, time_, entered_, current_->loop, events_);
    entered_ = false;
    Apply(current_->LocalTime(time_));
    // Checked after the pose is applied, so a clip that plays once ends resting on its last frame.
    if (!current_->loop && time_ >= len)
        playing_ = false;

    if (events_.empty())
        return;
    // The events point into the clip, and a handler may start another clip or destroy this
    // component. Holding the clip and moving the list to a local keeps both valid until sending
    // ends; no member may be touched after that.
    auto keepAlive = current_;
    std::vector<const AnimationEvent*> events;
    events.swap(events_);
    SendAnimationEvents(gameObject(), events);
}

}  // namespace nh
