/*
 * Looks up the rectangle and the canvas on each call, so moving the object under another canvas
 * needs no update here.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace nh {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }
Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }
void Graphic::Awake() { RectTransform::Of(gameObject()); }

}  // namespace nh
