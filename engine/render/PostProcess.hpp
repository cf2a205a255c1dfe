#pragma once
// The HDR half of the GL backend: a float scene target, then ambient occlusion, bloom and
// the filmic tone curve onto the shown framebuffer. Included only by the render module.
#include <string>

#include "engine/math/Matrix4x4.hpp"
#include "engine/render/RenderQuality.hpp"

namespace nh {

class PostProcess {
public:
    PostProcess() = default;
    ~PostProcess();
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;

    // Builds the passes' shaders; `header` is the GLSL version line, `colorFns` the shared
    // tone-curve functions. False (and logged) when they do not build.
    bool Init(const char* header, const char* colorFns);
    bool ok() const { return ok_; }

    // The float scene framebuffer, `samples` multisampled, sized w x h; 0 when the driver
    // cannot render to float colour (the caller then draws tone-mapped as before).
    unsigned SceneTarget(int w, int h, int samples);

    // Resolves the scene and draws it through AO, bloom and the tone curve into `dstFbo`
    // (dw x dh pixels). `projection` is the main camera's, for rebuilding depth.
    void Finish(unsigned dstFbo, int dw, int dh, const Matrix4x4& projection, const QualitySettings& q,
                RenderStats& stats);

private:
    struct Pass {
        unsigned id = 0;
        int U(const char* name) const;
    };
    bool BuildPass(Pass& p, const std::string& fs, const char* name);
    void Release();
    void Draw(const Pass& p, RenderStats& stats);

    bool ok_ = false;
    bool unsupported_ = false;
    std::string header_, colorFns_;
    Pass prefilter_, down_, up_, ao_, composite_;
    unsigned vao_ = 0;
    int w_ = 0, h_ = 0, samples_ = -1;
    // Multisampled scene, its resolve (colour and depth textures), the AO and bloom levels.
    unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    unsigned resolveFbo_ = 0, colorTex_ = 0, depthTex_ = 0;
    unsigned aoFbo_ = 0, aoTex_ = 0;
    static constexpr int kLevels = 3;
    unsigned bloomFbo_[kLevels] = {}, bloomTex_[kLevels] = {};
    int bloomW_[kLevels] = {}, bloomH_[kLevels] = {};
};

}  // namespace nh
