/*
 * Moves an on-screen control's layout between its rectangle, its CanvasGroup and the player's
 * preferences. InitialiseLayout records the authored layout before loading the stored one, and
 * ResetLayout depends on that order to return to it. Enabling and disabling the control registers
 * and unregisters it with the UI system.
 */
#include "engine/ui/OnScreenControl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/input/VirtualInput.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {

std::string OnScreenControl::Key(const char* field) const { return "nh.ui." + controlName + "." + field; }

OnScreenControlLayout OnScreenControl::layout() const {
    RectTransform* rt = RectTransform::Of(gameObject());
    OnScreenControlLayout l;
    l.position = rt->anchoredPosition;
    l.size = rt->sizeDelta.x;
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    l.opacity = group ? group->alpha : 1;
    return l;
}

void OnScreenControl::ApplyLayout(const OnScreenControlLayout& l) {
    RectTransform* rt = RectTransform::Of(gameObject());
    rt->anchoredPosition = l.position;
    // A size that is NaN or infinite falls back to the recorded default, and the width never drops
    // below 1, so the aspect below can still be derived next time.
    float size = std::max(1.0f, std::isfinite(l.size) ? l.size : default_.size);
    // Keep the authored shape: the height scales with the width.
    float aspect = rt->sizeDelta.x > 0 ? rt->sizeDelta.y / rt->sizeDelta.x : 1;
    rt->sizeDelta = {size, size * aspect};
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
    group->alpha = std::clamp(std::isfinite(l.opacity) ? l.opacity : 1.0f, 0.0f, 1.0f);
}

bool OnScreenControl::LoadLayout() {
    // The "x" key stands for the whole stored layout; other keys that are absent keep the
    // control's present values, cut to whole units.
    if (controlName.empty() || !PlayerPrefs::IsOpen() || !PlayerPrefs::HasKey(Key("x"))) return false;
    OnScreenControlLayout l = layout();
    l.position.x = float(PlayerPrefs::GetInt(Key("x"), int(l.position.x)));
    l.position.y = float(PlayerPrefs::GetInt(Key("y"), int(l.position.y)));
    l.size = float(std::max(1, PlayerPrefs::GetInt(Key("size"), int(l.size))));
    l.opacity = float(std::clamp(PlayerPrefs::GetInt(Key("opacity"), int(std::lround(l.opacity * 100))), 0, 100)) / 100;
    ApplyLayout(l);
    return true;
}

void OnScreenControl::SaveLayout() const {
    if (controlName.empty()) return;
    OnScreenControlLayout l = layout();
    // Values are rounded to whole numbers, so x 12.6 comes back as 13 and opacity 0.35 is kept as
    // 35.
    PlayerPrefs::SetInt(Key("x"), int(std::lround(l.position.x)));
    PlayerPrefs::SetInt(Key("y"), int(std::lround(l.position.y)));
    PlayerPrefs::SetInt(Key("size"), int(std::lround(l.size)));
    PlayerPrefs::SetInt(Key("opacity"), int(std::lround(l.opacity * 100)));
}

void OnScreenControl::ResetLayout() {
    // Makes sure default_ holds the authored layout even if the control has had no pointer yet;
    // otherwise the struct's own defaults would be applied.
    InitialiseLayout();
    ApplyLayout(default_);
    if (controlName.empty() || !PlayerPrefs::IsOpen()) return;
    for (const char* f : {"x", "y", "size", "opacity"}) PlayerPrefs::DeleteKey(Key(f));
}

void OnScreenControl::InitialiseLayout() {
    if (initialised_) return;
    initialised_ = true;
    default_ = layout();
    LoadLayout();
}

void OnScreenControl::WriteAxes(Vector2 value, Vector2& written, const std::string& horizontalAxis,
                                const std::string& verticalAxis) {
    if (value == written) return;
    written = value;
    if (!horizontalAxis.empty()) VirtualInput::SetAxisValue(horizontalAxis, value.x);
    if (!verticalAxis.empty()) VirtualInput::SetAxisValue(verticalAxis, value.y);
}

float OnScreenControl::canvasScale() const {
    Canvas* c = gameObject()->GetComponentInParent<Canvas>();
    return c ? c->scaleFactor() : 1;
}

void OnScreenControl::Awake() { RectTransform::Of(gameObject()); }
void OnScreenControl::OnEnable() { Engine::Get().System<UISystem>().Register(this); }
void OnScreenControl::OnDisable() {
    // Lets go of held input while the control is still registered.
    Release();
    if (auto* ui = Engine::Get().FindSystem<UISystem>()) ui->Unregister(this);
}

}  // namespace nh
