/*
 * Keeps lists of the live renderers, lights, cameras, particle systems and occluders, and turns
 * them into one frame. OnRender sorts the cameras, plans what each one sees, chooses lights, fits
 * shadows and passes the result to the GL backend. Without a backend it either counts the draws of
 * the same plan or only works out visibility. Counts build up in frame_, which OnRender resets and
 * OnGUIEnd publishes as stats_ after the overlay and any screenshot; OnFrameEnd then empties the
 * overlay, so the three must run in that order. Automatic quality and dynamic resolution adjust
 * the cost to the renderer.
 */
#include "engine/render/RenderSystem.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GLBackend.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/OcclusionBuffer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Window.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace nh {

namespace {
// Seconds on a clock that never runs backwards, so a change of the system time cannot produce a
// negative frame time.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// Removes the first match and keeps the order of the rest; a value that is not in the list is
// ignored.
template <class T>
void EraseValue(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}
}  // namespace

RenderSystem::RenderSystem() = default;
// The backend is destroyed here, while the other members still exist.
RenderSystem::~RenderSystem() { backend_.reset(); }

int RenderSystem::gpuObjectCount() const { return backend_ ? int(backend_->objectCount()) : 0; }

// Null detaches. The old backend is dropped before window_ changes, so it never outlives the
// switch to another window.
void RenderSystem::AttachWindow(Window* window) {
    backend_.reset();
    window_ = window;
    if (!window) return;
    backend_ = std::make_unique<GLBackend>(*window);
    // A backend that failed to start is dropped at once, so elsewhere a non-null backend_ is
    // enough to mean that drawing works. Until another window is attached, OnRender then takes its
    // headless paths.
    if (!backend_->ok()) backend_.reset();
    // Timings from the previous window say nothing about this one, so dynamic resolution starts
    // again at full scale.
    dynamicScale_ = 1;
    smoothedMs_ = 0;
    if (autoQuality_) ApplyAutoQuality();
}

// A case-sensitive search for a known name anywhere in the string, so extra driver details around
// "llvmpipe" do not matter.
bool RenderSystem::IsSoftwareRendererName(const std::string& name) {
    for (const char* s : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "swrast"})
        if (name.find(s) != std::string::npos) return true;
    return false;
}

bool RenderSystem::softwareRenderer() const { return window_ && IsSoftwareRendererName(window_->rendererName()); }

// The choice is remembered: without a backend nothing happens yet, and AttachWindow applies it
// once there is one.
void RenderSystem::SetAutoQuality() {
    autoQuality_ = true;
    ApplyAutoQuality();
}

// Overwrites quality_ as a whole. A software renderer gets its fixed settings without being
// measured; other renderers get a preset from the stored or freshly measured level.
void RenderSystem::ApplyAutoQuality() {
    if (!backend_) return;
    if (softwareRenderer()) {
        autoLevel_ = QualityLevel::Low;
        quality_ = SoftwareQuality();
        Log::Info("Quality: automatic, low (software renderer ", window_->rendererName(), ")");
        return;
    }
    // Measured once per renderer; the result is kept with the player's settings.
    const std::string& name = window_->rendererName();
    // The mask keeps the hash to 30 bits and so never negative, which means it cannot equal the -1
    // that stands for a missing setting.
    const int tag = int(std::hash<std::string>{}(name) & 0x3fffffff);
    int level = PlayerPrefs::GetInt("render.autoQuality", -1);
    // Measures again when no level is stored, when it is out of range, or when it was stored for
    // another renderer.
    if (level < 0 || level > 2 || PlayerPrefs::GetInt("render.autoRenderer", -1) != tag) {
        // For example 0.1 ms gives level 2 (high), 0.5 ms gives 1 (medium), and 1 ms or more gives
        // 0 (low), matching the order of QualityLevel.
        float ms = backend_->MeasureFill();
        // Milliseconds for a 1280x720 full-screen pass: a phone GPU takes about a tenth of one.
        level = ms < 0.25f ? 2 : ms < 1.0f ? 1 : 0;
        PlayerPrefs::SetInt("render.autoQuality", level);
        PlayerPrefs::SetInt("render.autoRenderer", tag);
        Log::Info("Quality: measured ", name, " at ", ms, " ms a full-screen pass");
    }
    // The level is 0 to 2 on both paths here, which the cast and the name table below rely on.
    autoLevel_ = QualityLevel(level);
    quality_ = QualitySettings::Preset(autoLevel_);
    static const char* kNames[] = {"low", "medium", "high"};
    Log::Info("Quality: automatic, ", kNames[level]);
}

