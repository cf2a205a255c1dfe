/*
 * Works out a canvas's pixel area, its scale and whether it shows. Nesting is found afresh on each
 * call by walking up the parents, so reparenting leaves nothing stale here. A canvas enters the UI
 * system's register when enabled and leaves it when disabled.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UISystem.hpp"

namespace nh {

Rect Canvas::ScreenPixelRect() {
    Vector2 s = Engine::Get().System<UISystem>().screenSize();
    return {0, 0, s.x, s.y};
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

bool Canvas::isVisible() const {
    if (!isActiveAndEnabled() || targetDisplay != 0) return false;
    // A canvas above that is switched off hides this one too, even while this component is still
    // enabled.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

Rect Canvas::pixelRect() const {
    if (followSafeArea) return Engine::Get().System<UISystem>().SafeArea();
    return ScreenPixelRect();
}

// The nearest canvas above is asked first, recursively, so only the outermost one reads the scale
// mode and the player's UI scale, which is thereby applied once.
float Canvas::scaleFactor() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* above = t->gameObject()->GetComponent<Canvas>())
            return above->scaleFactor() * std::max(1e-3f, std::isfinite(nestedScale) ? nestedScale : 1.0f);
    float ui = Engine::Get().System<UISystem>().uiScale();
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(1e-3f, scaleFactorSetting * ui);
    Vector2 screen = Engine::Get().System<UISystem>().screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return ui;
    // Blending the logarithms gives a weighted geometric mean: a 2560x720 screen against 1280x720
    // has lw = 1 and lh = 0, so m = 0.5 gives 2^0.5, about 1.41.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::max(1e-3f, std::exp2(lw + (lh - lw) * m) * ui);
}

void Canvas::Awake() { RectTransform::Of(gameObject()); }
void Canvas::OnEnable() { Engine::Get().System<UISystem>().Register(this); }
void Canvas::OnDisable() {
    if (auto* ui = Engine::Get().FindSystem<UISystem>()) ui->Unregister(this);
}

}  // namespace nh
