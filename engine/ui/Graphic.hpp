#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/render/Color.hpp"
#include "engine/ui/UIMesh.hpp"

namespace nh {

class Canvas;
class RectTransform;
class Texture;

// Something a canvas draws in its object's rectangle: the base of Image and Text.
// Switching it off hides it and stops it taking pointers.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    // Takes pointers (so the object and its ancestors get pointer events).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Fills `mesh` for the rectangle `pixels` (screen pixels, bottom-left origin).
    virtual void PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) = 0;
    // The texture its quads sample (null: solid colour).
    virtual const Texture* mainTexture() const { return nullptr; }

    // The colour a Selectable's transition multiplies in (normal, pressed, ...).
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    // `color` times the tint.
    Color drawColor() const { return color * tint_; }

    void Awake() override;

private:
    Color tint_ = Color::white();
};

}  // namespace nh
