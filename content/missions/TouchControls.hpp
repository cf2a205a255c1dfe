#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector2.hpp"

namespace nh {

class Canvas;
class CanvasGroup;
class GameManager;
class GameObject;
class RectTransform;
class Text;

// The play HUD's controls for the device in use. The touch-only controls (the stick, the action
// buttons, the pedals and the vehicles' panels) sit in one nested canvas sized so that every
// control is at least a thumb wide at the display's density; they show while the player uses
// touch. With keys and a mouse or a pad they fade out (still under a finger, so the first touch
// works and brings them back) and a line of hints names the keys or buttons instead.
class TouchControls : public Behaviour {
public:
    // The smallest side of a control, millimetres (a little over the 9 mm a thumb needs).
    static constexpr float kThumbMillimetres = 9.2f;

    Ref<Canvas> hud;
    Ref<Canvas> touchCanvas;
    Ref<CanvasGroup> touchGroup;
    Ref<GameObject> hintBox;
    Ref<Text> hintText;
    // Buttons on the HUD itself (pause, the phone, get in), shown on every device and grown to
    // a thumb's size on a touch screen.
    std::vector<Ref<RectTransform>> hudButtons;

    // Builds the nested canvas under `gm`'s HUD, moves the touch-only panels into it and adds
    // the hint line. Call after every HUD piece is built.
    static TouchControls* Wire(GameManager& gm);

    // Where a control sits on a portrait screen: anchored position and size, touch canvas units,
    // and the anchor (negative: the authored one).
    struct Spot {
        Vector2 position, size;
        Vector2 anchor{-1, -1};
    };

    // Pixels of the thumb's minimum at `dpi` dots per inch.
    static float ThumbPixels(float dpi) { return kThumbMillimetres / 25.4f * dpi; }
    // What the hint line says for the device and the player's situation.
    std::string Hints(bool pad) const;

    void LateUpdate() override;

private:
    struct Placement {
        Ref<RectTransform> rect;
        Spot portrait;
        Vector2 position, size, anchorMin, anchorMax;
    };
    void Arrange(bool portrait);
    void GrowHudButtons(float minUnits);
    bool Showing(const char* name) const;

    std::vector<Placement> landscape_;
    std::vector<Vector2> hudSizes_;
    int arranged_ = -1;
    float smallest_ = 84;
};

}  // namespace nh
