#pragma once
// The OpenGL side of the render system; included only by the render module's own sources.
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/BatchPlanner.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/PostProcess.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/Renderer2D.hpp"
#include "engine/render/ShadowCascades.hpp"

namespace nh {

// A colour's gamma-encoded channels as linear light, as the shaders work in.
inline Vector3 LinearRgb(const Color& c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

class ParticleSystem;
class SkinnedMeshRenderer;
class Window;

struct FrameLights {
    bool sun = false;
    Vector3 sunDirection{0, -1, 0};  // the way the light travels
    Vector3 sunColor{};              // linear, times intensity
    bool sunShadows = false;
    float shadowStrength = 0.85f;
    int localCount = 0;
    Vector4 localPosition[16];  // xyz, range
    Vector4 localColor[16];     // linear rgb, 1 point / 2 spot / 0 directional
    Vector4 localDirection[16]; // xyz, cosine of the outer half-angle
};

struct CameraView {
    Matrix4x4 view, projection, viewProjection;
    Vector3 position, right, up;
    Rect viewport;  // normalised
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background;
    std::vector<DrawItem> opaque, transparent;
    std::vector<ParticleSystem*> particles;
};

// The sun's shadow: cascades sliced along the first camera's view, each with its own casters.
struct ShadowView {
    bool enabled = false;
    int cascadeCount = 0;
    ShadowCascade cascades[kMaxShadowCascades];
    std::vector<DrawItem> casters[kMaxShadowCascades];
    Vector3 eye, forward;  // the view the slices' depths run along
};

class GLBackend {
public:
    explicit GLBackend(Window& window);
    ~GLBackend();
    GLBackend(const GLBackend&) = delete;
    GLBackend& operator=(const GLBackend&) = delete;
    bool ok() const { return ok_; }

    // Shadow map, every camera, then the scaled result onto the window's framebuffer.
    void RenderScene(std::vector<CameraView>& cameras, const ShadowView& shadow, const FrameLights& lights,
                     BatchPlanner& planner, const QualitySettings& quality, RenderStats& stats);
    void DrawOverlay(const Renderer2D& overlay, RenderStats& stats);
    // Milliseconds the GPU takes to shade one 1280x720 full-screen pass (a quick fill test).
    float MeasureFill();
    // Binds the shown framebuffer with a full-window viewport.
    void BindWindowTarget();
    // The shown framebuffer's pixels, bottom row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

public:
    // Meshes and textures uploaded and not yet released.
    size_t objectCount() const { return meshes_.size() + textures_.size(); }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        unsigned skinVbo = 0;  // bone indices and weights, for skinned meshes
        uint32_t version = 0;
        size_t instanceBase = size_t(-1);  // where the VAO's instance arrays point now
    };
    struct GpuTexture {
        unsigned id = 0;
        uint32_t version = 0;
    };
    // What a lit program last had set, so a draw sends only what differs.
    struct DrawUniforms {
        bool valid = false;
        Vector3 emission;
        Vector4 uvST;
        bool unlit = false;
        const Material* material = nullptr;  // the one whose smoothness and night light are set
    };
    struct Program {
        unsigned id = 0;
        std::unordered_map<std::string, int> uniforms;
        int U(const char* name);
        uint64_t frameSerial = 0;  // the view whose uniforms it holds
        DrawUniforms draw;
    };
    bool Build(Program& p, const std::string& vs, const char* fs, const char* name, const std::string& defines = "");
    // The lit program for a surface at this frame's quality, built on first use (null if it
    // does not build). Software renderers run every branch of a shader, so each surface kind
    // and shadow mode gets its own, holding only its code.
    Program* LitProgram(SurfaceKind surface, bool skinned = false);
    // The shadow pass's program for skinned meshes, built on first use.
    Program* DepthSkinnedProgram();
    void SendPalette(Program& p, const SkinnedMeshRenderer& skin, const Mesh& mesh);
    void SendFrameUniforms(Program& p);
    GpuMesh* Upload(const Mesh& mesh);
    void UploadSkin(const Mesh& mesh, GpuMesh& g);
    unsigned TextureId(const Texture* tex);
    void EnsureTargets(int w, int h, int samples, int shadowSize, int shadowLayers, bool sceneTargets);
    void DrawItems(const std::vector<DrawItem>& items, BatchPlanner& planner, bool shadowPass, RenderStats& stats);
    void DrawSky(const CameraView& cam, const FrameLights& lights, RenderStats& stats);
    void DrawParticles(const CameraView& cam, RenderStats& stats);
    // The view the lit pass draws next; each lit program is sent it on its first draw.
    void SetFrameUniforms(const CameraView& cam, const ShadowView& shadow, const FrameLights& lights,
                          const QualitySettings& q);
    void ReleaseQueued();
    static void OnMeshDestroyed(uint64_t uid);
    static void OnTextureDestroyed(uint64_t uid);

    Window& window_;
    bool ok_ = false;
    Program depth_, sky_, particle_, overlay_;
    Program depthSkinned_;
    bool depthSkinnedTried_ = false;
    uint64_t paletteFrame_ = 0;  // bumped per frame drawn: skin palettes are worked out once a frame
    Matrix4x4 shadowViewProj_;
    std::unordered_map<int, Program> lit_;  // by LitKey
    Program* boundLit_ = nullptr;
    struct FrameView {
        const CameraView* cam = nullptr;
        const ShadowView* shadow = nullptr;
        const FrameLights* lights = nullptr;
        const QualitySettings* quality = nullptr;
    } view_;
    uint64_t frameSerial_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::vector<uint64_t> deadMeshes_, deadTextures_;
    unsigned whiteTexture_ = 0;
    std::shared_ptr<Texture> softDisc_;
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned emptyVao_ = 0;
    unsigned particleVao_ = 0, particleQuadVbo_ = 0, particleInstanceVbo_ = 0;
    unsigned overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
    size_t overlayQuadCapacity_ = 0;
    // Offscreen targets: the scene (maybe multisampled), its resolve, the shadow maps (one
    // layer of an array texture per cascade, each layer its own framebuffer).
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    unsigned shadowFbo_[kMaxShadowCascades] = {}, shadowTex_ = 0;
    int sceneW_ = 0, sceneH_ = 0, sceneSamples_ = -1, shadowSize_ = 0, shadowLayers_ = 0, maxSamples_ = 0;
    // Texture units and face culling as the lit pass last left them.
    struct DrawState {
        bool valid = false;
        bool doubleSided = false;
        unsigned texture = 0, emissionMap = 0;
    } drawState_;
    unsigned boundVao_ = 0, arrayBuffer_ = 0;
    int directResolve_ = -1;  // whether the window takes the multisample resolve; -1 not tried
    bool canInvalidate_ = false;
    PostProcess post_;
    bool hdrFrame_ = false;  // this frame draws linear light into the post passes' target
    double frameTime_ = 0;   // seconds of frames drawn, for animated surfaces
    static GLBackend* current_;
};

}  // namespace nh
