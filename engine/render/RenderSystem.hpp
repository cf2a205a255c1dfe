#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/render/BatchPlanner.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/Renderer2D.hpp"

namespace nh {

class Camera;
class GLBackend;
class Light;
class MeshRenderer;
class OccluderSet;
class OcclusionBuffer;
struct CameraView;
struct FrameLights;
struct ShadowView;
class ParticleSystem;
class Window;

// Draws the scene every frame: visibility from every enabled camera (also with
// no window, so MeshRenderer::isVisible works headless), particle simulation,
// the shadow map, cameras in depth order, then the 2D overlay and screenshots.
//
// The app:  Window::Create(...); rs.AttachWindow(window.get());
//           per SDL event: window->HandleEvent(&event); then Engine::Step; then window->Present().
class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;
    // Last in every phase, so other systems' overlay submissions come first.
    int Order() const override { return 1000; }

    // Draws into `window` from now on (null: headless again, GPU resources released).
    void AttachWindow(Window* window);
    Window* window() const { return window_; }
    bool hasGpu() const { return backend_ != nullptr; }

    // Display size in pixels (the window's, or the headless size).
    int screenWidth() const;
    int screenHeight() const;
    // Headless display size, pixels.
    void SetScreenSize(int width, int height);

    // Writes this frame (scene and overlay) as a PNG once the frame is drawn. Logs failures.
    void RequestScreenshot(std::string path);
    bool screenshotPending() const { return !screenshotPath_.empty(); }
    // Path of the last PNG written, empty if none.
    const std::string& lastScreenshot() const { return lastScreenshot_; }

    // A fixed preset; ends automatic quality.
    void SetQuality(QualityLevel level) {
        quality_ = QualitySettings::Preset(level);
        autoQuality_ = false;
    }
    void SetQuality(const QualitySettings& q) {
        quality_ = q;
        autoQuality_ = false;
    }
    // Automatic quality: the preset this renderer carries, measured on its first run and kept in
    // the progress store (measured again when the renderer changes); a software renderer gets
    // SoftwareQuality. Applied now and whenever a window is attached.
    void SetAutoQuality();
    bool autoQuality() const { return autoQuality_; }
    // The preset automatic quality picked (High while headless).
    QualityLevel autoLevel() const { return autoLevel_; }
    // Whether the window's GL renderer draws on the CPU (llvmpipe, softpipe, SwiftShader).
    bool softwareRenderer() const;
    static bool IsSoftwareRendererName(const std::string& glRenderer);

    // Dynamic resolution: the 3D image's scale moves between 0.5 and 1 to hold targetFrameRate
    // (the window's frame cap, else 30 on a software renderer, else 60); the 2D overlay and
    // the GUI stay at the window's own resolution. It takes the place of the preset's own scale,
    // so the floor is half the window whatever the preset starts from.
    void SetDynamicResolution(bool on);
    bool dynamicResolution() const { return dynamicResolution_; }
    float dynamicScale() const { return dynamicScale_; }
    // The 3D image's size as a fraction of the window's (times the window's own scale): the
    // dynamic scale while that is on, else the preset's.
    float sceneScale() const;
    float targetFrameRate() const;
    // Feeds one frame's busy time (milliseconds) to the scale; the render loop calls it itself.
    void UpdateDynamicScale(float busyMs);
    const QualitySettings& quality() const { return quality_; }

    void ToggleDebugOverlay() { debugOverlay_ = !debugOverlay_; }
    void SetDebugOverlay(bool on) { debugOverlay_ = on; }
    bool debugOverlay() const { return debugOverlay_; }
    // Reports the physics body count for the debug overlay.
    void SetBodyCounter(std::function<int()> counter) { bodyCounter_ = std::move(counter); }

    // Counts of the last finished frame.
    const RenderStats& stats() const { return stats_; }
    // Meshes and textures held on the GPU; 0 headless.
    int gpuObjectCount() const;
    // Screen-space quads for this frame, drawn after the 3D scene.
    Renderer2D& overlay() { return overlay_; }
    // Called each frame after the 2D overlay is drawn, with the shown framebuffer bound (ImGui goes here).
    int AddOverlayCallback(std::function<void()> draw);
    void RemoveOverlayCallback(int id);

    BatchPlanner& planner() { return planner_; }
    // Headless frames only work out what each camera sees (isVisible); with this on they also
    // plan the draws a GPU would be sent, counted in stats() (tests of the batching).
    void SetHeadlessPlanning(bool on) { headlessPlanning_ = on; }

    // Keeps r's isVisible current: headless frames test only such renderers (a city has tens of
    // thousands and almost none is ever asked). Answers at once for the last frame drawn.
    void TrackVisibility(MeshRenderer* r);

    void Register(MeshRenderer* r);
    void Unregister(MeshRenderer* r);
    void Register(Light* l);
    void Unregister(Light* l);
    void Register(Camera* c);
    void Unregister(Camera* c);
    void Register(ParticleSystem* p);
    void Unregister(ParticleSystem* p);
    void Register(OccluderSet* o);
    void Unregister(OccluderSet* o);
    // Occluders drawn into the last frame's first view (0 with none, or headless).
    int occludersDrawn() const { return occludersDrawn_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }

    void OnAnimate(float dt) override;
    void OnRender() override;
    void OnGUIEnd() override;
    void OnFrameEnd() override;

private:
    void DrawDebugOverlay();
    const OcclusionBuffer* DrawOccluders(const CameraView& v, const Frustum& f, const Camera& c);
    void MarkVisibleOnly(const std::vector<Camera*>& order);
    void PlanShadow(const Camera& cam, const FrameLights& lights, ShadowView& shadow);
    bool SeenLastFrame(const MeshRenderer& r) const;
    void WriteScreenshot();

    Window* window_ = nullptr;
    std::unique_ptr<GLBackend> backend_;
    BatchPlanner planner_;
    Renderer2D overlay_;
    QualitySettings quality_ = QualitySettings::Preset(QualityLevel::High);
    RenderStats stats_, frame_;
    int headlessWidth_ = 1280, headlessHeight_ = 720;
    bool debugOverlay_ = false;
    bool headlessPlanning_ = false;
    bool autoQuality_ = false;
    QualityLevel autoLevel_ = QualityLevel::High;
    bool dynamicResolution_ = false;
    float dynamicScale_ = 1, smoothedMs_ = 0;
    int framesSinceScale_ = 0;
    void ApplyAutoQuality();
    bool frameRendered_ = false;
    std::function<int()> bodyCounter_;
    std::vector<std::pair<int, std::function<void()>>> overlayCallbacks_;
    int nextCallbackId_ = 1;
    std::string screenshotPath_, lastScreenshot_;
    double lastFrameTime_ = -1;

    std::vector<MeshRenderer*> renderers_;
    // Enabled renderers whose visibility was asked for, and the last headless frame's views.
    std::vector<MeshRenderer*> tracked_;
    struct SeenView {
        Frustum frustum;
        uint32_t cullingMask;
    };
    std::vector<SeenView> lastViews_;
    uint64_t headlessDraws_ = 0;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
    std::vector<ParticleSystem*> particles_;
    std::vector<OccluderSet*> occluderSets_;
    std::unique_ptr<OcclusionBuffer> occlusion_;
    int occludersDrawn_ = 0;
};

}  // namespace nh
