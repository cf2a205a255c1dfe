#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/AnimatorStateInfo.hpp"
#include "engine/anim/Skeleton.hpp"
#include "engine/core/Behaviour.hpp"

namespace nh {

// Plays an AnimatorController on the bones under its object: parameters drive
// transitions between states on each layer; layers blend bottom to top.
// The animation system steps it after Update and before LateUpdate, so
// LateUpdate may still override a bone for the frame.
// Unknown parameter, state or layer names log once and do nothing.
class Animator : public Behaviour {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    // Resets parameters, layer weights and states to the controller's defaults and rebinds the bones.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Multiplies every layer's play rate.
    float speed = 1;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // Eases toward `value` with a damping time in seconds, over `deltaTime` seconds.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // Stays set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    int layerCount() const { return int(layers_.size()); }
    // Clamped to [0, 1]; layer 0 always plays at full weight.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // During a cross-fade the current state is the one being left.
    std::string GetCurrentStateName(int layer) const;
    bool IsInState(int layer, std::string_view name) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded in; empty name when not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, std::string_view name) const;

    // Jumps to a state at once. Layer -1: the first layer that has it.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    // Fades into a state over `seconds`. Layer -1: the first layer that has it.
    void CrossFade(std::string_view stateName, float seconds, int layer = -1, float normalizedTime = 0);

    // Finds the bones again (after bones were added or replaced under the object).
    void Rebind();

    // Advances by `dt` seconds of game time and writes the pose; events are sent after.
    void Tick(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // for damped SetFloat
    };
    struct LayerRuntime {
        float weight = 1;
        int state = -1;
        float time = 0;  // normalized, unwrapped
        bool entered = true;
        int next = -1;
        float nextTime = 0;
        bool nextEntered = true;
        float fadeElapsed = 0;
        float fadeDuration = 0;
        std::vector<char> boneAllowed;  // empty: all
        // The fade's destination becomes the current state, keeping its clock.
        void FinishFade() {
            state = next;
            time = nextTime;
            next = -1;
        }
    };
    struct Accum {
        Quaternion rot{0, 0, 0, 0};
        float rotW = 0;
        Vector3 pos;
        float posW = 0;
        Vector3 scale;
        float scaleW = 0;
    };
    struct PoseValue {
        Quaternion rot;
        Vector3 pos;
        Vector3 scale;
    };

    int ParamIndex(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
    void Reset();
    int ResolveLayer(std::string_view stateName, int layer, const char* op) const;
    float StateLength(int layer, int state, std::vector<float>* weights = nullptr) const;
    AnimatorStateInfo StateInfo(int layer, int state, float normalizedTime) const;
    float StateRate(const AnimatorState& s) const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    bool ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState& s, float prev,
                         float now) const;
    void ConsumeTriggers(const AnimatorStateTransition& t);
    void StartTransition(int layer, int dest, float duration, float offset);
    // A state's clock `step` seconds on; leaves its blend weights in weightsScratch_.
    float Advance(int layer, int state, float time, float step);
    void UpdateTransitions(int layer, float prevTime);
    // `weights`: the state's blend weights this frame (unused for a clip state).
    void CollectStateEvents(int layer, int state, float prev, float now, bool entered,
                            const std::vector<float>& weights);
    void AccumulateState(int layer, int state, float normalizedTime, float weight);
    void AccumulateClip(const AnimationClip& clip, float clipTime, float weight, const LayerRuntime& l);
    void BlendLayer(int layer);
    const std::vector<int>& TrackBones(const AnimationClip& clip);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<ParamValue> params_;
    std::vector<LayerRuntime> layers_;
    Skeleton skeleton_;
    bool bound_ = false;
    std::unordered_map<const AnimationClip*, std::vector<int>> trackBones_;
    std::vector<Accum> accum_;
    std::vector<PoseValue> pose_;
    std::vector<uint8_t> channels_;  // per bone: 1 rotation, 2 position, 4 scale keyed somewhere
    std::vector<float> weightsScratch_;  // blend weights of the state last advanced or posed
    std::vector<const AnimationEvent*> pendingEvents_;
    bool registered_ = false;
};

}  // namespace nh