// Turning it off also forgets the scale reached, so turning it on again later starts from full
// resolution.
void RenderSystem::SetDynamicResolution(bool on) {
    dynamicResolution_ = on;
    if (!on) dynamicScale_ = 1;
    smoothedMs_ = 0;
    framesSinceScale_ = 0;
}

// Dynamic resolution replaces the preset's renderScale rather than multiplying it.
float RenderSystem::sceneScale() const {
    return dynamicResolution_ ? dynamicScale_ : std::max(0.1f, quality_.renderScale);
}

// The window's own frame cap wins when it is set; the fallback is a lower goal for software
// renderers.
float RenderSystem::targetFrameRate() const {
    if (window_ && window_->frameCap() > 0) return float(window_->frameCap());
    return softwareRenderer() ? 30.0f : 60.0f;
}

// Steers the resolution toward the target frame time. It smooths the measured times, waits at
// least six samples after a change, then takes a limited step, so a single slow frame does not
// make the image jump.
void RenderSystem::UpdateDynamicScale(float ms) {
    if (!dynamicResolution_) return;
    if (ms <= 0 || ms > 1000) return;  // no frame yet, or a load
    // The first sample is taken whole, later ones count a fifth: 20 ms smoothed followed by a 30
    // ms frame gives 22 ms.
    smoothedMs_ = smoothedMs_ <= 0 ? ms : smoothedMs_ * 0.8f + ms * 0.2f;
    if (++framesSinceScale_ < 6) return;
    const float target = 1000.0f / std::max(1.0f, targetFrameRate());
    // At 60 frames a second the target is 16.7 ms. A smoothed 25 ms multiplies the scale by
    // sqrt(16.7 / 25), about 0.82; 50 ms would ask for 0.58 but is held to 0.8. Between 80% and
    // 105% of the target, about 13.3 to 17.5 ms, the scale stays put, which prevents constant
    // small swings.
    float next = dynamicScale_;
    // The cost follows the pixel count, the square of the scale.
    if (smoothedMs_ > target * 1.05f) next *= std::clamp(std::sqrt(target / smoothedMs_), 0.8f, 0.97f);
    else if (smoothedMs_ < target * 0.8f) next *= 1.03f;
    next = std::clamp(next, 0.5f, 1.0f);
    // At a limit the clamped scale does not change and the counter runs on, so the next needed
    // change is not held back by another wait.
    if (std::fabs(next - dynamicScale_) > 1e-4f) {
        dynamicScale_ = next;
        framesSinceScale_ = 0;
    }
}

int RenderSystem::screenWidth() const { return window_ ? window_->width() : headlessWidth_; }
int RenderSystem::screenHeight() const { return window_ ? window_->height() : headlessHeight_; }
// Used only while there is no window. At least 1 in each direction, so that sizes derived from it
// never become zero.
void RenderSystem::SetScreenSize(int w, int h) {
    headlessWidth_ = std::max(1, w);
    headlessHeight_ = std::max(1, h);
}

// Only stores the path; OnGUIEnd writes the file. A second request before then replaces the first.
void RenderSystem::RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }

// The returned id is the handle for RemoveOverlayCallback. Ids count up and are not reused when a
// callback is removed.
int RenderSystem::AddOverlayCallback(std::function<void()> draw) {
    overlayCallbacks_.emplace_back(nextCallbackId_, std::move(draw));
    return nextCallbackId_++;
}
void RenderSystem::RemoveOverlayCallback(int id) {
    std::erase_if(overlayCallbacks_, [&](const auto& e) { return e.first == id; });
}

