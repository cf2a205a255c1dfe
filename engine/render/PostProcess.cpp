/*
 * Draws the scene into an offscreen half-float target and turns it into the shown image with a
 * chain of full-screen triangles. Init compiles the programs once; SceneTarget then hands out the
 * framebuffer to draw into, rebuilding the textures when the size or sample count changes; Finish,
 * called after the scene is drawn, resolves multisampling, computes occlusion from depth, builds
 * the bloom levels and composites them into the destination. The passes hand results on through
 * the member textures, so their order in Finish matters. The GL context that made these objects
 * must be current for each of those steps and for destruction.
 */
#include "engine/render/GLShader.hpp"
#include "engine/render/PostProcess.hpp"

#include <epoxy/gl.h>

#include "engine/render/GLCount.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/render/RenderSettings.hpp"

namespace nh {

namespace {

// One triangle over the whole target; vUv runs 0..1 over the screen.
const char* kFullscreenVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Bright parts only, with a soft knee so the threshold leaves no edge; 4 bilinear taps
// average 16 texels on the way down to half size.
const char* kPrefilterFs = R"(
in vec2 vUv;
uniform sampler2D uSrc;
uniform vec2 uTexel;
uniform float uExposure;
uniform float uThreshold;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = vec3(0.0);
    c += texture(uSrc, vUv + uTexel * vec2(-1.0, -1.0)).rgb;
    c += texture(uSrc, vUv + uTexel * vec2(1.0, -1.0)).rgb;
    c += texture(uSrc, vUv + uTexel * vec2(-1.0, 1.0)).rgb;
    c += texture(uSrc, vUv + uTexel * vec2(1.0, 1.0)).rgb;
    c = min(c * 0.25 * uExposure, vec3(32.0));
    float b = max(c.r, max(c.g, c.b));
    float knee = uThreshold * 0.5;
    float soft = clamp(b - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-4);
    float w = max(soft, b - uThreshold) / max(b, 1e-4);
    fragColor = vec4(c * w, 1.0);
}
)";

// Halves one bloom level into the next. The centre tap weighs 4 and the four corner taps 1 each, 8
// in all, so dividing by 8 keeps the brightness. uTexel is one texel of the larger source, not of
// the target.
const char* kDownFs = R"(
in vec2 vUv;
uniform sampler2D uSrc;
uniform vec2 uTexel;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uSrc, vUv).rgb * 4.0;
    c += texture(uSrc, vUv + uTexel * vec2(-1.0, -1.0)).rgb;
    c += texture(uSrc, vUv + uTexel * vec2(1.0, -1.0)).rgb;
    c += texture(uSrc, vUv + uTexel * vec2(-1.0, 1.0)).rgb;
    c += texture(uSrc, vUv + uTexel * vec2(1.0, 1.0)).rgb;
    fragColor = vec4(c / 8.0, 1.0);
}
)";

// A tent filter, added onto the next larger level by blending.
const char* kUpFs = R"(
in vec2 vUv;
uniform sampler2D uSrc;
uniform vec2 uTexel;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uSrc, vUv).rgb * 4.0;
    c += texture(uSrc, vUv + vec2(uTexel.x, 0.0)).rgb * 2.0;
    c += texture(uSrc, vUv - vec2(uTexel.x, 0.0)).rgb * 2.0;
    c += texture(uSrc, vUv + vec2(0.0, uTexel.y)).rgb * 2.0;
    c += texture(uSrc, vUv - vec2(0.0, uTexel.y)).rgb * 2.0;
    c += texture(uSrc, vUv + uTexel).rgb;
    c += texture(uSrc, vUv - uTexel).rgb;
    c += texture(uSrc, vUv + vec2(uTexel.x, -uTexel.y)).rgb;
    c += texture(uSrc, vUv + vec2(-uTexel.x, uTexel.y)).rgb;
    fragColor = vec4(c / 16.0, 1.0);
}
)";

