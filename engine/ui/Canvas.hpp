#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"

namespace nh {

class Camera;

enum class RenderMode {
    // Drawn over everything, after the 3D scene.
    ScreenSpaceOverlay,
    // Drawn over the scene, beneath every overlay canvas (the camera's image first).
    ScreenSpaceCamera,
};

enum class CanvasScaleMode {
    // One canvas unit is `scaleFactor` pixels.
    ConstantPixelSize,
    // Canvas units follow the screen's size against `referenceResolution`.
    ScaleWithScreenSize,
};

// The root of a tree of UI objects, covering the whole screen. Switching the component off
// hides its tree and stops it taking pointers; so does deactivating its object.
class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera a ScreenSpaceCamera canvas belongs to (may be null).
    Camera* worldCamera = nullptr;
    // Only display 0 exists; canvases for another display are kept but neither drawn nor hit.
    int targetDisplay = 0;
    // Higher orders are drawn over lower ones and take pointers first.
    int sortingOrder = 0;
    // Its controls can take the keyboard and pad focus (a play HUD may opt out).
    bool navigable = true;

    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    // Canvas units the layout is authored for.
    Vector2 referenceResolution{1280, 720};
    // 0 follows the screen's width, 1 its height, in between a blend of both (log scale).
    float matchWidthOrHeight = 0.5f;
    // Pixels per unit with ConstantPixelSize.
    float scaleFactorSetting = 1;

    // A nested canvas multiplies the scale of the canvas above it by this (controls sized for
    // the display's density inside a layout sized for the screen).
    float nestedScale = 1;
    // A root canvas that lays out inside the safe area (the player's inset from the edges).
    bool followSafeArea = false;

    // Pixels per canvas unit now, the player's UI-scale setting included. A nested canvas uses
    // the one above it times its nestedScale.
    float scaleFactor() const;
    // The screen in pixels (bottom-left origin), or its safe area for a canvas that follows it.
    Rect pixelRect() const;
    // No Canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Drawn and hit this frame: enabled, active, on display 0, and every canvas above it enabled.
    bool isVisible() const;

    static Rect ScreenPixelRect();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nh