// registryIndex_ is the renderer's slot in renderers_, or negative when it is not registered. It
// makes a second registration harmless and lets Unregister work without a search.
void RenderSystem::Register(MeshRenderer* r) {
    if (r->registryIndex_ >= 0) return;
    r->registryIndex_ = int(renderers_.size());
    renderers_.push_back(r);
    // Compared with headlessDraws_ in TrackVisibility to tell whether a frame has passed since.
    r->registeredAtDraw_ = headlessDraws_;
    if (r->tracked_) tracked_.push_back(r);
}
// Moves the last renderer into the freed slot instead of shifting the rest: removing B from A B C
// D leaves A D C. The order of renderers_ is therefore not stable.
void RenderSystem::Unregister(MeshRenderer* r) {
    int i = r->registryIndex_;
    if (i < 0 || i >= int(renderers_.size()) || renderers_[size_t(i)] != r) return;
    renderers_[size_t(i)] = renderers_.back();
    renderers_[size_t(i)]->registryIndex_ = i;
    renderers_.pop_back();
    // Must follow the slot update above: when `r` is itself the last entry, that update writes to
    // `r`, and this line has to have the final word.
    r->registryIndex_ = -1;
    if (r->tracked_) EraseValue(tracked_, r);
}

// Marks the renderer for good; Register and Unregister then keep tracked_ in step with renderers_.
// When only visibility is worked out, the answer is filled in at once from the last frame's stored
// views, so the caller need not wait a frame.
void RenderSystem::TrackVisibility(MeshRenderer* r) {
    if (r->tracked_) return;
    r->tracked_ = true;
    if (r->registryIndex_ < 0) return;  // joins the list when enabled
    tracked_.push_back(r);
    // Only a renderer that was there when the last frame was drawn can have been seen in it.
    if (!backend_ && !headlessPlanning_ && r->registeredAtDraw_ < headlessDraws_) r->visible_ = SeenLastFrame(*r);
}
// Ignores a second registration. The linear search is repeated for cameras and occluder sets,
// whose lists also keep their order of registration.
void RenderSystem::Register(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderSystem::Unregister(Light* l) { EraseValue(lights_, l); }
void RenderSystem::Register(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::Unregister(Camera* c) { EraseValue(cameras_, c); }
// By slot, as renderers are: pooled effects come and go by the hundred in a burst of fire.
void RenderSystem::Register(ParticleSystem* p) {
    if (p->registryIndex_ >= 0) return;
    p->registryIndex_ = int(particles_.size());
    particles_.push_back(p);
}
// The same slot exchange as for renderers, so removal takes constant time however many systems are
// live.
void RenderSystem::Unregister(ParticleSystem* p) {
    int i = p->registryIndex_;
    if (i < 0 || i >= int(particles_.size()) || particles_[size_t(i)] != p) return;
    particles_[size_t(i)] = particles_.back();
    particles_[size_t(i)]->registryIndex_ = i;
    particles_.pop_back();
    p->registryIndex_ = -1;
}

void RenderSystem::Register(OccluderSet* o) {
    if (std::find(occluderSets_.begin(), occluderSets_.end(), o) == occluderSets_.end()) occluderSets_.push_back(o);
}
void RenderSystem::Unregister(OccluderSet* o) { EraseValue(occluderSets_, o); }

// All systems are stepped before any collision is delivered. The loop goes by index and reads the
// size each time, so growth of the list does not invalidate it.
void RenderSystem::OnAnimate(float dt) {
    for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->Simulate(dt);
    ParticleSystem::DeliverCollisions();
}

namespace {

// The cameras that draw to the screen, lowest depth first.
std::vector<Camera*> ScreenCameras(const std::vector<Camera*>& cameras) {
    std::vector<Camera*> order;
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled() && c->targetDisplay == 0) order.push_back(c);
    // The stable sort keeps cameras of equal depth in order of registration, so their layering
    // does not flicker between frames.
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return order;
}

// A camera's matrices, viewport and clear, before anything is planned into it; a draw distance
// (metres, 0 none) nearer than the camera's far plane becomes its far plane.
CameraView ViewOf(Camera* c, float drawDistance) {
    CameraView v;
    v.view = c->worldToCameraMatrix();
    v.projection = c->projectionMatrix();
    // The replacement projection needs a positive near plane and a far plane clearly beyond it, so
    // a draw distance within a metre of the near plane is ignored. Because viewProjection is built
    // from the result, OnRender's culling frustum shrinks with it.
    const float n = std::max(0.001f, c->nearClipPlane);
    if (drawDistance > n + 1 && drawDistance < c->farClipPlane)
        v.projection = Matrix4x4::Perspective(Mathf::Clamp(c->fieldOfView, 1.0f, 179.0f), c->aspect(), n, drawDistance);
    v.viewProjection = v.projection * v.view;
    v.position = c->transform()->position();
    v.right = c->transform()->right();
    v.up = c->transform()->up();
    Rect r = c->rect;
    // Both edges are clamped before the size is taken, so a rectangle partly off the screen is
    // trimmed, not shifted: x = -0.25 with width 1 becomes x = 0 with width 0.75.
    float x0 = Mathf::Clamp01(r.x), y0 = Mathf::Clamp01(r.y);
    v.viewport = {x0, y0, Mathf::Clamp01(r.x + r.width) - x0, Mathf::Clamp01(r.y + r.height) - y0};
    v.clear = c->clearFlags;
    v.background = c->backgroundColor;
    return v;
}

// Whether a live particle system on a layer the camera draws has a particle in its frustum.
bool ParticlesInView(ParticleSystem* ps, const Frustum& f, uint32_t cullingMask) {
    // The empty case has to leave here, since the first particle seeds the box below.
    if (ps->particleCount() == 0 || !ps->isActiveAndEnabled()) return false;
    if (!((cullingMask >> (ps->gameObject()->layer & 31)) & 1u)) return false;
    Vector3 lo = ps->particles()[0].position, hi = lo;
    // The box holds particle centres, so it is widened on each side by the largest size a particle
    // reaches between start and end.
    float size = ps->startSize * std::max(1.0f, ps->endSizeFactor);
    for (auto& p : ps->particles()) {
        lo = Vector3::Min(lo, p.position);
        hi = Vector3::Max(hi, p.position);
    }
    return f.Intersects(Bounds::FromMinMax(lo - Vector3::one() * size, hi + Vector3::one() * size));
}

// The sun: the brightest directional light, preferring one that casts shadows.
Light* Sun(const std::vector<Light*>& lights) {
    Light* sun = nullptr;
    for (Light* l : lights) {
        if (!l->isActiveAndEnabled() || l->type != LightType::Directional || l->intensity <= 0) continue;
        // Casting shadows outranks brightness: a light of intensity 0.5 with shadows beats one of
        // 2 without. Between equals the first registered stays, as both comparisons are strict.
        bool better = !sun || (l->shadows != LightShadows::None) > (sun->shadows != LightShadows::None) ||
                      ((l->shadows != LightShadows::None) == (sun->shadows != LightShadows::None) &&
                       l->intensity > sun->intensity);
        if (better) sun = l;
    }
    return sun;
}

// The sun and up to `maxLocal` other lights, those reaching nearest `eye` first.
FrameLights LightsOfFrame(const std::vector<Light*>& all, Light* sun, const Vector3& eye, int maxLocal) {
    // Without a sun the sun fields keep their defaults, and the remaining lights are still
    // gathered.
    FrameLights lights;
    if (sun) {
        lights.sun = true;
        lights.sunDirection = sun->transform()->forward().normalized();
        lights.sunColor = LinearRgb(sun->color) * sun->intensity;
        lights.sunShadows = sun->shadows != LightShadows::None;
        lights.shadowStrength = Mathf::Clamp01(sun->shadowStrength);
    }
    std::vector<Light*> locals;
    for (Light* l : all)
        if (l != sun && l->isActiveAndEnabled() && l->intensity > 0) locals.push_back(l);
    std::sort(locals.begin(), locals.end(), [&](Light* a, Light* b) {
        // The distance from the eye to the edge of the light's reach, negative when the eye is
        // inside it. A light 30 m away with range 10 scores 20; one 2 m away with range 10 scores
        // -8. Further directional lights score -1, ahead of lights that do not reach the eye.
        auto key = [&](Light* l) {
            return l->type == LightType::Directional ? -1.0f
                                                     : (l->transform()->position() - eye).magnitude() - l->range;
        };
        return key(a) < key(b);
    });
    for (Light* l : locals) {
        // `maxLocal` is the only limit on the index into the arrays of FrameLights; OnRender
        // clamps it to 16.
        if (lights.localCount >= maxLocal) break;
        int i = lights.localCount++;
        Vector3 p = l->transform()->position(), d = l->transform()->forward().normalized();
        Vector3 c = LinearRgb(l->color) * l->intensity;
        // The fourth components carry extra data: the range with the position, this kind (0
        // directional, 1 point, 2 otherwise) with the colour, and the cosine of half the spot
        // angle with the direction. A 60 degree cone stores cos 30, about 0.866.
        float kind = l->type == LightType::Directional ? 0.0f : (l->type == LightType::Point ? 1.0f : 2.0f);
        lights.localPosition[i] = {p.x, p.y, p.z, std::max(0.01f, l->range)};
        lights.localColor[i] = {c.x, c.y, c.z, kind};
        lights.localDirection[i] = {d.x, d.y, d.z,
                                    std::cos(Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad)};
    }
    return lights;
}

}  // namespace

// Plans and draws the frame. The scale and planner settings come first, then each camera's lists,
// then lights and shadows, and last the backend, which needs all of them.
void RenderSystem::OnRender() {
    double now = Now();
    frame_ = {};
    // lastFrameTime_ is negative until the first frame, which therefore reports 0 instead of a
    // huge interval.
    frame_.frameMilliseconds = lastFrameTime_ < 0 ? 0 : float((now - lastFrameTime_) * 1000.0);
    lastFrameTime_ = now;

    const std::vector<Camera*> order = ScreenCameras(cameras_);
    // With neither a backend nor headless planning, tests of the camera frustums are enough and
    // the planner is never touched.
    if (!backend_ && !headlessPlanning_) {
        MarkVisibleOnly(order);
        return;
    }
    // Visibility is gathered here over all cameras and copied to visible_ only after the last one,
    // so visible_ holds the previous frame's answer while planning runs.
    for (MeshRenderer* r : renderers_) r->visibleNow_ = false;
    planner_.detailDistance = quality_.detailDistance;
    planner_.tileSize = quality_.tileSize;
    planner_.Update(renderers_);
    planner_.BeginFrame();

    std::vector<CameraView> views;
    views.reserve(order.size());
    // Has to run before sceneScale is read below, so that this frame already uses the adjusted
    // scale.
    if (window_) UpdateDynamicScale(window_->busyMilliseconds());
    // A copy, so the scale in force reaches the backend without overwriting the renderScale that
    // was set.
    QualitySettings quality = quality_;
    quality.renderScale = sceneScale();
    // A pixel of the 3D image, in metres per metre of distance: smaller moving things are not drawn.
    const float scale = (window_ ? window_->renderScale() : 1.0f) * std::max(0.1f, quality.renderScale);
    const float pixelRows = std::max(1.0f, float(screenHeight()) * scale);
    // The camera of lowest depth is the reference for this eye position, the lights and the
    // shadows; the other cameras share its choices.
    if (!order.empty()) planner_.eye = order[0]->transform()->position();
    planner_.skinDetailScale = std::max(0.0f, quality.characterDetail);
    planner_.skinFarDistance = std::max(0.0f, quality.characterFarDistance);
    for (Camera* c : order) {
        CameraView& v = views.emplace_back(ViewOf(c, quality.drawDistance));
        Frustum f = Frustum::FromMatrix(v.viewProjection);
        // The height of one pixel per metre of distance, times detailPixels. With a 60 degree
        // view, 1080 rows and detailPixels 1 it is 1.155 / 1080, about 0.00107, so at 100 m the
        // limit is roughly 0.11 m.
        float perMetre = 2 * std::tan(Mathf::Clamp(c->fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f) /
                         (pixelRows * std::max(0.01f, c->rect.height)) * std::max(0.0f, quality.detailPixels);
        // All cameras share one occlusion buffer, so the result must be used by Plan before the
        // next camera draws its own occluders.
        const OcclusionBuffer* occlusion = DrawOccluders(v, f, *c);
        if (c == order.front()) occludersDrawn_ = occlusion ? occlusion->occluderCount() : 0;
        planner_.Plan(renderers_, f, v.position, c->cullingMask, false, true, v.opaque, &v.transparent, 0, perMetre,
                      occlusion);
        for (ParticleSystem* ps : particles_)
            if (ParticlesInView(ps, f, c->cullingMask)) v.particles.push_back(ps);
    }
    for (MeshRenderer* r : renderers_) {
        r->visible_ = r->visibleNow_;
        frame_.visibleRenderers += r->visible_ ? 1 : 0;
    }
    frame_.renderers = int(renderers_.size());
    frame_.staticBatches = planner_.chunkCount();
    // Counts the particles of every registered system, in view or not.
    for (ParticleSystem* ps : particles_) frame_.particles += ps->particleCount();

    Light* sun = Sun(lights_);
    const Vector3 eye = views.empty() ? Vector3{} : views[0].position;
    const FrameLights lights = LightsOfFrame(lights_, sun, eye, std::clamp(quality_.maxLocalLights, 0, 16));

    ShadowView shadow;
    // When a condition fails, `shadow` is passed on as constructed, with no cascades planned.
    if (sun && lights.sunShadows && quality_.shadows && !order.empty()) PlanShadow(*order[0], lights, shadow);
    if (backend_) {
        backend_->RenderScene(views, shadow, lights, planner_, quality, frame_);
        // Tells OnGUIEnd that there is an image for the overlay to go on and for a screenshot to
        // read.
        frameRendered_ = true;
    } else {
        // Headless: the draws the plan would issue.
        for (auto& v : views) {
            // A camera that clears to sky or colour is counted as one draw more.
            bool sky = v.clear == CameraClearFlags::Skybox || v.clear == CameraClearFlags::SolidColor;
            frame_.drawCalls += int(v.opaque.size() + v.transparent.size() + v.particles.size()) + (sky ? 1 : 0);
        }
        for (int i = 0; i < shadow.cascadeCount; ++i) {
            const int n = int(shadow.casters[i].size());
            frame_.drawCalls += n;
            frame_.shadowDrawCalls += n;
            frame_.cascadeDrawCalls[i] = n;
        }
        frame_.shadowCascades = shadow.cascadeCount;
    }
}

// The cascades fitted to the camera's view and each one's casters: what its light frustum holds,
// moving things only where their shadow can land in its slice.
void RenderSystem::PlanShadow(const Camera& cam, const FrameLights& lights, ShadowView& shadow) {
    // Fits the cascades to one camera, then runs the planner once per cascade with that cascade's
    // light frustum. casterSlice carries the extra limits to the planner, so it has to be filled
    // before each Plan call.
    ShadowEye eye;
    eye.position = cam.transform()->position();
    eye.rotation = cam.transform()->rotation();
    eye.fieldOfView = cam.fieldOfView;
    eye.aspect = cam.aspect();
    eye.nearClip = cam.nearClipPlane;
    eye.farClip = cam.farClipPlane;
    shadow.cascadeCount = FitShadowCascades(eye, lights.sunDirection, quality_, shadow.cascades);
    shadow.enabled = shadow.cascadeCount > 0;
    shadow.eye = eye.position;
    shadow.forward = cam.transform()->forward();
    // How far a shadow runs from its caster, per metre of the caster's height (a low sun's run long).
    const float rise = std::max(0.25f, std::fabs(lights.sunDirection.normalized().y));
    planner_.casterSlice.on = true;
    planner_.casterSlice.forward = shadow.forward;
    planner_.casterSlice.reach = std::sqrt(1 - rise * rise) / rise;
    for (int i = 0; i < shadow.cascadeCount; ++i) {
        const ShadowCascade& c = shadow.cascades[i];
        planner_.casterSlice.nearDepth = c.nearDepth;
        planner_.casterSlice.farDepth = c.farDepth;
        // A caster narrower than a texel or so of this map leaves no shadow worth its draw.
        planner_.Plan(renderers_, Frustum::FromMatrix(c.viewProjection), c.center, cam.cullingMask, true, false,
                      shadow.casters[i], nullptr, c.texel * 1.5f, 0);
    }
    // The planner is reused for the cameras of the next frame, which must not be limited to a
    // shadow slice.
    planner_.casterSlice.on = false;
}

// The occluders near enough to hide much, drawn into the view's coarse depth image; null with none.
const OcclusionBuffer* RenderSystem::DrawOccluders(const CameraView& v, const Frustum& f, const Camera& c) {
    // The buffer is created on first use and kept. The returned pointer stays owned by occlusion_,
    // and its contents last until the next call.
    if (occluderSets_.empty()) return nullptr;
    if (!occlusion_) occlusion_ = std::make_unique<OcclusionBuffer>();
    occlusion_->Begin(v.viewProjection, std::max(0.01f, c.nearClipPlane));
    // Far boxes cover few pixels of the coarse image and hide little.
    const float reach = 250.0f;
    // The distance is measured to a box's centre, so a large box centred beyond the reach is left
    // out even if its near side is closer.
    for (OccluderSet* set : occluderSets_) {
        if (!set->isActiveAndEnabled()) continue;
        for (const Bounds& b : set->boxes)
            if ((b.center - v.position).sqrMagnitude() < reach * reach && f.Intersects(b)) occlusion_->Add(b);
    }
    occlusion_->Finish();
    return occlusion_->occluderCount() > 0 ? occlusion_.get() : nullptr;
}

// Nothing is drawn headless: only what each camera sees, for the renderers asked about.
void RenderSystem::MarkVisibleOnly(const std::vector<Camera*>& order) {
    // Advanced before anything registers after this frame: a renderer added now is stamped with
    // the current count and does not pass for seen until a further frame has raised it.
    ++headlessDraws_;
    // The views are kept after the frame so that TrackVisibility can still answer for a renderer
    // it is asked about later.
    lastViews_.clear();
    for (Camera* c : order)
        lastViews_.push_back({Frustum::FromMatrix(c->projectionMatrix() * c->worldToCameraMatrix()), c->cullingMask});
    // Only tracked renderers are tested, so visibleRenderers counts just those here, while the
    // total below covers all.
    for (MeshRenderer* r : tracked_) {
        r->visible_ = SeenLastFrame(*r);
        frame_.visibleRenderers += r->visible_ ? 1 : 0;
    }
    frame_.renderers = int(renderers_.size());
    for (ParticleSystem* ps : particles_) frame_.particles += ps->particleCount();
}

// Tests the renderer's present bounds against the stored views. One without a mesh or materials
// has nothing to draw and counts as unseen; the mask on the layer keeps the shift within 32 bits.
bool RenderSystem::SeenLastFrame(const MeshRenderer& r) const {
    if (!r.mesh || r.materials.empty()) return false;
    for (const SeenView& v : lastViews_)
        if (((v.cullingMask >> (r.gameObject()->layer & 31)) & 1u) && v.frustum.Intersects(r.bounds())) return true;
    return false;
}

// Shows stats_, the last published frame, because frame_ is still being counted when this runs. It
// only queues quads and text; OnGUIEnd draws them.
void RenderSystem::DrawDebugOverlay() {
    char lines[4][160];
    float ms = stats_.frameMilliseconds;
    // The first frame has a time of 0 and shows 0 FPS instead of dividing by it. snprintf cuts a
    // line that would overrun its buffer.
    std::snprintf(lines[0], sizeof lines[0], "FPS %.0f   frame %.2f ms", ms > 0 ? 1000.0f / ms : 0.0f, ms);
    std::snprintf(lines[1], sizeof lines[1], "Draw calls %d (shadow %d in %d maps)   Triangles %d", stats_.drawCalls,
                  stats_.shadowDrawCalls, stats_.shadowCascades, stats_.triangles);
    std::snprintf(lines[2], sizeof lines[2], "Objects %zu   Renderers %d (visible %d)   Batches %d",
                  Engine::Get().objectCount(), stats_.renderers, stats_.visibleRenderers, stats_.staticBatches);
    std::snprintf(lines[3], sizeof lines[3], "Bodies %d   Particles %d", bodyCounter_ ? bodyCounter_() : 0,
                  stats_.particles);
    const float scale = 2, lineH = 11 * scale, pad = 8;
    float w = 0;
    for (auto& l : lines) w = std::max(w, Renderer2D::TextWidth(l, scale));
    // Queued ahead of the text so that the panel lies behind it, and as wide as the longest line
    // plus padding.
    overlay_.DrawQuad({pad, pad, w + 2 * pad, 4 * lineH + pad}, {0, 0, 0, 0.55f});
    for (int i = 0; i < 4; ++i)
        overlay_.DrawText(2 * pad, pad + pad * 0.75f + i * lineH, lines[i], {0.85f, 1.0f, 0.85f, 1}, scale);
}

void RenderSystem::WriteScreenshot() {
    std::string path = std::move(screenshotPath_);
    // The request is cleared before any early return, so a failed screenshot is reported once and
    // not tried again each frame. A moved-from string need not be empty, hence the explicit clear.
    screenshotPath_.clear();
    if (!backend_ || !frameRendered_) {
        Log::Error("Screenshot ", path, " not written: there is no window or offscreen context");
        return;
    }
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!backend_->ReadPixels(px, w, h)) {
        Log::Error("Screenshot ", path, " not written: the frame could not be read back");
        return;
    }
    // GL rows run bottom-up; PNG rows top-down.
    std::vector<uint8_t> flipped(px.size());
    size_t row = size_t(w) * 4;
    // Output row 0 takes the last row read: with h = 3 the sources are rows 2, 1, 0. A row is 4
    // bytes per pixel without padding.
    for (int y = 0; y < h; ++y) std::copy_n(&px[size_t(h - 1 - y) * row], row, &flipped[size_t(y) * row]);
    // Whatever alpha blending left in the frame would make parts of the PNG see-through, so every
    // fourth byte is set to opaque.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), int(row))) {
        Log::Error("Screenshot ", path, " not written: the file could not be created");
        return;
    }
    // Set only after a successful write, so it always names the last file that was written.
    lastScreenshot_ = path;
    Log::Info("Screenshot written: ", path, " (", w, "x", h, ")");
}

// The debug panel is queued first so that it is drawn with the rest of the overlay. The screenshot
// comes after the overlay and callbacks and so includes them, and stats_ is copied last to take in
// the draws counted here.
void RenderSystem::OnGUIEnd() {
    if (debugOverlay_) DrawDebugOverlay();
    if (backend_ && frameRendered_) {
        backend_->DrawOverlay(overlay_, frame_);
        for (size_t i = 0; i < overlayCallbacks_.size(); ++i) {
            // Repeated for each callback, as the one before may have left another framebuffer
            // bound.
            backend_->BindWindowTarget();
            overlayCallbacks_[i].second();
        }
    } else {
        // Nothing is drawn on this path, but each overlay batch still counts as a draw.
        frame_.drawCalls += int(overlay_.batches().size());
    }
    if (!screenshotPath_.empty()) WriteScreenshot();
    stats_ = frame_;
}

// Without the clear, overlay items would pile up from frame to frame. Resetting the flag keeps
// OnGUIEnd from drawing or reading back a frame for which OnRender has not run.
void RenderSystem::OnFrameEnd() {
    overlay_.Clear();
    frameRendered_ = false;
}

}  // namespace nh