// Depth-only ambient occlusion at half size: eight taps on a spiral round each pixel, in view
// space rebuilt from the depth buffer, fading with range so far geometry is left alone.
const char* kAoFs = R"(
in vec2 vUv;
uniform sampler2D uDepth;
uniform vec4 uProj;  // x, y focal lengths; z, w the depth terms A, B
uniform float uRadius;
layout(location = 0) out vec4 fragColor;
vec3 ViewPos(vec2 uv) {
    float d = texture(uDepth, uv).r * 2.0 - 1.0;
    float z = uProj.w / max(d - uProj.z, 1e-6);
    return vec3((uv * 2.0 - 1.0) * z / uProj.xy, z);
}
void main() {
    float d = texture(uDepth, vUv).r;
    if (d >= 1.0) { fragColor = vec4(1.0); return; }
    vec3 p = ViewPos(vUv);
    vec3 n = normalize(cross(dFdx(p), dFdy(p)));
    float ang = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    float occ = 0.0;
    float r = uRadius * uProj.y / p.z * 0.5;  // the radius in uv units
    for (int i = 0; i < 8; ++i) {
        float t = (float(i) + 0.5) / 8.0;
        float a = ang + float(i) * 2.3999632;
        vec2 uv = vUv + vec2(cos(a), sin(a)) * r * t;
        vec3 q = ViewPos(uv);
        vec3 dv = q - p;
        float l = length(dv);
        float h = max(dot(n, dv / max(l, 1e-4)) - 0.1, 0.0);
        occ += h * clamp(1.0 - l / (uRadius * 2.0), 0.0, 1.0);
    }
    float ao = 1.0 - occ / 8.0 * 1.4;
    ao = mix(ao, 1.0, clamp((p.z - 60.0) / 60.0, 0.0, 1.0));
    fragColor = vec4(vec3(clamp(ao, 0.0, 1.0)), 1.0);
}
)";

// Occlusion is blurred with weights 0.4 + 4 * 0.15 = 1, so an unoccluded pixel keeps its
// brightness, and it darkens the scene before bloom is added. Bloom comes in after the exposure
// multiply because the prefilter has already applied exposure to it. The vignette reaches dot(q,
// q) = 0.5 in the corners, a factor of 1 - 0.5 * 0.35 = 0.825. ToDisplay comes from the colour
// functions BuildPass puts in front.
const char* kCompositeFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform sampler2D uAo;
uniform int uUseBloom;
uniform int uUseAo;
uniform vec2 uAoTexel;
uniform float uExposure;
uniform float uBloomIntensity;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    if (uUseAo != 0) {
        float ao = texture(uAo, vUv).r * 0.4;
        ao += texture(uAo, vUv + vec2(uAoTexel.x, 0.0)).r * 0.15;
        ao += texture(uAo, vUv - vec2(uAoTexel.x, 0.0)).r * 0.15;
        ao += texture(uAo, vUv + vec2(0.0, uAoTexel.y)).r * 0.15;
        ao += texture(uAo, vUv - vec2(0.0, uAoTexel.y)).r * 0.15;
        c *= ao;
    }
    c *= uExposure;
    if (uUseBloom != 0) c += texture(uBloom, vUv).rgb * uBloomIntensity;
    // A broken pixel (NaN or infinite light) shows as black rather than spreading.
    if (any(isnan(c)) || any(isinf(c))) c = vec3(0.0);
    vec2 q = vUv - 0.5;
    c *= 1.0 - dot(q, q) * 0.35;
    vec3 outc = ToDisplay(c, 1.0);
    // Dither against banding in dark gradients.
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    fragColor = vec4(outc + (n - 0.5) / 255.0, 1.0);
}
)";

