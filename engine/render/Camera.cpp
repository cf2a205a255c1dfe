/*
 * Keeps an enabled camera registered with RenderSystem and converts points between world, viewport
 * and screen. Every pixel result goes through pixelRect(), recomputed on each call, so it follows
 * changes to the screen size or `rect`. World to screen runs through the view and projection
 * matrices; the way back inverts no matrix but builds a ray from field of view and aspect.
 */
#include "engine/render/Camera.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/RenderSystem.hpp"

namespace nh {

Camera::~Camera() {
    // TryGet allows for a camera destroyed when there is no engine.
    if (Engine* e = Engine::TryGet())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->Unregister(this);
}

void Camera::OnEnable() { Engine::Get().System<RenderSystem>().Register(this); }
void Camera::OnDisable() {
    if (auto* rs = Engine::Get().FindSystem<RenderSystem>()) rs->Unregister(this);
}

Camera* Camera::main() {
    Engine* e = Engine::TryGet();
    if (!e) return nullptr;
    auto* rs = e->FindSystem<RenderSystem>();
    if (!rs) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : rs->cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        // Remembered only as the fallback; a tagged camera later in the list still wins.
        if (!first) first = c;
    }
    return first;
}

Rect Camera::pixelRect() const {
    // Used without an engine, giving a full-viewport aspect of 16:9.
    float w = 1280, h = 720;
    if (Engine* e = Engine::TryGet()) {
        auto& rs = e->System<RenderSystem>();
        w = float(rs.screenWidth());
        h = float(rs.screenHeight());
    }
    // Edges are clamped, not the size: x -0.25 with width 0.5 leaves 0 to 0.25, a quarter of the
    // screen.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    // At least one pixel each way, since aspect() and ScreenPointToRay divide by these.
    return {x0 * w, y0 * h, std::max(1.0f, (x1 - x0) * w), std::max(1.0f, (y1 - y0) * h)};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.width / r.height;
}

Matrix4x4 Camera::projectionMatrix() const {
    float n = std::max(0.001f, nearClipPlane);
    float f = std::max(n + 0.01f, farClipPlane);
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1.0f, 179.0f), aspect(), n, f);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::View(transform()->position(), transform()->rotation());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4{view.x, view.y, view.z, 1};
    // Avoids dividing by zero for a point level with the camera. Points behind it still get an x
    // and y, so callers must check z.
    float w = std::fabs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Ray ray = ScreenPointToRay(screen);
    // z is a distance along the view axis, not along the ray.
    float cosA = Vector3::Dot(ray.direction, transform()->forward());
    // With a unit direction 60 degrees off axis the cosine is 0.5, so a depth of 10 lies 20 along
    // the ray.
    return ray.GetPoint(cosA > 1e-5f ? screen.z / cosA : screen.z);
}

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
    // Half the view's height at depth 1, about 0.577 for 60 degrees. The clamp matches
    // projectionMatrix() so rays and projection agree.
    float t = std::tan(Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    Vector3 dirView{(vp.x * 2 - 1) * t * aspect(), (vp.y * 2 - 1) * t, 1};
    return Ray(transform()->position(), transform()->rotation() * dirView);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    Rect r = pixelRect();
    return ViewportPointToRay({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, 0});
}

}  // namespace nh
