// "EffectPreview": every effect of the game on one spot, picked from the preview panel's list,
// over a floor whose brightness the panel's slider sets.
#include <string>
#include <vector>

#include "content/models/ModelLibrary.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/GUI.hpp"
#include "game/effects/EffectGenerator_Aura1.hpp"

namespace nh {

namespace {

// The preview copy of an effect: it plays the effect again and again until told
// "loopEffectControl" false, then plays it just once.
class PreviewLoop : public Behaviour {
public:
    // Not owned: the template must outlive this object. While it is null, Update does nothing.
    const Template* effect = nullptr;
    float period = 1.5f;
    bool looping = true;

    void Awake() override {
        // Only a bool changes the setting; a message with any other kind of argument is ignored.
        HandleMessage("loopEffectControl", [this](const MessageArg& arg) {
            if (const bool* on = std::get_if<bool>(&arg)) looping = *on;
        });
    }
    void Update() override {
        // Both conditions are needed to stop: an effect whose loop is switched off before its
        // first play still plays once.
        if (!effect || (played_ && !looping)) return;
        wait_ -= Time::deltaTime;
        if (wait_ > 0) return;
        // Adding the period, rather than setting it, carries the overshoot along. With a period of
        // 0.5 and wait_ at -0.02, the next wait is 0.48, so the rhythm doesn't drift with the
        // frame rate. As wait_ starts at 0, the first play comes at once.
        wait_ += period;
        played_ = true;
        Instantiate(*effect, transform()->position(), transform()->rotation(), transform());
    }

private:
    float wait_ = 0;
    bool played_ = false;
};

// Holds the function rather than the template, so the table can be set up at program start without
// calling into ModelLibrary; the calls wait until PreviewTemplates runs.
struct PreviewEntry {
    const Template& (*effect)();
    float period;
};

// Every effect template of the game, in the list's order.
const PreviewEntry kEffects[] = {
    {&ModelLibrary::ImpactDirt, 0.6f},  {&ModelLibrary::ImpactWood, 0.6f},
    {&ModelLibrary::ImpactMetal, 0.5f}, {&ModelLibrary::ImpactConcrete, 0.6f},
    {&ModelLibrary::MuzzleFlash, 0.2f}, {&ModelLibrary::HitFlash, 0.5f},
    {&ModelLibrary::CashSparkle, 1.0f}, {&ModelLibrary::Explosion, 2.0f},
    {&ModelLibrary::VehicleExplosion, 2.5f},
};

// Wraps each effect in a template whose root carries a PreviewLoop. The list is built on the first
// call and reused after that, and its templates stay for the whole run, so the pointers remain
// valid when the scene is built again.
const std::vector<const Template*>& PreviewTemplates() {
    static const std::vector<const Template*> list = [] {
        std::vector<const Template*> out;
        for (const PreviewEntry& e : kEffects) {
            const Template* effect = &e.effect();
            const float period = e.period;
            // The effect and its period are captured by value because this function runs at each
            // instantiation, long after the loop's variables are gone.
            out.push_back(new Template(effect->name(), [effect, period](GameObject& root) {
                auto* loop = root.AddComponent<PreviewLoop>();
                loop->effect = effect;
                loop->period = period;
            }));
        }
        return out;
    }();
    return list;
}

// The loop switch beside the list (the panel's own fields take the rest).
class LoopSwitch : public Behaviour {
public:
    Ref<EffectGenerator_Aura1> panel;
    // The stage opens with the explosion playing.
    void Start() override {
        // 7 is the place of Explosion in kEffects, counted from 0, so reordering that table
        // changes what the stage opens with.
        if (EffectGenerator_Aura1* p = panel.get()) p->Spawn(7);
    }
    void OnGUI() override {
        EffectGenerator_Aura1* p = panel.get();
        if (!p) return;
        // The caption shows the present state, and a press asks the panel for the opposite one.
        if (GUI::Button({290, 20, 130, 30}, p->LoopStatus ? "Loop: ON" : "Loop: OFF")) p->ParticleLoopStatus(!p->LoopStatus);
    }
};

void Build(Scene&) {
    // Reset comes first, so that settings left by an earlier scene are gone and the values below
    // are not undone.
    RenderSettings::Reset();
    RenderSettings::fog = false;
    RenderSettings::ambientIntensity = 0.9f;
    RenderSettings::skyTopColor = {0.10f, 0.10f, 0.18f, 1};
    RenderSettings::skyHorizonColor = {0.30f, 0.26f, 0.40f, 1};

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 50;
    cam->transform()->SetPosition({-0.8f, 2.4f, -6.5f});
    // The eye and its target share x = -0.8, so the camera looks straight along z and the effect
    // at x = 0 appears right of centre, away from the list.
    cam->transform()->LookAt({-0.8f, 1.2f, 0});
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>(LightType::Directional)->intensity = 1.1f;
    sun->transform()->SetEulerAngles({50, 30, 0});

    auto floorMat = Material::Create(Color::white(), Texture::Checker(64, 8, Color::white(), Color{0.7f, 0.7f, 0.72f, 1}));
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshRenderer>(Mesh::Plane(14, 14, 1, Color::white(), 4), floorMat);

    // No pointer to this object is passed on here, so code that needs the spot has to find it by
    // name; keep the name as it is.
    GameObject* point = GameObject::Create("Eff_Point");
    point->transform()->SetPosition({0, 0.15f, 0});

    GameObject* go = GameObject::Create("EffectGenerator");
    auto* panel = go->AddComponent<EffectGenerator_Aura1>();
    // The floor's renderer and the panel share this material, so a change the panel makes shows on
    // the floor.
    panel->FloorMat = floorMat;
    panel->Effect_List = PreviewTemplates();
    go->AddComponent<LoopSwitch>()->panel = panel;
}

SceneRegistration reg("EffectPreview", &Build);

}  // namespace

}  // namespace nh