// Creates the texture on first use and otherwise gives the existing name new storage. It is left
// bound to the active texture unit.
void MakeTexture(unsigned& tex, GLint internal, GLenum format, GLenum type, int w, int h, GLint filter) {
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The null pointer only reserves storage: the contents are undefined until a pass has drawn or
    // blitted into the texture.
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    // There is only level 0, and GL's default minifying filter expects mipmaps, which would leave
    // the texture incomplete and unreadable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // The blur taps reach past the border; with GL's default repeat wrapping, light from one
    // screen edge would show up at the opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Leaves `fbo` bound as the framebuffer, whatever the answer.
bool Complete(unsigned fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

// Asks the driver by name on each call. A uniform the compiler dropped gives -1, and glUniform
// calls ignore that location.
int PostProcess::Pass::U(const char* name) const { return glGetUniformLocation(id, name); }

// Programs and the vertex array live as long as the object, unlike the targets, which Release also
// drops on each change of size.
PostProcess::~PostProcess() {
    Release();
    for (Pass* p : {&prefilter_, &down_, &up_, &ao_, &composite_})
        if (p->id) glDeleteProgram(p->id);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The header goes first because GLSL wants its version line before everything else. Only the
// fragment shader gets the colour functions. An id of 0 marks a pass that did not build.
bool PostProcess::BuildPass(Pass& p, const std::string& fs, const char* name) {
    p.id = gl::BuildProgram(header_ + kFullscreenVs, header_ + colorFns_ + fs, name);
    return p.id != 0;
}

bool PostProcess::Init(const char* header, const char* colorFns) {
    header_ = header;
    colorFns_ = colorFns;
    // The && chain stops at the first failure, so later passes keep id 0 and the destructor passes
    // over them.
    ok_ = BuildPass(prefilter_, kPrefilterFs, "bloom prefilter") && BuildPass(down_, kDownFs, "bloom down") &&
          BuildPass(up_, kUpFs, "bloom up") && BuildPass(ao_, kAoFs, "ambient occlusion") &&
          BuildPass(composite_, kCompositeFs, "composite");
    // The triangle's corners come from gl_VertexID, so this array holds no attributes, but a core
    // profile still refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &vao_);
    if (!ok_) Log::Error("Post passes unavailable: the scene is tone-mapped as it is drawn");
    return ok_;
}

// Can run on a partly built or empty set, since GL ignores the name 0 in its delete calls. The
// name lists spell out three bloom levels and their counts by hand, so they have to change
// together with kLevels.
void PostProcess::Release() {
    unsigned fbos[] = {msFbo_, resolveFbo_, aoFbo_, bloomFbo_[0], bloomFbo_[1], bloomFbo_[2]};
    glDeleteFramebuffers(6, fbos);
    unsigned rbs[] = {msColor_, msDepth_};
    glDeleteRenderbuffers(2, rbs);
    unsigned texs[] = {colorTex_, depthTex_, aoTex_, bloomTex_[0], bloomTex_[1], bloomTex_[2]};
    glDeleteTextures(6, texs);
    msFbo_ = msColor_ = msDepth_ = resolveFbo_ = colorTex_ = depthTex_ = aoFbo_ = aoTex_ = 0;
    for (int i = 0; i < kLevels; ++i) bloomFbo_[i] = bloomTex_[i] = 0;
    // These values match no real request, so the next SceneTarget call builds the targets anew.
    w_ = h_ = 0;
    samples_ = -1;
}

// Called ahead of the scene's drawing. With samples above 0 the scene goes to the multisampled
// framebuffer, otherwise straight into the one whose textures the passes read.
unsigned PostProcess::SceneTarget(int w, int h, int samples) {
    if (!ok_ || unsupported_) return 0;
    if (w == w_ && h == h_ && samples == samples_) return samples_ > 0 ? msFbo_ : resolveFbo_;
    // Has to come before the new size is stored, because Release resets w_, h_ and samples_.
    Release();
    w_ = w;
    h_ = h;
    samples_ = samples;
    // Half floats keep light brighter than 1 for the bloom threshold and the tone curve, and
    // linear filtering lets the prefilter average four texels with one tap.
    MakeTexture(colorTex_, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, w, h, GL_LINEAR);
    // The same depth-stencil format as the multisampled renderbuffer below: GL only blits depth
    // between buffers of matching format.
    MakeTexture(depthTex_, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, w, h, GL_NEAREST);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthTex_, 0);
    bool good = Complete(resolveFbo_);
    // The passes sample ordinary 2D textures, so a multisampled scene gets renderbuffers of its
    // own, which Finish resolves into colorTex_ and depthTex_.
    if (samples > 0) {
        glGenFramebuffers(1, &msFbo_);
        glGenRenderbuffers(1, &msColor_);
        glGenRenderbuffers(1, &msDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
        good = good && Complete(msFbo_);
    }
    // Half size, but at least one pixel: a width of 1 would otherwise halve to 0. Finish computes
    // the same size again for its viewport, so the two must agree.
    int aw = std::max(1, w / 2), ah = std::max(1, h / 2);
    MakeTexture(aoTex_, GL_R8, GL_RED, GL_UNSIGNED_BYTE, aw, ah, GL_LINEAR);
    glGenFramebuffers(1, &aoFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, aoFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, aoTex_, 0);
    good = good && Complete(aoFbo_);
    // Each level halves again: a 1920 x 1080 scene gets 960 x 540, 480 x 270 and 240 x 135.
    for (int i = 0; i < kLevels; ++i) {
        bloomW_[i] = std::max(1, w >> (i + 1));
        bloomH_[i] = std::max(1, h >> (i + 1));
        MakeTexture(bloomTex_[i], GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, bloomW_[i], bloomH_[i], GL_LINEAR);
        glGenFramebuffers(1, &bloomFbo_[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloomTex_[i], 0);
        good = good && Complete(bloomFbo_[i]);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // One incomplete framebuffer gives up the whole set. unsupported_ is never cleared, so later
    // calls return 0 at once instead of failing and logging every frame.
    if (!good) {
        // GL ES 3.0 without EXT_color_buffer_float, for one.
        Log::Warning("Float render targets are not supported here: drawing without bloom and ambient occlusion");
        Release();
        unsupported_ = true;
        return 0;
    }
    return samples_ > 0 ? msFbo_ : resolveFbo_;
}

// Issues the triangle and counts it; the caller must already have bound the program, uniforms,
// textures, target and vertex array.
void PostProcess::Draw(const Pass&, RenderStats& stats) {
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.postPasses;
    stats.triangles += 1;
}

// Reads the targets of the last SceneTarget call. On return `dstFbo` is bound with its full
// viewport, depth testing and depth writes are on, and culling, blending and the scissor test are
// off.
void PostProcess::Finish(unsigned dstFbo, int dw, int dh, const Matrix4x4& proj, const QualitySettings& q,
                         RenderStats& stats) {
    // No targets exist before SceneTarget has succeeded or after it gave up, so there is nothing
    // to show.
    if (!resolveFbo_) return;
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // Only the occlusion pass reads depth, so its resolve is left out when that pass is off. A
        // blit that includes depth has to use GL_NEAREST, and a multisample resolve needs source
        // and destination of equal size.
        GLbitfield bits = GL_COLOR_BUFFER_BIT | (q.ambientOcclusion ? GL_DEPTH_BUFFER_BIT : 0);
        glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, bits, GL_NEAREST);
    }
    // State left over from the scene could reject or cut the full-screen triangle, or blend it
    // with old contents.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);

    if (q.ambientOcclusion) {
        // depthTex_ is attached to resolveFbo_; drawing into a different framebuffer lets the
        // shader read it without a feedback loop.
        glBindFramebuffer(GL_FRAMEBUFFER, aoFbo_);
        glViewport(0, 0, std::max(1, w_ / 2), std::max(1, h_ / 2));
        glUseProgram(ao_.id);
        glBindTexture(GL_TEXTURE_2D, depthTex_);
        glUniform1i(ao_.U("uDepth"), 0);
        glUniform4f(ao_.U("uProj"), proj(0, 0), proj(1, 1), proj(2, 2), proj(2, 3));
        glUniform1f(ao_.U("uRadius"), 0.8f);
        Draw(ao_, stats);
    }

    // At zero intensity the prefilter, two down and two up passes are all skipped.
    const bool bloom = RenderSettings::bloomIntensity > 0;
    // Used by both the prefilter and the composite, so the bloom threshold is measured on the same
    // brightness the image is shown with.
    const float exposure = RenderSettings::exposure * 0.8f;
    if (bloom) {
        glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[0]);
        glViewport(0, 0, bloomW_[0], bloomH_[0]);
        glUseProgram(prefilter_.id);
        glBindTexture(GL_TEXTURE_2D, colorTex_);
        glUniform1i(prefilter_.U("uSrc"), 0);
        glUniform2f(prefilter_.U("uTexel"), 1.0f / float(w_), 1.0f / float(h_));
        glUniform1f(prefilter_.U("uExposure"), exposure);
        // Keeps the knee, half the threshold, above zero. With a threshold of 1, brightness 0.5 or
        // less adds no bloom, 1 passes about an eighth of its light and 2 passes half.
        glUniform1f(prefilter_.U("uThreshold"), std::max(0.05f, RenderSettings::bloomThreshold));
        Draw(prefilter_, stats);
        glUseProgram(down_.id);
        glUniform1i(down_.U("uSrc"), 0);
        // Each level reads the one before it and never its own target.
        for (int i = 1; i < kLevels; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i]);
            glViewport(0, 0, bloomW_[i], bloomH_[i]);
            glBindTexture(GL_TEXTURE_2D, bloomTex_[i - 1]);
            glUniform2f(down_.U("uTexel"), 1.0f / float(bloomW_[i - 1]), 1.0f / float(bloomH_[i - 1]));
            Draw(down_, stats);
        }
        glUseProgram(up_.id);
        glUniform1i(up_.U("uSrc"), 0);
        // The up passes add to what the prefilter and down passes left in each level. Those ran
        // with blending off and covered the whole target, so no clear is needed.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        // From the smallest level up, so that level 2 reaches level 0 through level 1 and
        // bloomTex_[0] ends up holding the sum the composite reads.
        for (int i = kLevels - 1; i > 0; --i) {
            glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i - 1]);
            glViewport(0, 0, bloomW_[i - 1], bloomH_[i - 1]);
            glBindTexture(GL_TEXTURE_2D, bloomTex_[i]);
            glUniform2f(up_.U("uTexel"), 1.0f / float(bloomW_[i]), 1.0f / float(bloomH_[i]));
            Draw(up_, stats);
        }
        // The composite must replace the destination's pixels, not add to them.
        glDisable(GL_BLEND);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, dstFbo);
    // The destination may differ in size from the scene; the linear filter on colorTex_ then does
    // the scaling.
    glViewport(0, 0, dw, dh);
    glUseProgram(composite_.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glActiveTexture(GL_TEXTURE1);
    // Bloom and occlusion textures are bound even when their pass was skipped and their contents
    // are old or undefined; the uUse flags keep the shader from reading them.
    glBindTexture(GL_TEXTURE_2D, bloomTex_[0]);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, aoTex_);
    glUniform1i(composite_.U("uScene"), 0);
    glUniform1i(composite_.U("uBloom"), 1);
    glUniform1i(composite_.U("uAo"), 2);
    glUniform1i(composite_.U("uUseBloom"), bloom ? 1 : 0);
    glUniform1i(composite_.U("uUseAo"), q.ambientOcclusion ? 1 : 0);
    // One texel of the half-size occlusion texture: for a width of 1920, 2 / 1920 = 1 / 960.
    glUniform2f(composite_.U("uAoTexel"), 2.0f / float(w_), 2.0f / float(h_));
    glUniform1f(composite_.U("uExposure"), exposure);
    glUniform1f(composite_.U("uBloomIntensity"), RenderSettings::bloomIntensity * 0.25f);
    Draw(composite_, stats);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    // A depth clear obeys the depth mask, so leaving it off would make the next frame's clear do
    // nothing.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(0);
}

}  // namespace nh
