/*
 * Drives an effect preview: the slider drawn in OnGUI sets a brightness that Update writes to the
 * floor material, and a pressed list button calls Spawn. Awake must have found the spawn point, or
 * Spawn does nothing.
 */
#include "game/effects/EffectGenerator_Aura1.hpp"

#include <charconv>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/GUI.hpp"

namespace nh {

namespace {

// A value as the label shows it: up to seven significant digits, no trailing zeros.
std::string Shown(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

void EffectGenerator_Aura1::Awake() {
    Eff_Point = GameObject::Find("Eff_Point");
    if (!Eff_Point) Log::Warning("EffectGenerator_Aura1: no object named Eff_Point; the effects have nowhere to play");
}

void EffectGenerator_Aura1::Update() {
    if (FloorMat) FloorMat->SetColor({hSliderValue, hSliderValue, hSliderValue, 1});
}

void EffectGenerator_Aura1::Spawn(size_t i) {
    GameObject* point = Eff_Point.get();
    if (i >= Effect_List.size() || !Effect_List[i] || !point) return;
    Transform* at = point->transform();
    // Counts down so that the indices still to be visited stay valid even if a destroyed child
    // leaves the list at once.
    for (int c = at->childCount() - 1; c >= 0; --c) Destroy(at->GetChild(c)->gameObject());
    GameObject* fx = Instantiate(*Effect_List[i], at->position(), Quaternion{});
    // Sent only when looping is off; otherwise the effect keeps its own setting.
    if (!LoopStatus) fx->SendMessage("loopEffectControl", false);
    fx->transform()->SetEulerAngles({0, 0, 0});
    fx->transform()->SetParent(at, true);
}

void EffectGenerator_Aura1::OnGUI() {
    hSliderValue = GUI::HorizontalSlider({170, 20, 100, 30}, hSliderValue, 0, 1);
    GUI::Label({170, 50, 200, 20}, "FloorBrightness: " + Shown(hSliderValue));
    scrollViewVector = GUI::BeginScrollView(scrollViewRect, scrollViewVector, scrollViewAllRect);
    for (size_t i = 0; i < Effect_List.size(); ++i) {
        if (!Effect_List[i]) continue;
        // Rows are placed by list index, so entry 2 sits at y = 150 and an empty entry leaves a
        // gap.
        if (GUI::Button({50, 70 + 40 * float(i), 140, 30}, Effect_List[i]->name())) Spawn(i);
    }
    GUI::EndScrollView();
}

}  // namespace nh
