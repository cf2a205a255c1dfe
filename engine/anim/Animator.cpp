/*
 * Advances state-machine clocks on a stack of layers, then blends the sampled clips into one pose
 * and writes it to the bones. Tick drives a frame in a fixed order: for each layer it moves the
 * clocks, gathers passed events and looks for a transition to take; then it mixes the layers in
 * index order, writes the bones and sends the events last. Parameter setters only store values,
 * which the next Tick reads. params_ and layers_ run parallel to the controller's lists, so Reset
 * must rebuild them whenever the controller changes.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimInternal.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace nh {

namespace {

using PT = AnimatorControllerParameterType;
// Floor for the divisor in Advance, so a zero-length clip does not divide by zero.
constexpr float kMinLength = 1e-3f;
// An empty state still needs a clock for exit times.
constexpr float kEmptyStateLength = 1.0f;

const char* KindName(PT t) {
    switch (t) {
        case PT::Float:
            return "float";
        case PT::Int:
            return "int";
        case PT::Bool:
            return "bool";
        case PT::Trigger:
            return "trigger";
    }
    return "?";
}

// Turns a state's unwrapped clock into seconds within the clip. With a 2 s clip and a clock of
// 1.25, a looping state samples at 0.5 s and a non-looping one holds at 2 s. The 1.0 fallback
// keeps Repeat from wrapping by a zero length.
float ClipTime(const AnimationClip& clip, float normalizedTime, bool loop) {
    float len = clip.Length();
    float t = normalizedTime * len;
    return loop ? Mathf::Repeat(t, len > 0 ? len : 1.0f) : Mathf::Clamp(t, 0.0f, len);
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// Covers an animator destroyed while still registered, so the system is not left with a dangling
// pointer. Find is used because the system may already be gone at shutdown.
Animator::~Animator() {
    if (registered_)
        if (AnimationSystem* s = AnimationSystem::Find())
            s->Unregister(this);
}

void Animator::OnEnable() {
    Engine::Get().System<AnimationSystem>().Register(this);
    registered_ = true;
}

void Animator::OnDisable() {
    if (AnimationSystem* s = AnimationSystem::Find())
        s->Unregister(this);
    registered_ = false;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // Reset comes before Rebind, which fills the bone masks of the layers that Reset creates. If
    // there is no object yet, as in the constructor, bound_ stays false and the first Tick does
    // the binding.
    Reset();
    bound_ = false;
    if (gameObject())
        Rebind();
}

void Animator::Reset() {
    params_.clear();
    layers_.clear();
    if (!controller_)
        return;
    for (auto& p : controller_->parameters) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // A trigger starts unset whatever default the controller gives it.
        v.b = p.type == PT::Bool && p.defaultBool;
        params_.push_back(v);
    }
    for (auto& l : controller_->layers) {
        LayerRuntime r;
        r.weight = Mathf::Clamp01(l.defaultWeight);
        r.state = l.stateMachine.DefaultStateIndex();
        layers_.push_back(std::move(r));
    }
}

// Rebuilds everything indexed by bone. The skeleton holds just the names that the controller's
// clips target, and the caches are cleared first because their bone indices belong to the old
// binding. Playback state and parameters are left alone, so it can be called in the middle of a
// state.
void Animator::Rebind() {
    skeleton_.Clear();
    trackBones_.clear();
    channels_.clear();
    accum_.clear();
    pose_.clear();
    bound_ = true;
    if (!controller_ || !gameObject())
        return;
    std::vector<std::string> names;
    auto addName = [&](const std::string& n) {
        if (std::find(names.begin(), names.end(), n) == names.end())
            names.push_back(n);
    };
    auto clips = controller_->Clips();
    for (const AnimationClip* c : clips)
        for (auto& t : c->tracks) addName(t.target);
    skeleton_.Bind(transform(), names);
    for (auto& b : skeleton_.bones())
        if (!b.transform)
            Log::WarningOnce("anim-bone:" + controller_->name + ":" + b.name, "Animator '", controller_->name,
                             "' on '", gameObject()->name, "': no bone named '", b.name,
                             "' under it; its keys are skipped");
    channels_.assign(skeleton_.size(), 0);
    for (const AnimationClip* c : clips) {
        const std::vector<int>& tb = TrackBones(*c);
        for (size_t k = 0; k < c->tracks.size(); ++k) {
            if (tb[k] < 0)
                continue;
            auto& tr = c->tracks[k];
            // Bits are gathered over all clips: a bone with rotation keys in one clip and scale
            // keys in another ends up with 1 | 4 = 5. Tick later writes back just these channels.
            channels_[size_t(tb[k])] |= uint8_t((tr.rotation.empty() ? 0 : 1) |
                                                (tr.position.empty() ? 0 : 2) | (tr.scale.empty() ? 0 : 4));
        }
    }
    for (size_t i = 0; i < layers_.size(); ++i) {
        auto& mask = controller_->layers[i].mask;
        layers_[i].boneAllowed.clear();
        // An empty mask leaves boneAllowed empty, which lets every bone through. A mask whose
        // names match no bone still gets a full array of zeros and so blocks them all.
        if (mask.empty())
            continue;
        layers_[i].boneAllowed.assign(skeleton_.size(), 0);
        for (auto& m : mask) {
            int b = skeleton_.IndexOf(m);
            if (b >= 0)
                layers_[i].boneAllowed[size_t(b)] = 1;
        }
    }
    accum_.assign(skeleton_.size(), {});
    pose_.assign(skeleton_.size(), {});
}

// Maps each track of a clip to a bone index, or -1 when the bone has no transform, so that name
// lookups happen once per binding rather than each frame. The cache is keyed by clip address and
// emptied by Rebind. A returned reference survives later insertions, but not a Rebind.
const std::vector<int>& Animator::TrackBones(const AnimationClip& clip) {
    auto it = trackBones_.find(&clip);
    if (it != trackBones_.end())
        return it->second;
    std::vector<int> v;
    v.reserve(clip.tracks.size());
    for (auto& t : clip.tracks) {
        int b = skeleton_.IndexOf(t.target);
        v.push_back(b >= 0 && skeleton_.bones()[size_t(b)].transform ? b : -1);
    }
    return trackBones_.emplace(&clip, std::move(v)).first->second;
}

// ---- parameters ----

int Animator::ParamIndex(std::string_view name, PT type, const char* op) const {
    const std::string objName = gameObject() ? gameObject()->name : std::string("?");
    if (!controller_) {
        Log::WarningOnce("anim-noctrl:" + objName, "Animator on '", objName, "' has no controller; ", op,
                         " does nothing");
        return -1;
    }
    int i = controller_->FindParameter(name);
    if (i < 0) {
        Log::WarningOnce("anim-param:" + controller_->name + ":" + std::string(name), "Animator '",
                         controller_->name, "' on '", objName, "': no parameter '", name, "' (", op, ")");
        return -1;
    }
    PT actual = controller_->parameters[size_t(i)].type;
    // GetBool may also read a trigger, to see whether it is still waiting. SetBool on a trigger is
    // refused, because the exception is tied to the name of the calling operation.
    bool ok =
        actual == type || (type == PT::Bool && actual == PT::Trigger && std::string_view(op) == "GetBool");
    if (!ok) {
        Log::WarningOnce("anim-ptype:" + controller_->name + ":" + std::string(name) + ":" + op, "Animator '",
                         controller_->name, "': parameter '", name, "' is a ", KindName(actual), ", not a ",
                         KindName(type), " (", op, ")");
        return -1;
    }
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = ParamIndex(name, PT::Bool, "SetBool");
    if (i >= 0)
        params_[size_t(i)].b = value;
}
bool Animator::GetBool(std::string_view name) const {
    int i = ParamIndex(name, PT::Bool, "GetBool");
    return i >= 0 && params_[size_t(i)].b;
}
void Animator::SetFloat(std::string_view name, float value) {
    int i = ParamIndex(name, PT::Float, "SetFloat");
    if (i < 0)
        return;
    if (!std::isfinite(value)) {
        Log::WarningOnce("anim-nan:" + std::string(name), "Animator: SetFloat '", name,
                         "' ignored a non-finite value");
        return;
    }
    params_[size_t(i)].f = value;
    // An immediate set drops the speed built up by damped calls, so the next damped call starts
    // from rest.
    params_[size_t(i)].velocity = 0;
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    int i = ParamIndex(name, PT::Float, "SetFloat");
    if (i < 0)
        return;
    if (!std::isfinite(value) || !std::isfinite(deltaTime))
        return;
    ParamValue& p = params_[size_t(i)];
    if (dampTime <= 0) {
        p.f = value;
        p.velocity = 0;
        return;
    }
    // SmoothDamp updates p.velocity in place, and that carries the motion from one call to the
    // next. The value moves just when this is called, so callers repeat it each frame; a negative
    // deltaTime counts as zero.
    p.f = Mathf::SmoothDamp(p.f, value, p.velocity, dampTime, std::max(0.0f, deltaTime));
}
float Animator::GetFloat(std::string_view name) const {
    int i = ParamIndex(name, PT::Float, "GetFloat");
    return i >= 0 ? params_[size_t(i)].f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    int i = ParamIndex(name, PT::Int, "SetInteger");
    if (i >= 0)
        params_[size_t(i)].i = value;
}
int Animator::GetInteger(std::string_view name) const {
    int i = ParamIndex(name, PT::Int, "GetInteger");
    return i >= 0 ? params_[size_t(i)].i : 0;
}
void Animator::SetTrigger(std::string_view name) {
    int i = ParamIndex(name, PT::Trigger, "SetTrigger");
    if (i >= 0)
        params_[size_t(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    int i = ParamIndex(name, PT::Trigger, "ResetTrigger");
    if (i >= 0)
        params_[size_t(i)].b = false;
}
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// ---- layers and states ----

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        Log::WarningOnce(
            "anim-layer:" + (controller_ ? controller_->name : std::string()) + ":" + std::to_string(layer),
            "Animator: no layer ", layer, " (SetLayerWeight)");
        return;
    }
    if (!std::isfinite(weight))
        return;
    layers_[size_t(layer)].weight = Mathf::Clamp01(weight);
}
float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[size_t(layer)].weight : 0.0f;
}

std::string Animator::GetCurrentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[size_t(layer)].state < 0)
        return {};
    return controller_->layers[size_t(layer)].stateMachine.states[size_t(layers_[size_t(layer)].state)].name;
}
bool Animator::IsInState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= layerCount() || layers_[size_t(layer)].state < 0)
        return false;
    return controller_->layers[size_t(layer)]
               .stateMachine.states[size_t(layers_[size_t(layer)].state)]
               .name == name;
}
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[size_t(layer)].next >= 0;
}
bool Animator::HasState(int layer, std::string_view name) const {
    return layer >= 0 && layer < layerCount() &&
           controller_->layers[size_t(layer)].stateMachine.IndexOf(name) >= 0;
}

// The state's speed times its optional parameter: speed 2 with a parameter of 0.5 gives 1, and
// with -0.5 the result is held at 0. An unknown parameter name leaves the plain speed.
float Animator::StateRate(const AnimatorState& s) const {
    float r = s.speed;
    if (!s.speedParameter.empty()) {
        int i = controller_->FindParameter(s.speedParameter);
        if (i >= 0)
            r *= params_[size_t(i)].f;
    }
    // Clocks only run forward: events and exit times assume it.
    return std::max(0.0f, r);
}

// Length in seconds of one pass through the state. For a blend tree it depends on the current
// parameter value, so it can change from frame to frame. As a side effect the tree's weights go
// into `weights` if given; clip and empty states leave that vector untouched.
float Animator::StateLength(int layer, int state, std::vector<float>* weights) const {
    const AnimatorState& s = controller_->layers[size_t(layer)].stateMachine.states[size_t(state)];
    if (s.clip)
        return s.clip->Length();
    if (s.blendTree) {
        std::vector<float> local;
        std::vector<float>& w = weights ? *weights : local;
        int pi = controller_->FindParameter(s.blendTree->blendParameter);
        s.blendTree->Weights(pi >= 0 ? params_[size_t(pi)].f : 0.0f, w);
        return s.blendTree->Length(w);
    }
    return kEmptyStateLength;
}

AnimatorStateInfo Animator::StateInfo(int layer, int state, float normalizedTime) const {
    const AnimatorState& s = controller_->layers[size_t(layer)].stateMachine.states[size_t(state)];
    AnimatorStateInfo info;
    info.name = s.name;
    info.normalizedTime = normalizedTime;
    info.length = StateLength(layer, state);
    info.speed = StateRate(s);
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[size_t(layer)].state < 0) return {};
    const LayerRuntime& l = layers_[size_t(layer)];
    return StateInfo(layer, l.state, l.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    const LayerRuntime& l = layers_[size_t(layer)];
    return StateInfo(layer, l.next, l.nextTime);
}

// Returns a layer that really has the state, so callers can use the result and look up the state
// index without checking again. HasState also rejects an index out of range, so a bad layer ends
// in the same warning as an unknown state.
int Animator::ResolveLayer(std::string_view stateName, int layer, const char* op) const {
    if (controller_) {
        if (layer == -1) {
            for (int i = 0; i < layerCount(); ++i)
                if (HasState(i, stateName))
                    return i;
        } else if (HasState(layer, stateName)) {
            return layer;
        }
    }
    const std::string ctrl = controller_ ? controller_->name : std::string("(none)");
    Log::WarningOnce("anim-state:" + ctrl + ":" + std::string(stateName) + ":" + std::to_string(layer),
                     "Animator '", ctrl, "': no state '", stateName, "' on layer ", layer, " (", op, ")");
    return -1;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int li = ResolveLayer(stateName, layer, "Play");
    if (li < 0)
        return;
    // Zero duration makes StartTransition cut straight over, which also drops any fade under way.
    // The start offset is in normalized time: 0.5 begins halfway through.
    StartTransition(li, controller_->layers[size_t(li)].stateMachine.IndexOf(stateName), 0.0f,
                    std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
}

void Animator::CrossFade(std::string_view stateName, float seconds, int layer, float normalizedTime) {
    int li = ResolveLayer(stateName, layer, "CrossFade");
    if (li < 0)
        return;
    LayerRuntime& l = layers_[size_t(li)];
    // A fade already under way is completed first: the new one starts from where it was heading.
    if (l.next >= 0)
        l.FinishFade();
    float t = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    StartTransition(li, controller_->layers[size_t(li)].stateMachine.IndexOf(stateName),
                    std::isfinite(seconds) ? seconds : 0.0f, t);
}

// ---- transitions ----

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    using M = AnimatorConditionMode;
    for (auto& c : t.conditions) {
        int i = controller_->FindParameter(c.parameter);
        if (i < 0)
            return false;
        const ParamValue& v = params_[size_t(i)];
        PT type = controller_->parameters[size_t(i)].type;
        if (!ConditionAccepts(c.mode, type))
            return false;
        float num = type == PT::Float ? v.f : float(v.i);
        bool ok = false;
        switch (c.mode) {
            case M::If:
                ok = v.b;
                break;
            case M::IfNot:
                ok = !v.b;
                break;
            case M::Greater:
                ok = num > c.threshold;
                break;
            case M::Less:
                ok = num < c.threshold;
                break;
            case M::Equals:
                // Thresholds are floats, so they are rounded to the nearest integer before
                // comparing: 2.6 is tested as 3.
                ok = v.i == int(std::lround(c.threshold));
                break;
            case M::NotEqual:
                ok = v.i != int(std::lround(c.threshold));
                break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Clocks are unwrapped, so 2.3 means 30% into the third pass. Non-looping states, and exit times
// of 1 or more, compare with the total clock; an exit time of 2 waits for two full passes.
bool Animator::ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState& s, float prev,
                               float now) const {
    if (!s.loop || t.exitTime >= 1)
        return now >= t.exitTime;
    // On a looping state a fractional exit time comes round every loop.
    float frac = now - std::floor(now);
    // The second test catches an exit point jumped over by a step that wraps. With exitTime 0.75
    // and a step from 0.7 to 1.1, frac is only 0.1, but floor(0.35) = 0 exceeds floor(-0.05) = -1,
    // so it counts as reached.
    return frac >= t.exitTime || std::floor(now - t.exitTime) > std::floor(prev - t.exitTime);
}

// Runs just for the transition that is taken; a trigger tested by a transition that failed stays
// set. Parameters are shared by all layers, so a trigger used up on a lower layer is no longer
// seen by those above it in the same Tick.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    for (auto& c : t.conditions) {
        int i = controller_->FindParameter(c.parameter);
        if (i >= 0 && controller_->parameters[size_t(i)].type == PT::Trigger)
            params_[size_t(i)].b = false;
    }
}

// Either cuts to `dest` or sets up a fade whose two clocks then run side by side in Tick. `dest`
// must be a valid state index, and `offset` is normalized time. The entered flags mark the first
// step in a state for event collection.
void Animator::StartTransition(int layer, int dest, float duration, float offset) {
    LayerRuntime& l = layers_[size_t(layer)];
    if (duration <= 0) {
        l.state = dest;
        l.time = offset;
        l.entered = true;
        l.next = -1;
        return;
    }
    l.next = dest;
    l.nextTime = offset;
    l.nextEntered = true;
    l.fadeElapsed = 0;
    l.fadeDuration = duration;
}

float Animator::Advance(int layer, int state, float time, float step) {
    const AnimatorState& s = controller_->layers[size_t(layer)].stateMachine.states[size_t(state)];
    // Converts seconds to normalized time: a 0.5 s step at rate 2 in a 4 s state adds 0.25.
    // Because the clock is a fraction of the length, a blend tree keeps its phase when its length
    // changes.
    return time + step * StateRate(s) / std::max(kMinLength, StateLength(layer, state, &weightsScratch_));
}

// Takes at most one transition, the first that passes. Any State transitions are tried before the
// state's own, and list order decides within each group. Tick calls this only while no fade is
// running, so a fade is never interrupted from here.
void Animator::UpdateTransitions(int layer, float prevTime) {
    const AnimatorStateMachine& sm = controller_->layers[size_t(layer)].stateMachine;
    LayerRuntime& l = layers_[size_t(layer)];
    const AnimatorState& cur = sm.states[size_t(l.state)];
    auto tryTake = [&](const AnimatorStateTransition& t, bool fromAny) {
        int dest = sm.IndexOf(t.destinationState);
        if (dest < 0)
            return false;
        if (fromAny && dest == l.state && !t.canTransitionToSelf)
            return false;
        // An Any State transition with nothing to wait for would restart every frame.
        if (fromAny && t.conditions.empty() && !t.hasExitTime)
            return false;
        // An Any State exit time is measured on the clock of the current state too.
        if (t.hasExitTime && !ExitTimeReached(t, cur, prevTime, l.time))
            return false;
        if (!ConditionsHold(t))
            return false;
        // Triggers are cleared only after every check has passed, so a refused transition does not
        // use them up.
        ConsumeTriggers(t);
        StartTransition(layer, dest, t.duration, t.offset);
        return true;
    };
    for (auto& t : sm.anyStateTransitions)
        if (tryTake(t, true))
            return;
    for (auto& t : cur.transitions)
        if (tryTake(t, false))
            return;
}

// ---- events ----

void Animator::CollectStateEvents(int layer, int state, float prev, float now, bool entered,
                                  const std::vector<float>& weights) {
    const AnimatorState& s = controller_->layers[size_t(layer)].stateMachine.states[size_t(state)];
    const AnimationClip* clip = s.clip.get();
    if (!clip && s.blendTree) {
        // Only the heaviest child speaks, so blended walks do not double their footsteps.
        float best = -1;
        // Children without a clip are passed over, and on equal weights the earlier child wins.
        // With weights 0.3 and 0.7, only the second child's events are sent.
        for (size_t i = 0; i < weights.size(); ++i)
            if (weights[i] > best && s.blendTree->children[i].clip) {
                best = weights[i];
                clip = s.blendTree->children[i].clip.get();
            }
    }
    if (!clip || clip->events.empty())
        return;
    float len = clip->Length();
    // Times go in unwrapped, so a looping step from 0.9 to 1.1 of a 2 s clip is passed as 1.8 to
    // 2.2 s.
    clip->CollectEvents(prev * len, now * len, entered, s.loop, pendingEvents_);
}

// ---- pose ----

void Animator::AccumulateClip(const AnimationClip& clip, float clipTime, float weight,
                              const LayerRuntime& l) {
    const std::vector<int>& bones = TrackBones(clip);
    for (size_t k = 0; k < clip.tracks.size() && k < bones.size(); ++k) {
        int b = bones[k];
        if (b < 0 || (!l.boneAllowed.empty() && !l.boneAllowed[size_t(b)]))
            continue;
        AnimationClip::Sample smp = clip.SampleTrack(k, clipTime);
        Accum& a = accum_[size_t(b)];
        const Skeleton::Bone& bone = skeleton_.bones()[size_t(b)];
        if (smp.hasRotation) {
            // q and -q are the same rotation but would cancel when summed. Samples are therefore
            // aligned to one shared reference, the rest rotation, before their components are
            // added.
            Quaternion q = AlignedTo(bone.restRotation, smp.rotation);
            a.rot = {a.rot.x + q.x * weight, a.rot.y + q.y * weight, a.rot.z + q.z * weight,
                     a.rot.w + q.w * weight};
            a.rotW += weight;
        }
        if (smp.hasPosition) {
            a.pos += smp.position * weight;
            a.posW += weight;
        }
        if (smp.hasScale) {
            a.scale += smp.scale * weight;
            a.scaleW += weight;
        }
    }
}

void Animator::AccumulateState(int layer, int state, float normalizedTime, float weight) {
    if (weight <= 0)
        return;
    const AnimatorState& s = controller_->layers[size_t(layer)].stateMachine.states[size_t(state)];
    const LayerRuntime& l = layers_[size_t(layer)];
    if (s.clip) {
        AccumulateClip(*s.clip, ClipTime(*s.clip, normalizedTime, s.loop), weight, l);
    } else if (s.blendTree) {
        // Weights are worked out again because the scratch vector still holds those of whichever
        // state was advanced last, perhaps on another layer.
        StateLength(layer, state, &weightsScratch_);
        const std::vector<float>& w = weightsScratch_;
        for (size_t i = 0; i < w.size(); ++i) {
            const auto& ch = s.blendTree->children[i];
            if (w[i] > 0 && ch.clip)
                AccumulateClip(*ch.clip, ClipTime(*ch.clip, normalizedTime, s.loop), weight * w[i], l);
        }
    }
}

// Mixes one layer into pose_, which already holds the rest pose and the layers below. Bones this
// layer does not key keep what is there, so the call order sets which layer wins.
void Animator::BlendLayer(int layer) {
    const LayerRuntime& l = layers_[size_t(layer)];
    float w = layer == 0 ? 1.0f : l.weight;
    if (w <= 0 || l.state < 0)
        return;
    std::fill(accum_.begin(), accum_.end(), Accum{});
    if (l.next >= 0) {
        // A fade 0.1 s into 0.4 s gives f = 0.25, so the old state weighs 0.75 and the new one
        // 0.25.
        float f = l.fadeDuration > 0 ? Mathf::Clamp01(l.fadeElapsed / l.fadeDuration) : 1.0f;
        AccumulateState(layer, l.state, l.time, 1 - f);
        AccumulateState(layer, l.next, l.nextTime, f);
    } else {
        AccumulateState(layer, l.state, l.time, 1);
    }
    bool additive = controller_->layers[size_t(layer)].blendingMode == AnimatorLayerBlendingMode::Additive;
    for (size_t b = 0; b < accum_.size(); ++b) {
        const Accum& a = accum_[b];
        const Skeleton::Bone& bone = skeleton_.bones()[b];
        PoseValue& p = pose_[b];
        if (a.rotW > 0) {
            Quaternion q = a.rot.normalized();
            // Weight sums below 1 mean that some of the blend did not key this bone. If just the
            // incoming state keys it at f = 0.25, the bone moves a quarter of the way from the
            // pose below, so it eases in instead of popping.
            float c = std::min(1.0f, a.rotW) * w;
            if (additive) {
                // An additive layer contributes its difference from the rest pose, so a clip
                // sitting at rest changes nothing. For positions, rest y 1, clip y 1.5 and weight
                // 0.5 add 0.25.
                Quaternion delta = Quaternion::Inverse(bone.restRotation) * q;
                p.rot = (p.rot * Quaternion::Slerp(Quaternion::identity(), delta, c)).normalized();
            } else {
                p.rot = c >= 1 ? q : Quaternion::Slerp(p.rot, q, c);
            }
        }
        if (a.posW > 0) {
            Vector3 v = a.pos / a.posW;
            float c = std::min(1.0f, a.posW) * w;
            p.pos =
                additive ? p.pos + (v - bone.restPosition) * c : (c >= 1 ? v : Vector3::Lerp(p.pos, v, c));
        }
        if (a.scaleW > 0) {
            Vector3 v = a.scale / a.scaleW;
            float c = std::min(1.0f, a.scaleW) * w;
            p.scale =
                additive ? p.scale + (v - bone.restScale) * c : (c >= 1 ? v : Vector3::Lerp(p.scale, v, c));
        }
    }
}

void Animator::Tick(float dt) {
    if (!controller_)
        return;
    if (!bound_)
        Rebind();
    // A negative, zero or non-finite dt gives a zero step: the clocks stand still, but conditions
    // are still tested and the pose is still written. Fades use this step too, so `speed`
    // stretches them as well.
    const float step = std::isfinite(dt) && dt > 0 ? dt * std::max(0.0f, speed) : 0.0f;

    // The bones are scattered over the heap and the write-back below stalls on each in turn:
    // ask for them now, so they arrive while the states are advanced and blended.
    const auto& bones = skeleton_.bones();
    for (size_t b = 0; b < bones.size(); ++b)
        if (channels_[b])
            if (const Transform* t = bones[b].transform.get()) __builtin_prefetch(&t->localRotation());

    for (int i = 0; i < layerCount(); ++i) {
        LayerRuntime& l = layers_[size_t(i)];
        if (l.state < 0)
            continue;
        // Layers at zero weight keep their clocks and transitions running, so they are in step
        // when faded in, but they send no events. The base layer ignores its stored weight.
        bool speaks = i == 0 || l.weight > 0;
        float prev = l.time;
        l.time = Advance(i, l.state, l.time, step);
        if (speaks)
            CollectStateEvents(i, l.state, prev, l.time, l.entered, weightsScratch_);
        l.entered = false;
        if (l.next >= 0) {
            float nextPrev = l.nextTime;
            l.nextTime = Advance(i, l.next, l.nextTime, step);
            if (speaks)
                CollectStateEvents(i, l.next, nextPrev, l.nextTime, l.nextEntered, weightsScratch_);
            l.nextEntered = false;
            l.fadeElapsed += step;
            if (l.fadeElapsed >= l.fadeDuration) {
                l.FinishFade();
                // The clock now belongs to the state just faded in, so the old state's previous
                // time would make a false exit-time crossing. An equal prev and now leaves just
                // the plain position test for this frame.
                prev = l.time;
            }
        }
        // Tested again because the fade may have ended just above, which lets a new transition
        // start in the same frame. A transition taken here begins to advance on the next Tick.
        if (l.next < 0)
            UpdateTransitions(i, prev);
    }

    // Bones start from the rest pose each frame, so a state that leaves a bone alone lets it settle back.
    for (size_t b = 0; b < bones.size(); ++b)
        pose_[b] = {bones[b].restRotation, bones[b].restPosition, bones[b].restScale};
    for (int i = 0; i < layerCount(); ++i) BlendLayer(i);

    // Only the channels some clip keys are written, so other code may still move the rest.
    for (size_t b = 0; b < bones.size(); ++b) {
        Transform* t = channels_[b] ? bones[b].transform.get() : nullptr;
        if (!t)
            continue;
        const PoseValue& p = pose_[b];
        // Values that already match are not set again, which spares the setter call on bones that
        // hold still.
        if ((channels_[b] & 1) && !(t->localRotation() == p.rot))
            t->SetLocalRotation(p.rot);
        if ((channels_[b] & 2) && !(t->localPosition() == p.pos))
            t->SetLocalPosition(p.pos);
        if ((channels_[b] & 4) && !(t->localScale() == p.scale))
            t->SetLocalScale(p.scale);
    }

    if (pendingEvents_.empty())
        return;
    // Handlers may change this animator (even its controller): keep the clips alive and work on a copy.
    auto keepAlive = controller_;
    std::vector<const AnimationEvent*> events;
    // Swapping empties the member before any handler runs, so a handler that ticks this animator
    // again starts with a fresh list and cannot send these events twice.
    events.swap(pendingEvents_);
    SendAnimationEvents(gameObject(), events);
}

}  // namespace nh
