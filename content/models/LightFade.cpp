/*
 * Each Update scales the intensity captured in Start by the square of the fade time left, so
 * halfway through the light is at a quarter.
 */
#include "content/models/LightFade.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/Light.hpp"

namespace nh {

void LightFade::Start() {
    if (Light* l = GetComponent<Light>()) startIntensity_ = l->intensity;
    started_ = true;
}

void LightFade::OnReuse() {
    age = 0;
    // Before Start, startIntensity_ is still 0 and would darken the light.
    if (!started_) return;
    if (Light* l = GetComponent<Light>()) l->intensity = startIntensity_;
}

void LightFade::Update() {
    Light* l = GetComponent<Light>();
    if (!l) return;
    age += Time::deltaTime;
    float k = fadeTime > 0 ? Mathf::Clamp01(1 - age / fadeTime) : 0.0f;
    l->intensity = startIntensity_ * k * k;
}

}  // namespace nh
