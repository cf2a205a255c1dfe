#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Ray.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/Color.hpp"

namespace nh {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A perspective view. Cameras draw in increasing `depth` order, each into its
// normalised viewport `rect` of display `targetDisplay` (only display 0 is shown).
class Camera : public Behaviour {
public:
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;  // metres
    float farClipPlane = 1000;
    float depth = 0;
    int targetDisplay = 0;
    Rect rect{0, 0, 1, 1};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Layers drawn (bit per layer).
    uint32_t cullingMask = 0xffffffffu;

    // The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();

    // Viewport in screen pixels (origin bottom-left).
    Rect pixelRect() const;
    int pixelWidth() const { return int(pixelRect().width); }
    int pixelHeight() const { return int(pixelRect().height); }
    float aspect() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Screen pixels from the bottom-left; z is the distance in metres in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // x, y in 0..1 over the viewport; z in metres.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // `screen.z` metres in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // From the camera through a screen pixel (z ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nh
