/*
 * Draws a frame through OpenGL or OpenGL ES: shadow cascades go into a layered depth texture, then
 * each camera's opaque items, sky, transparent items and particles go into an offscreen target,
 * which is tone-mapped or blitted to the window. The 2D overlay is drawn on top by a separate
 * call. Meshes and textures are uploaded when first drawn and again when their version changes;
 * destruction hooks queue their uids and the next frame frees them. Bindings and sent uniforms are
 * cached, so SetFrameUniforms has to run for a camera before its items are drawn.
 */
#include "engine/render/GLBackend.hpp"

#include <epoxy/gl.h>

#include "engine/render/GLCount.hpp"
#include "engine/render/GLShader.hpp"

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/Window.hpp"

namespace nh {

// The static destruction hooks have no instance, so they reach the backend through this pointer.
// The constructor sets it and the destructor clears it, which allows for one backend at a time;
// while it is null the hooks do nothing.
GLBackend* GLBackend::current_ = nullptr;

namespace {

// Every shader is written once, in the common ground of GLSL 3.30 and GLSL ES 3.00.
const char* ShaderHeader() {
    // Has to come first in the source, because GLSL accepts only comments and blank space before
    // #version. GLSL ES has no default float precision in fragment shaders and none for
    // sampler2DArrayShadow, so the ES header names them.
    return epoxy_is_desktop_gl() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                   "precision highp sampler2DArrayShadow;\n";
}

// Shared by every shaded pass: linear light, filmic tone curve, display gamma.
const char* kColorFns = R"(
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
// The sky's colour seen along d (the sky pass and reflections share it).
vec3 SkyGradient(vec3 d, vec3 top, vec3 horizon, vec3 ground) {
    return d.y >= 0.0 ? mix(horizon, top, pow(d.y, 0.55)) : mix(horizon, ground, smoothstep(0.0, 0.5, -d.y));
}
vec3 ToDisplay(vec3 c, float exposure) {
    c *= exposure;
    c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
    return pow(c, vec3(1.0 / 2.2));
}
)";

// Starts the vertex shader of every instanced mesh pass: the vertex position and the
// instance's model matrix.
const char* kInstancedVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;  // the material's colour, gamma-encoded like aColor
uniform mat4 uViewProj;
#if SKINNED
// Each bone's matrix from the mesh's space to world space; a vertex blends up to four.
layout(location = 9) in vec4 aBoneIndex;
layout(location = 10) in vec4 aBoneWeight;
uniform mat4 uBones[SKINNED];
mat4 InstanceModel() {
    mat4 m = uBones[int(aBoneIndex.x)] * aBoneWeight.x + uBones[int(aBoneIndex.y)] * aBoneWeight.y +
             uBones[int(aBoneIndex.z)] * aBoneWeight.z + uBones[int(aBoneIndex.w)] * aBoneWeight.w;
    return mat4(aModel0, aModel1, aModel2, aModel3) * m;
}
#else
mat4 InstanceModel() { return mat4(aModel0, aModel1, aModel2, aModel3); }
#endif
)";

// Places a vertex for the lit pass, with InstanceModel supplied by kInstancedVs. With a scale of 2
// along x, a normal's x is divided by 4 and then doubled by the matrix, giving the half that the
// inverse-transpose would; the 1e-8 floor avoids dividing by zero on a flattened axis. uUvST holds
// the texture scale in xy and the offset in zw. The world position is passed on for shadows, noise
// and fog.
const char* kLitVs = R"(
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform vec4 uUvST;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 model = InstanceModel();
    vec4 wp = model * vec4(aPos, 1.0);
    mat3 m3 = mat3(model);
    // Inverse-transpose of a scaled rotation without inverting: divide by the squared scales.
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = normalize(m3 * (aNormal / max(s2, vec3(1e-8))));
    vWorld = wp.xyz;
    vNormal = n;
    // The tone curve's ToLinear is a power, so tinting before it equals tinting after.
    vColor = aColor * aTint;
    vUv = aUv * uUvST.xy + uUvST.zw;
    gl_Position = uViewProj * wp;
}
)";

// Shades a lit or unlit surface. SURFACE, SHADOWS and DETAIL are fixed per program, so a branch
// that is not chosen costs nothing at run time. Shadow picks the first cascade whose end lies
// beyond the pixel's depth: with ends 20, 60 and 200 and blending from 18, a pixel at 19 mixes
// cascades 0 and 1 half and half. Smoothness 0 to 1 gives a specular power from 4 to 2048. The
// stronger of distance fog and height fog wins; they do not add. A float target gets linear light,
// otherwise the tone curve is applied here.
const char* kLitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uNightEmission;
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
uniform int uUnlit;
uniform float uSmooth;
uniform int uHdr;
uniform float uTime;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uCameraPos;
uniform int uLocalCount;
uniform vec4 uLocalPos[16];
uniform vec4 uLocalColor[16];
uniform vec4 uLocalDir[16];
uniform vec4 uFog;
uniform vec2 uHeightFog;
uniform vec3 uFogColor;
uniform float uExposure;
layout(location = 0) out vec4 fragColor;

#if SHADOWS > 0
// One layer of the map per cascade; each pixel reads the cascade its depth along the view falls in.
uniform sampler2DArrayShadow uShadowMap;
uniform mat4 uLightViewProj[3];
uniform float uCascadeEnd[3];    // depth where each cascade ends
uniform float uCascadeBlend[3];  // depth where it starts handing over to the next (the last: fading out)
uniform float uCascadeBias[3];   // normal offset, metres: a texel and a half of each map
uniform int uCascadeCount;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uShadowEye;
uniform vec3 uShadowForward;

float CascadeLit(int i, vec3 n) {
    vec4 s = uLightViewProj[i] * vec4(vWorld + n * uCascadeBias[i], 1.0);
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float layer = float(i);
#if SHADOWS == 2
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec4(p.xy + vec2(float(x), float(y)) * uShadowTexel * 1.25, layer, p.z));
    return lit / 9.0;
#else
    return texture(uShadowMap, vec4(p.xy, layer, p.z));
#endif
}

// n: the surface's own normal, turned to the viewer (the offset keeps acne off it).
float Shadow(vec3 n) {
    float z = dot(vWorld - uShadowEye, uShadowForward);
    int last = uCascadeCount - 1;
    if (z >= uCascadeEnd[last]) return 1.0;
    int i = 0;
    while (i < last && z >= uCascadeEnd[i]) ++i;
    float lit = CascadeLit(i, n);
    // Across the seam both cascades are read and blended, so no edge shows where one ends.
    float t = clamp((z - uCascadeBlend[i]) / max(uCascadeEnd[i] - uCascadeBlend[i], 1e-3), 0.0, 1.0);
    if (t > 0.0) lit = mix(lit, i < last ? CascadeLit(i + 1, n) : 1.0, t);
    return mix(1.0, lit, uShadowStrength);
}
#endif

float Hash3(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
// Value noise in world space: no texture, so nothing repeats.
float Noise3(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash3(i), Hash3(i + vec3(1, 0, 0)), f.x), mix(Hash3(i + vec3(0, 1, 0)), Hash3(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash3(i + vec3(0, 0, 1)), Hash3(i + vec3(1, 0, 1)), f.x), mix(Hash3(i + vec3(0, 1, 1)), Hash3(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}
// Tilts n by a noise field of the given scale, kept in the surface's plane.
vec3 Bump(vec3 n, vec3 p, float freq, float amount) {
    vec3 q = p * freq;
    vec3 g = vec3(Noise3(q), Noise3(q + vec3(17.1, 3.3, 9.7)), Noise3(q + vec3(5.9, 23.4, 1.3))) - 0.5;
    g -= n * dot(g, n);
    return normalize(n + g * amount);
}

void main() {
    vec4 tex = texture(uMainTex, vUv);
    vec4 base = uColor * vec4(ToLinear(vColor.rgb), vColor.a) * vec4(ToLinear(tex.rgb), tex.a);
    vec3 color;
    if (uUnlit != 0) {
        color = base.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(uCameraPos - vWorld);
        float smoothness = uSmooth;
        float f0 = 0.04;
        float reflectAmount = 1.0;
        // Facade glass is marked by the texture's low alpha.
#if SURFACE == 8
        float glass = 1.0 - tex.a;
        base.a = 1.0;
        smoothness = mix(uSmooth, 0.92, glass);
        f0 = mix(0.04, 0.08, glass);
#if DETAIL
        if (glass < 0.5) n = Bump(n, vWorld, 2.5, 0.22);
#endif
#elif SURFACE == 6
        {
            // Water: three wave fields drifting their own ways, in world space.
            vec3 p = vWorld;
            float t = uTime;
            vec3 g = vec3(0.0);
            g.x += Noise3(vec3(p.x * 0.21 + t * 0.31, t * 0.1, p.z * 0.21)) - 0.5;
            g.z += Noise3(vec3(p.x * 0.21 + 7.0, t * 0.1, p.z * 0.21 - t * 0.23)) - 0.5;
            g.x += (Noise3(vec3(p.x * 0.93 - t * 0.8, t * 0.3, p.z * 0.87)) - 0.5) * 0.6;
            g.z += (Noise3(vec3(p.x * 0.91, t * 0.3 + 4.0, p.z * 0.95 + t * 0.7)) - 0.5) * 0.6;
#if DETAIL
            g.x += (Noise3(vec3(p.x * 3.1 + t * 1.3, t, p.z * 2.9)) - 0.5) * 0.3;
            g.z += (Noise3(vec3(p.x * 2.7, t + 9.0, p.z * 3.3 - t * 1.1)) - 0.5) * 0.3;
#endif
            n = normalize(vec3(g.x * 0.35, 1.0, g.z * 0.35));
            f0 = 0.02;
            // A second, turned and scaled copy of the ripples, blended by a slow world-space noise,
            // so the texture's repeat never shows.
            vec4 tex2 = texture(uMainTex, vec2(vUv.y, -vUv.x) * 0.57 + vec2(0.31, 0.77));
            vec3 ripples = mix(tex.rgb, tex2.rgb, Noise3(vec3(p.x * 0.025, 0.0, p.z * 0.025)));
            base.rgb = uColor.rgb * ToLinear(vColor.rgb) * ToLinear(ripples) * (0.8 + 0.35 * Noise3(vec3(p.x * 0.06, 2.0, p.z * 0.06)));
        }
#elif DETAIL
        {
#if SURFACE == 1
            n = Bump(n, vWorld, 4.0, 0.35);
#elif SURFACE == 2
            {
                n = Bump(n, vWorld, 3.0, 0.25);
                base.rgb *= 0.85 + 0.3 * Noise3(vWorld * 0.25);
            }
#elif SURFACE == 3
            {
                // Asphalt: fine grit and worn, lighter patches.
                n = Bump(n, vWorld, 9.0, 0.3);
                float wear = Noise3(vWorld * vec3(0.35, 0.0, 0.35)) * 0.7 + Noise3(vWorld * 1.7) * 0.3;
                base.rgb *= 0.8 + 0.45 * wear;
                smoothness *= 0.6 + 0.8 * (1.0 - wear);
            }
#elif SURFACE == 9
            {
                // Ground sheets carry their kind in the vertex colour: grass, asphalt or paving.
                vec3 vc = vColor.rgb;
                float sat = max(vc.r, max(vc.g, vc.b)) - min(vc.r, min(vc.g, vc.b));
                if (vc.g > vc.r * 1.08 && vc.g > vc.b) {
                    n = Bump(n, vWorld, 2.5, 0.5);
                    base.rgb *= 0.78 + 0.45 * Noise3(vWorld * 0.6);
                    smoothness = 0.05;
                } else if (sat < 0.06 && dot(vc, vec3(0.333)) < 0.4) {
                    n = Bump(n, vWorld, 9.0, 0.28);
                    float wear = Noise3(vWorld * vec3(0.3, 0.0, 0.3)) * 0.7 + Noise3(vWorld * 1.9) * 0.3;
                    base.rgb *= 0.8 + 0.45 * wear;
                    smoothness *= 0.5 + (1.0 - wear);
                } else {
                    n = Bump(n, vWorld, 3.0, 0.2);
                    base.rgb *= 0.88 + 0.24 * Noise3(vWorld * 0.4);
                }
            }
#elif SURFACE == 7
            {
                n = Bump(n, vWorld, 2.2, 0.55);
                base.rgb *= 0.75 + 0.5 * Noise3(vWorld * 1.3);
            }
#endif
        }
#endif
#if SURFACE == 4
        f0 = 0.08;
#elif SURFACE == 5
        {
            // Car bodies carry their glass and trim in the vertex alpha, so a car draws in one
            // call: near 1 paint under a clear coat, near 0.5 tinted glass, near 0 matte trim.
            float glass = step(0.35, vColor.a) * step(vColor.a, 0.65);
            float trim = step(vColor.a, 0.2);
            smoothness = mix(mix(uSmooth, 0.96, glass), 0.3, trim);
            f0 = mix(mix(0.05, 0.12, glass), 0.04, trim);
            base.a = uColor.a;
        }
#endif
        vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        vec3 spec = vec3(0.0);
#if SHADOWS > 0
        float sh = Shadow(gl_FrontFacing ? normalize(vNormal) : -normalize(vNormal));
#else
        float sh = 1.0;
#endif
        vec3 l = -uSunDir;
        float ndl = max(dot(n, l), 0.0);
        light += uSunColor * ndl * sh;
        float power = exp2(2.0 + smoothness * 9.0);
        float norm = (power + 2.0) / 8.0;
        float ndv = max(dot(n, v), 0.0);
        float fres = f0 + (1.0 - f0) * pow(1.0 - ndv, 5.0);
        vec3 h = normalize(l + v);
        spec += uSunColor * pow(max(dot(n, h), 0.0), power) * norm * mix(0.04, 1.0, fres) * sh * step(0.0, ndl);
        for (int i = 0; i < uLocalCount; ++i) {
            vec3 lc = uLocalColor[i].rgb;
            float kind = uLocalColor[i].w;
            vec3 ld;
            float att = 1.0;
            if (kind < 0.5) {
                ld = -uLocalDir[i].xyz;
            } else {
                vec3 d = uLocalPos[i].xyz - vWorld;
                float dist = length(d);
                ld = d / max(dist, 1e-4);
                float r = clamp(dist / uLocalPos[i].w, 0.0, 1.0);
                att = (1.0 - r * r) * (1.0 - r * r) / (1.0 + dist * dist * 0.04);
                if (kind > 1.5) {
                    float c = dot(-ld, uLocalDir[i].xyz);
                    float outer = uLocalDir[i].w;
                    // Beams throw their light far down the road.
                    att = (1.0 - r * r) / (1.0 + dist * 0.08) * smoothstep(outer, mix(outer, 1.0, 0.35), c) * 1.6;
                }
            }
            float nl = max(dot(n, ld), 0.0);
            light += lc * nl * att;
            spec += lc * pow(max(dot(n, normalize(ld + v)), 0.0), power) * norm * 0.25 * att * step(0.0, nl);
        }
        // The sky seen in the surface, stronger at grazing angles and on smooth surfaces.
        vec3 r = reflect(-v, n);
        // Water mirrors the sky, never the ground under it.
#if SURFACE == 6
        r.y = abs(r.y);
#endif
        vec3 env = SkyGradient(r, uSkyTop, uSkyHorizon, uSkyGround) * mix(0.45, 1.0, sh);
        float envWeight = fres * smoothness * smoothness * reflectAmount;
#if SURFACE == 6
        envWeight = fres;
        {
            // The shore mirrored: a band of dark blocks over the reflection's horizon, their
            // heights a noise of the bearing. The sea has the city to its north only; the river
            // is lined both sides. Lit windows come out as the sky darkens.
            float shore = vWorld.z < -380.0 ? smoothstep(-0.35, 0.25, r.z) : 1.0;
            float az = atan(r.z, r.x) * 6.0;
            float top = 0.05 + 0.11 * Noise3(vec3(az, 0.0, 1.7)) + 0.07 * step(0.62, Noise3(vec3(az * 3.3, 5.0, 0.0)));
            float inBlock = (1.0 - smoothstep(top - 0.012, top + 0.012, r.y)) * shore;
            float night = 1.0 - clamp(dot(uSkyTop, vec3(0.3, 0.5, 0.2)) * 3.0, 0.0, 1.0);
            vec3 block = uSkyHorizon * 0.28 + uSkyGround * 0.12;
            float win = step(0.78, Noise3(vec3(az * 40.0, r.y * 260.0, 0.0))) * night;
            env = mix(env, block + vec3(1.0, 0.75, 0.42) * win * 0.6, inBlock * 0.85);
        }
#endif
        color = base.rgb * light * (1.0 - envWeight) + env * envWeight + spec;
    }
    color += uEmission;
    if (dot(uNightEmission, uNightEmission) > 0.0) color += uNightEmission * ToLinear(texture(uEmissionMap, vUv).rgb);
    float dist = length(uCameraPos - vWorld);
    float f = 0.0;
    if (uFog.w > 0.5)
        f = uFog.w < 1.5 ? clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0)
                         : 1.0 - exp(-(dist * uFog.z) * (dist * uFog.z));
    if (uHeightFog.x > 0.0) {
        // Thicker near the ground: the density integrated along the ray from the eye.
        float b = 1.0 / max(uHeightFog.y, 1.0);
        float dy = vWorld.y - uCameraPos.y;
        float k = abs(dy) > 0.01 ? (1.0 - exp(-dy * b)) / (dy * b) : 1.0;
        float amount = uHeightFog.x * exp(-max(uCameraPos.y, 0.0) * b) * dist * k;
        f = max(f, 1.0 - exp(-max(amount, 0.0)));
    }
    color = mix(color, uFogColor, f);
    if (uHdr != 0) fragColor = vec4(clamp(color, vec3(0.0), vec3(64.0)), base.a);
    else fragColor = vec4(ToDisplay(color, uExposure), base.a);
}
)";

// Uses the same InstanceModel as the lit pass, so a shadow follows its caster's instance matrix
// and bones. uViewProj is the cascade's light matrix here.
const char* kDepthVs = R"(
void main() { gl_Position = uViewProj * InstanceModel() * vec4(aPos, 1.0); }
)";
// The shadow framebuffers have no colour attachment, so this colour goes nowhere; the depth
// written by the rasteriser is the result.
const char* kDepthFs = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Makes one triangle that covers the screen from gl_VertexID alone: 0, 1 and 2 give (-1, -1), (3,
// -1) and (-1, 3). Depth 1.0 puts it on the far plane, where GL_LEQUAL lets it pass only over
// pixels still at the cleared depth. The direction is the far point minus the near point under the
// pixel, so no camera position is needed.
const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
// A solid background is a display colour: for the float target it is made linear and divided by
// the exposure, so that multiplying by the same exposure later gives it back. The sun is a tight
// disc plus a wide glow: where the cosine to the sun is 0.99, the power of 900 is about 0.0001 but
// the power of 24 is still 0.79.
const char* kSkyFs = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uExposure;
uniform int uSolid;
uniform vec3 uSolidColor;
uniform int uHdr;
layout(location = 0) out vec4 fragColor;
void main() {
    if (uSolid != 0) { fragColor = vec4(uHdr != 0 ? ToLinear(uSolidColor) / max(uExposure, 1e-3) : uSolidColor, 1.0); return; }
    vec3 d = normalize(vDir);
    vec3 c = SkyGradient(d, uTop, uHorizon, uGround);
    float s = max(dot(d, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 900.0) * 6.0 + pow(s, 24.0) * 0.12);
    if (uHdr != 0) fragColor = vec4(min(c, vec3(64.0)), 1.0);
    else fragColor = vec4(ToDisplay(c, uExposure), 1.0);
}
)";

// Builds a quad facing the camera from its right and up vectors. Corners lie at plus and minus
// 0.5, so the size is the full edge length. Only the position is turned by the spin; the texture
// coordinate comes from the unturned corner, so the picture turns with the quad.
const char* kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSpin;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPos;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
    // Each particle turns its own way, so puffs of one texture do not all look alike.
    float cs = cos(aSpin), sn = sin(aSpin);
    vec2 k = vec2(aCorner.x * cs - aCorner.y * sn, aCorner.x * sn + aCorner.y * cs);
    vec3 p = aPosSize.xyz + (uRight * k.x + uUp * k.y) * aPosSize.w;
    vUv = aCorner + 0.5;
    vColor = aColor;
    vDist = length(p - uCameraPos);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";
// Fog acts by blend mode: an additive particle fades towards black, which adds nothing, while a
// blended one moves towards the fog colour and keeps its alpha. uFogDisplay must already be in the
// target's colour space, which DrawParticles arranges.
const char* kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vDist;
uniform sampler2D uTex;
uniform vec4 uFog;
uniform vec3 uFogDisplay;
uniform int uAdditive;
uniform int uHdr;
uniform float uExposure;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    // Particle colours are display colours; the float target wants light (fire glows into bloom).
    if (uHdr != 0) c.rgb = ToLinear(c.rgb) / max(uExposure, 1e-3) * (uAdditive != 0 ? 2.5 : 1.0);
    float f = 0.0;
    if (uFog.w > 0.5)
        f = uFog.w < 1.5 ? clamp((vDist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0)
                         : 1.0 - exp(-(vDist * uFog.z) * (vDist * uFog.z));
    if (uAdditive != 0) fragColor = vec4(c.rgb * c.a * (1.0 - f), 1.0);
    else fragColor = vec4(mix(c.rgb, uFogDisplay, f), c.a);
}
)";

// Maps pixels with the origin at the top left and y down to clip space: on a 1920 by 1080 window,
// (960, 270) becomes (0, 0.5).
const char* kOverlayVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
// No tone curve here: overlay colours are written as they are. A single-channel texture reads as
// white with its value in alpha (see TextureId), so it acts as a mask tinted by the vertex colour.
const char* kOverlayFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Start, end, density and mode (0 off, 1 linear, 2 exponential squared) of the distance fog.
// A preset's draw distance pulls the fog in so that nothing is seen to end there.
Vector4 FogParams(const QualitySettings& q) {
    // With a draw distance of 1000, d is 970. Fog that is off becomes linear from 582 to 970, and
    // linear fog from 800 to 2000 is pulled in to the same range. A start already nearer than 60 %
    // of the end is kept.
    float start = RenderSettings::fogStartDistance, end = RenderSettings::fogEndDistance;
    float density = RenderSettings::fogDensity;
    float mode = RenderSettings::fog ? (RenderSettings::fogMode == FogMode::Linear ? 1.0f : 2.0f) : 0.0f;
    // Zero or less means no limit and leaves the scene's own fog untouched.
    if (q.drawDistance > 0) {
        const float d = q.drawDistance * 0.97f;
        if (mode == 0) {
            mode = 1;
            start = d * 0.6f;
            end = d;
        } else if (mode == 1) {
            end = std::min(end, d);
            start = std::min(start, end * 0.6f);
        } else {
            density = std::max(density, 2.0f / d);  // 98 % fogged at the draw distance
        }
    }
    return {start, end, density, mode};
}

// 36 bytes per vertex, with the colour at offset 24 and uv at 28. Upload writes these offsets as
// plain numbers, so a change here must be made there too. The colour is read as four normalised
// bytes in memory order.
struct PackedVertex {
    float pos[3];
    float normal[3];
    uint32_t color;
    float uv[2];
};
// Position and size are read by the shader as one vec4, so size must stay right after pos.
struct ParticleInstance {
    float pos[3];
    float size;
    uint32_t color;
    float spin;  // radians
};
// 20 bytes, with uv at offset 8 and the colour at 16; the constructor repeats these offsets as
// plain numbers.
struct OverlayVertex {
    float pos[2];
    float uv[2];
    uint32_t color;
};

}  // namespace

// Asks GL once per name and keeps the answer, including the -1 for a uniform that the program
// lacks or that was optimised away. GL ignores values sent to location -1, so callers may set
// uniforms that only some variants have. The value itself goes to whichever program is in use, so
// glUseProgram must come first.
int GLBackend::Program::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    int loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

// Puts the version header first, then the defines, then the body; only the fragment stage gets the
// colour functions. The id is overwritten without deleting an earlier one, so each Program is to
// be built once. On failure the id is 0, and callers test that before they draw with it.
bool GLBackend::Build(Program& p, const std::string& vs, const char* fs, const char* name, const std::string& defines) {
    p.id = gl::BuildProgram(ShaderHeader() + defines + vs, std::string(ShaderHeader()) + defines + kColorFns + fs, name);
    return p.id != 0;
}

namespace {
// Kinds whose only difference is procedural detail share a program when detail is off.
int SurfaceVariant(SurfaceKind s, bool detail) {
    // The kinds named here keep a variant of their own even without detail. kLitFs compares the
    // enum's integer values with plain numbers, so renumbering the enum changes which branch a
    // surface gets.
    switch (s) {
        case SurfaceKind::Glass:
        case SurfaceKind::Paint:
        case SurfaceKind::Water:
        case SurfaceKind::Facade: return int(s);
        default: return detail ? int(s) : 0;
    }
}
// Bits 0 to 3 hold the surface, 4 and 5 the shadow mode and 6 the detail flag; LitProgram adds bit
// 7 for skinning. Surface 5 with soft shadows and detail is 5 | 32 | 64 = 101, or 229 when
// skinned. A surface value above 15 would run into the shadow bits.
int LitKey(int surface, int shadows, bool detail) { return surface | shadows << 4 | (detail ? 1 << 6 : 0); }
std::string SkinDefine(bool skinned) {
    // SKINNED is both the switch and the length of the bone array, so 0 leaves the skinning code
    // out. A shader starting with kInstancedVs needs the define, as GLSL does not take an
    // undefined name in #if for 0.
    return "#define SKINNED " + std::to_string(skinned ? SkinnedMeshRenderer::kMaxBones : 0) + "\n";
}
}  // namespace

// Picks the lit variant for the current view and builds it on first use. It reads view_, so
// SetFrameUniforms must have run. The map entry is made before the build and stays if the build
// fails, so a broken variant is tried once and from then on null tells DrawItems to skip the item.
GLBackend::Program* GLBackend::LitProgram(SurfaceKind surface, bool skinned) {
    const QualitySettings& q = *view_.quality;
    // 0 is no shadows, 1 a single filtered read and 2 the average of nine; kLitFs tests these
    // numbers as SHADOWS.
    const int shadows = view_.shadow->enabled ? (q.softShadows ? 2 : 1) : 0;
    const int sv = SurfaceVariant(surface, q.surfaceDetail);
    auto [it, fresh] = lit_.try_emplace(LitKey(sv, shadows, q.surfaceDetail) | (skinned ? 1 << 7 : 0));
    if (fresh) {
        std::string defines = "#define SURFACE " + std::to_string(sv) + "\n#define SHADOWS " + std::to_string(shadows) +
                              "\n#define DETAIL " + (q.surfaceDetail ? "1" : "0") + "\n" + SkinDefine(skinned);
        Build(it->second, std::string(kInstancedVs) + kLitVs, kLitFs, "lit", defines);
    }
    return it->second.id ? &it->second : nullptr;
}

// The context must be current, since GL objects are made at once. The prebuilt lit program has key
// 0, the one LitProgram forms for a plain rigid surface without shadows or detail, so it is reused
// there. The builds are joined by &&: the first failure stops the rest and leaves ok_ false, and
// RenderScene and DrawOverlay then return at once.
GLBackend::GLBackend(Window& window) : window_(window) {
    // The plainest lit program proves the shaders build; the others are built as surfaces need them.
    ok_ = Build(lit_[LitKey(0, 0, false)], std::string(kInstancedVs) + kLitVs, kLitFs, "lit",
                "#define SURFACE 0\n#define SHADOWS 0\n#define DETAIL 0\n" + SkinDefine(false)) &&
          Build(depth_, std::string(kInstancedVs) + kDepthVs, kDepthFs, "depth", SkinDefine(false)) &&
          Build(sky_, kSkyVs, kSkyFs, "sky") && Build(particle_, kParticleVs, kParticleFs, "particle") &&
          Build(overlay_, kOverlayVs, kOverlayFs, "overlay");
    if (ok_) post_.Init(ShaderHeader(), kColorFns);
    // From here on, destroyed meshes and textures reach the queues of this instance.
    current_ = this;
    Mesh::onDestroyed = &GLBackend::OnMeshDestroyed;
    Texture::onDestroyed = &GLBackend::OnTextureDestroyed;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    // ES 3.0 has invalidation; desktop GL from 4.3 or with the extension.
    canInvalidate_ = !epoxy_is_desktop_gl() || epoxy_gl_version() >= 43 ||
                     epoxy_has_gl_extension("GL_ARB_invalidate_subdata");

    // One opaque white pixel stands in for a missing texture: multiplying by it changes nothing.
    // The filters have to be set because GL's default minification filter expects mipmaps, without
    // which the texture counts as incomplete.
    uint32_t white = 0xffffffffu;
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // DrawParticles uses this for systems that have no texture of their own.
    softDisc_ = Texture::SoftDisc(64);

    glGenBuffers(1, &instanceVbo_);
    // The sky triangle reads no attributes, yet the core profile refuses to draw without a bound
    // vertex array.
    glGenVertexArrays(1, &emptyVao_);

    // A vertex array records the buffer bound at each glVertexAttribPointer call, so the corners
    // come from the quad buffer and the rest from the instance buffer. DrawParticles later refills
    // the instance buffer under the same name, and the pointers still hold.
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleQuadVbo_);
    glGenBuffers(1, &particleInstanceVbo_);
    glBindVertexArray(particleVao_);
    // Triangle strip order: bottom left, bottom right, top left, top right.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, particleQuadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstanceVbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    // A divisor of 1 moves on once per instance; attribute 0 keeps the default of 0 and moves on
    // once per vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, spin)));
    glVertexAttribDivisor(3, 1);

    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glGenBuffers(1, &overlayIbo_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex), reinterpret_cast<void*>(16));
    // The index buffer binding belongs to the bound vertex array, so it has to be made while
    // overlayVao_ is bound; unbinding the array afterwards keeps it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
    glBindVertexArray(0);
    if (!ok_) Log::Error("Renderer unavailable: its shaders did not build");
}

// Needs the context still current. GL ignores the deletion of name 0, so targets that were never
// made need no test. The hooks and current_ are cleared last; a mesh or texture that outlives the
// backend then dies without touching it.
GLBackend::~GLBackend() {
    for (auto& [uid, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        if (m.skinVbo) glDeleteBuffers(1, &m.skinVbo);
    }
    for (auto& [uid, t] : textures_) glDeleteTextures(1, &t.id);
    // Dropping the disc may call the texture hook while current_ is still set. That only queues
    // its uid, and its GL texture was already deleted in the loop above.
    softDisc_.reset();
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleQuadVbo_);
    glDeleteBuffers(1, &particleInstanceVbo_);
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteBuffers(1, &overlayVbo_);
    glDeleteBuffers(1, &overlayIbo_);
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteFramebuffers(kMaxShadowCascades, shadowFbo_);
    glDeleteRenderbuffers(1, &sceneColor_);
    glDeleteRenderbuffers(1, &sceneDepth_);
    glDeleteRenderbuffers(1, &resolveColor_);
    glDeleteTextures(1, &shadowTex_);
    for (Program* p : {&depth_, &depthSkinned_, &sky_, &particle_, &overlay_})
        if (p->id) glDeleteProgram(p->id);
    for (auto& [key, p] : lit_)
        if (p.id) glDeleteProgram(p.id);
    Mesh::onDestroyed = nullptr;
    Texture::onDestroyed = nullptr;
    current_ = nullptr;
}

// Only queues the uid, and only if the mesh has an entry here; ReleaseQueued frees the GL objects
// at the start of the next frame. No GL call is made, so a mesh may be destroyed while no context
// is current.
void GLBackend::OnMeshDestroyed(uint64_t uid) {
    if (current_ && current_->meshes_.count(uid)) current_->deadMeshes_.push_back(uid);
}
// Works as for meshes: a texture that was never drawn has no entry and needs no release.
void GLBackend::OnTextureDestroyed(uint64_t uid) {
    if (current_ && current_->textures_.count(uid)) current_->deadTextures_.push_back(uid);
}

// Runs before anything is drawn in the frame. GL may hand a freed name to a new object, so freeing
// has to come before SetFrameUniforms drops the cached bindings; otherwise a new texture could be
// taken for the one already bound. A uid queued twice is found the first time and skipped the
// second.
void GLBackend::ReleaseQueued() {
    for (uint64_t uid : deadMeshes_) {
        auto it = meshes_.find(uid);
        if (it == meshes_.end()) continue;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        if (it->second.skinVbo) glDeleteBuffers(1, &it->second.skinVbo);
        meshes_.erase(it);
    }
    deadMeshes_.clear();
    for (uint64_t uid : deadTextures_) {
        auto it = textures_.find(uid);
        if (it == textures_.end()) continue;
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
    }
    deadTextures_.clear();
}

// Returns the GPU copy of a mesh, refreshed when its version differs from the stored one, so an
// edit without a new version is not seen. On null the caller skips the item. Entries are keyed by
// uid and not by address, since a new mesh may be given an old one's address.
GLBackend::GpuMesh* GLBackend::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.uid()];
    // A vertex array without an index buffer marks a mesh that was turned down on its first
    // upload.
    if (g.vao && g.version == mesh.version()) return g.ibo ? &g : nullptr;
    // An index past the vertex list would make the GPU read outside the buffer.
    for (uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) {
            Log::WarningOnce("Mesh.badIndex" + mesh.name, "Mesh '", mesh.name, "' has an index past its ", mesh.vertices.size(),
                             " vertices; it is not drawn");
            // The test at the top needs a vertex array as well as the version; storing both spares
            // scanning the same bad indices at each draw.
            if (!g.vao) glGenVertexArrays(1, &g.vao);
            g.version = mesh.version();
            return nullptr;
        }
    if (!g.vao) glGenVertexArrays(1, &g.vao);
    if (!g.ibo) {
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    size_t n = mesh.vertices.size();
    std::vector<PackedVertex> data(n);
    // Attribute lists that are short or missing are filled in per vertex: normal up, colour white,
    // uv (0, 0). White leaves the instance's tint unchanged.
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh.vertices[i];
        Vector3 nm = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
        data[i] = {{p.x, p.y, p.z},
                   {nm.x, nm.y, nm.z},
                   i < mesh.colors.size() ? mesh.colors[i].ToRGBA8() : 0xffffffffu,
                   {i < mesh.uv.size() ? mesh.uv[i].x : 0, i < mesh.uv.size() ? mesh.uv[i].y : 0}};
    }
    // The vertex array is bound first because it records the index buffer and the attribute layout
    // set below.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(PackedVertex)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * 4), mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex), reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), reinterpret_cast<void*>(28));
    if (mesh.skinned()) UploadSkin(mesh, g);
    // The instance arrays (model matrix, tint) are VAO state: enabled once; DrawItems points them.
    for (int i = 0; i < 5; ++i) {
        // Attributes 4 to 7 take the columns of the model matrix and 8 the tint, moving on once
        // per instance.
        glEnableVertexAttribArray(GLuint(4 + i));
        glVertexAttribDivisor(GLuint(4 + i), 1);
    }
    glBindVertexArray(0);
    // Uploads happen in the middle of DrawItems and change its bindings. These values make it bind
    // the vertex array and the instance buffer again before the draw.
    boundVao_ = 0;
    arrayBuffer_ = g.vbo;
    g.version = mesh.version();
    return &g;
}

// Bone indices and weights in a buffer of their own, so rigid meshes keep their vertex layout.
void GLBackend::UploadSkin(const Mesh& mesh, GpuMesh& g) {
    // 20 bytes, with the weights at offset 4. One byte per index means that kMaxBones cannot go
    // above 256.
    struct SkinVertex {
        uint8_t index[4];
        float weight[4];
    };
    std::vector<SkinVertex> data(mesh.vertices.size());
    // The highest usable bone: with 40 bind poses this is 39, provided kMaxBones is no smaller
    // than 40.
    const int last = int(std::min<size_t>(mesh.bindposes.size(), SkinnedMeshRenderer::kMaxBones)) - 1;
    for (size_t i = 0; i < data.size(); ++i) {
        const BoneWeight& w = mesh.boneWeights[i];
        for (int k = 0; k < 4; ++k) {
            // A bone past the palette would read outside the uniform array.
            data[i].index[k] = uint8_t(std::min<int>(w.boneIndex[k], last));
            data[i].weight[k] = w.weight[k];
        }
    }
    if (!g.skinVbo) glGenBuffers(1, &g.skinVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(SkinVertex)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(9);
    // Not normalised, so bone 7 arrives as 7.0 and the shader turns it back into an index;
    // normalised it would arrive as 7 / 255.
    glVertexAttribPointer(9, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(SkinVertex), nullptr);
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
                          reinterpret_cast<void*>(offsetof(SkinVertex, weight)));
    arrayBuffer_ = g.skinVbo;
}

// Built when the first skinned caster turns up. The flag keeps a failed build from being repeated
// for each draw, and null makes DrawItems leave that shadow out.
GLBackend::Program* GLBackend::DepthSkinnedProgram() {
    if (!depthSkinned_.id && !depthSkinnedTried_) {
        depthSkinnedTried_ = true;
        Build(depthSkinned_, std::string(kInstancedVs) + kDepthVs, kDepthFs, "depth skinned", SkinDefine(true));
    }
    return depthSkinned_.id ? &depthSkinned_ : nullptr;
}

// Gives the GL name for a texture, uploading it when the version differs from the stored one.
// Filter and wrap modes are read only during an upload, so changing them without a new version has
// no effect.
unsigned GLBackend::TextureId(const Texture* tex) {
    if (!tex) return whiteTexture_;
    GpuTexture& g = textures_[tex->uid()];
    if (g.id && g.version == tex->version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are read as tightly packed. With GL's default alignment of 4, a single-channel row of 5
    // pixels would be taken as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool r8 = tex->format() == TextureFormat::R8;
    glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, tex->width(), tex->height(), 0, r8 ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, tex->pixels().data());
    if (r8) {
        // A single-channel texture reads as white with its value in alpha, so it works as a
        // coverage mask in the same shaders.
        const GLint swz[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swz[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swz[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swz[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swz[3]);
    }
    // Only Trilinear gets mipmaps. A mipmap filter on the others would leave the texture
    // incomplete. Magnification has no mipmap filters in GL, so it takes plain nearest or linear
    // in each case.
    bool mips = tex->filterMode == FilterMode::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    GLint mag = tex->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = tex->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = tex->version();
    return g.id;
}

// Makes the offscreen targets fit the request and reallocates only what changed. sceneTargets is
// false in a float frame, where the post passes supply the target and the 8-bit ones are left as
// they were. Framebuffer bindings may change here, so callers bind their own target afterwards.
void GLBackend::EnsureTargets(int w, int h, int samples, int shadowSize, int shadowLayers, bool sceneTargets) {
    samples = std::min(samples, maxSamples_);
    // Fewer than two samples means none: a request for 1 becomes 0, which RenderScene takes as
    // nothing to resolve.
    if (samples < 2) samples = 0;
    if (sceneTargets && (w != sceneW_ || h != sceneH_ || samples != sceneSamples_)) {
        if (!sceneFbo_) {
            glGenFramebuffers(1, &sceneFbo_);
            glGenRenderbuffers(1, &sceneColor_);
            glGenRenderbuffers(1, &sceneDepth_);
            glGenFramebuffers(1, &resolveFbo_);
            glGenRenderbuffers(1, &resolveColor_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        // Colour and depth have to use the same sample count, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        // Single-sampled and of the scene's own size, because a multisample resolve cannot scale.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
        sceneW_ = w;
        sceneH_ = h;
        sceneSamples_ = samples;
    }
    // At least one texel and one layer, so the texture can be allocated even when shadows are off.
    shadowSize = std::max(1, shadowSize);
    shadowLayers = std::clamp(shadowLayers, 1, kMaxShadowCascades);
    if (shadowSize != shadowSize_ || shadowLayers != shadowLayers_) {
        if (!shadowTex_) {
            glGenFramebuffers(kMaxShadowCascades, shadowFbo_);
            glGenTextures(1, &shadowTex_);
        }
        glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTex_);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, shadowLayers, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A shadow sampler needs comparison mode: a read returns the result of testing the
        // reference depth against the stored one, 1 for lit and 0 for shadowed, and linear
        // filtering may blend the neighbouring results.
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        const GLenum none = GL_NONE;
        // One framebuffer per layer, so that each cascade is cleared and drawn alone. With no
        // colour attachment the draw and read buffers are set to none; each framebuffer keeps that
        // setting, so once is enough.
        for (int i = 0; i < shadowLayers; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[i]);
            glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowTex_, 0, i);
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }
        shadowSize_ = shadowSize;
        shadowLayers_ = shadowLayers;
    }
}

// Draws one list, either for a shadow cascade or for a camera. A shadow pass expects depth_ in use
// with its light matrix set; a camera pass expects SetFrameUniforms to have run. An item that
// cannot be drawn is skipped and the rest go on. firstInstance counts into the buffer that
// RenderScene filled from the same planner.
void GLBackend::DrawItems(const std::vector<DrawItem>& items, BatchPlanner& planner, bool shadowPass,
                          RenderStats& stats) {
    // Other passes bind their own arrays, buffers and programs in between.
    boundVao_ = 0;
    arrayBuffer_ = 0;
    boundLit_ = nullptr;
    Program* boundDepth = &depth_;
    for (const DrawItem& d : items) {
        // Chunks and caster groups take their mesh and index range from the planner. Other items
        // bring their own mesh, where a negative subMesh means all its indices.
        const Mesh* mesh = d.chunk >= 0         ? planner.ChunkMesh(d.chunk)
                           : d.casterGroup >= 0 ? planner.CasterMesh(d.casterGroup)
                                                : d.mesh;
        if (!mesh || mesh->indices.empty()) continue;
        GpuMesh* g = Upload(*mesh);
        if (!g) continue;
        SubMesh sm = d.chunk >= 0         ? planner.TileRange(d.chunk, d.tile, d.tileCount)
                     : d.casterGroup >= 0 ? planner.CasterTileRange(d.casterGroup, d.tile, d.tileCount)
                     : d.subMesh < 0      ? SubMesh{0, uint32_t(mesh->indices.size())}
                                          : mesh->GetSubMesh(d.subMesh);
        // A sub-mesh range reaching past the index list is cut back to it.
        if (sm.indexStart >= mesh->indices.size()) continue;
        // With 100 indices, a range of 30 starting at 90 is cut to 10 and then to 9, so that only
        // whole triangles remain. The start has to be checked first, as the unsigned subtraction
        // would wrap.
        sm.indexCount = std::min<uint32_t>(sm.indexCount, uint32_t(mesh->indices.size()) - sm.indexStart);
        sm.indexCount -= sm.indexCount % 3;
        if (sm.indexCount == 0) continue;
        // Without the skin buffer the bone attributes would have no data to read.
        if (d.skin && !g->skinVbo) continue;
        if (shadowPass) {
            Program* dp = d.skin ? DepthSkinnedProgram() : &depth_;
            if (!dp) continue;
            if (dp != boundDepth) {
                glUseProgram(dp->id);
                boundDepth = dp;
                // The skinned program holds its own uViewProj, so the cascade's matrix is sent
                // each time it is taken up. depth_ still has the value that RenderScene set.
                if (dp == &depthSkinned_) glUniformMatrix4fv(dp->U("uViewProj"), 1, GL_FALSE, shadowViewProj_.m);
            }
            if (d.skin) SendPalette(*dp, *d.skin, *mesh);
        } else {
            const Material& m = *d.material;
            Program* lp = LitProgram(m.surface, d.skin != nullptr);
            if (!lp) continue;
            if (lp != boundLit_) {
                glUseProgram(lp->id);
                boundLit_ = lp;
                // A program gets the view's uniforms on its first use in that view; the serial
                // tells whether that has happened.
                if (lp->frameSerial != frameSerial_) SendFrameUniforms(*lp);
            }
            Program& p = *lp;
            if (d.skin) SendPalette(p, *d.skin, *mesh);
            // Only what differs from the draw before is sent.
            DrawUniforms& du = p.draw;
            Vector3 e = LinearRgb(m.emission);
            if (!du.valid || e != du.emission) {
                glUniform3f(p.U("uEmission"), e.x, e.y, e.z);
                du.emission = e;
            }
            Vector4 st{m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y};
            if (!du.valid || st != du.uvST) {
                glUniform4f(p.U("uUvST"), st.x, st.y, st.z, st.w);
                du.uvST = st;
            }
            if (!du.valid || m.unlit != du.unlit) {
                glUniform1i(p.U("uUnlit"), m.unlit ? 1 : 0);
                du.unlit = m.unlit;
            }
            // The night light follows the hour, so it is sent per view as well as per material.
            if (!du.valid || d.material != du.material) {
                // Smoothness and night light are compared by material pointer and not by value, so
                // a material must not change while a view is being drawn.
                glUniform1f(p.U("uSmooth"), std::clamp(m.smoothness, 0.0f, 1.0f));
                Vector3 ne = LinearRgb(m.nightEmission) * std::clamp(RenderSettings::nightLights, 0.0f, 1.0f);
                glUniform3f(p.U("uNightEmission"), ne.x, ne.y, ne.z);
                du.material = d.material;
            }
            // Uniform values stay with their program, so this record is kept per program.
            // drawState_ covers texture bindings and culling, which the programs share.
            du.valid = true;
            unsigned tex = TextureId(m.mainTexture.get());
            if (!drawState_.valid || tex != drawState_.texture) {
                glBindTexture(GL_TEXTURE_2D, tex);
                drawState_.texture = tex;
            }
            unsigned emissionTex = TextureId(m.emissionMap.get());
            if (!drawState_.valid || emissionTex != drawState_.emissionMap) {
                glActiveTexture(GL_TEXTURE2);
                glBindTexture(GL_TEXTURE_2D, emissionTex);
                glActiveTexture(GL_TEXTURE0);
                drawState_.emissionMap = emissionTex;
            }
            if (!drawState_.valid || m.doubleSided != drawState_.doubleSided) {
                if (m.doubleSided) glDisable(GL_CULL_FACE);
                else glEnable(GL_CULL_FACE);
                drawState_.doubleSided = m.doubleSided;
            }
            drawState_.valid = true;
        }
        if (g->vao != boundVao_) {
            glBindVertexArray(g->vao);
            boundVao_ = g->vao;
        }
        // glVertexAttribPointer takes its source from the buffer bound at that moment, so the
        // instance buffer has to be bound before the pointers are set.
        if (arrayBuffer_ != instanceVbo_) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            arrayBuffer_ = instanceVbo_;
        }
        // OpenGL 3.3 and ES 3.0 have no draw call with a base instance, so the attribute pointers
        // are moved instead. The vertex array remembers them, and instanceBase saves setting them
        // again for the same offset. The matrix is read from the very start of InstanceData, 16
        // bytes per column, so it must stay the first member.
        const size_t base = size_t(d.firstInstance) * sizeof(InstanceData);
        if (g->instanceBase != base) {
            for (int i = 0; i < 4; ++i)
                glVertexAttribPointer(GLuint(4 + i), 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                      reinterpret_cast<void*>(base + size_t(i) * 16));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
            g->instanceBase = base;
        }
        // The start is given as a byte offset into 32-bit indices: index 90 lies at byte 360.
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(sm.indexStart) * 4), GLsizei(d.instanceCount));
        ++stats.drawCalls;
        if (shadowPass) ++stats.shadowDrawCalls;
        stats.triangles += int(sm.indexCount / 3 * d.instanceCount);
    }
    if (boundVao_) glBindVertexArray(0);
    // RenderScene sets the next cascade's matrix through depth_, and glUniform writes to the
    // program in use, so depth_ has to be back in place.
    if (shadowPass && boundDepth != &depth_) glUseProgram(depth_.id);
}

// The program must already be in use. paletteFrame_ rises once per RenderScene, so the shadow and
// camera passes of one frame ask for the palette with the same number.
void GLBackend::SendPalette(Program& p, const SkinnedMeshRenderer& skin, const Mesh& mesh) {
    const std::vector<Matrix4x4>& bones = skin.Palette(mesh, paletteFrame_);
    if (!bones.empty()) glUniformMatrix4fv(p.U("uBones"), GLsizei(bones.size()), GL_FALSE, bones[0].m);
}

// Starts a view without sending a uniform: raising the serial marks the lit programs as stale, and
// SendFrameUniforms brings each up to date when DrawItems first uses it. view_ keeps pointers and
// not copies, so the four arguments must live until the view has been drawn.
void GLBackend::SetFrameUniforms(const CameraView& cam, const ShadowView& shadow, const FrameLights& L,
                                 const QualitySettings& q) {
    view_ = {&cam, &shadow, &L, &q};
    ++frameSerial_;
    // The shadow map stays on unit 1 for the whole view; unit 0 is made active again because later
    // texture binds expect it.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
    // The previous camera's sky and particles leave other textures and culling behind, so the
    // cached state is dropped.
    drawState_.valid = false;
    boundLit_ = nullptr;
}

// Sends what is the same for the whole view, and expects p to be in use. Clearing draw.valid makes
// DrawItems send the material values again as well, since the night light may have changed between
// views.
void GLBackend::SendFrameUniforms(Program& p) {
    const CameraView& cam = *view_.cam;
    const ShadowView& shadow = *view_.shadow;
    const FrameLights& L = *view_.lights;
    const QualitySettings& q = *view_.quality;
    p.frameSerial = frameSerial_;
    p.draw.valid = false;
    glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, cam.viewProjection.m);
    glUniform1i(p.U("uMainTex"), 0);
    // Samplers of different types must not point to the same unit in a draw, so the shadow sampler
    // cannot stay at the default unit 0 beside the main texture.
    glUniform1i(p.U("uShadowMap"), 1);
    glUniform1i(p.U("uEmissionMap"), 2);
    glUniform1i(p.U("uHdr"), hdrFrame_ ? 1 : 0);
    // Wraps after 3600 seconds of frame time, because a float gets too coarse for smooth waves as
    // it grows.
    glUniform1f(p.U("uTime"), float(std::fmod(frameTime_, 3600.0)));
    // A density of 0 makes the shader skip its height fog branch.
    glUniform2f(p.U("uHeightFog"), RenderSettings::fog ? std::max(0.0f, RenderSettings::heightFogDensity) : 0.0f,
                RenderSettings::heightFogFalloff);
    Vector3 st = LinearRgb(RenderSettings::skyTopColor), sh = LinearRgb(RenderSettings::skyHorizonColor),
            sg = LinearRgb(RenderSettings::groundColor);
    glUniform3f(p.U("uSkyTop"), st.x, st.y, st.z);
    glUniform3f(p.U("uSkyHorizon"), sh.x, sh.y, sh.z);
    glUniform3f(p.U("uSkyGround"), sg.x, sg.y, sg.z);
    glUniform3f(p.U("uSunDir"), L.sunDirection.x, L.sunDirection.y, L.sunDirection.z);
    glUniform3f(p.U("uSunColor"), L.sunColor.x, L.sunColor.y, L.sunColor.z);
    static_assert(kMaxShadowCascades == 3, "the lit shader's cascade arrays hold three");
    if (shadow.enabled) {
        Matrix4x4 m[kMaxShadowCascades];
        float ends[kMaxShadowCascades], blends[kMaxShadowCascades], bias[kMaxShadowCascades];
        // Only the first cascadeCount entries are filled and sent; uCascadeCount keeps the shader
        // from reading further.
        for (int i = 0; i < shadow.cascadeCount; ++i) {
            const ShadowCascade& c = shadow.cascades[i];
            m[i] = c.viewProjection;
            ends[i] = c.farDepth;
            blends[i] = c.blendDepth;
            // Normal offset scaled to each map's texel keeps acne off without peter-panning.
            bias[i] = c.texel * 1.5f;
        }
        const int n = shadow.cascadeCount;
        glUniformMatrix4fv(p.U("uLightViewProj"), n, GL_FALSE, m[0].m);
        glUniform1fv(p.U("uCascadeEnd"), n, ends);
        glUniform1fv(p.U("uCascadeBlend"), n, blends);
        glUniform1fv(p.U("uCascadeBias"), n, bias);
        glUniform1i(p.U("uCascadeCount"), n);
        glUniform1f(p.U("uShadowStrength"), L.shadowStrength);
        // The width of one shadow texel in texture coordinates, 1 / 2048 for a map of 2048. The
        // nine soft reads are spaced 1.25 of it apart.
        glUniform1f(p.U("uShadowTexel"), 1.0f / float(shadowSize_));
        glUniform3f(p.U("uShadowEye"), shadow.eye.x, shadow.eye.y, shadow.eye.z);
        glUniform3f(p.U("uShadowForward"), shadow.forward.x, shadow.forward.y, shadow.forward.z);
    }
    float amb = RenderSettings::ambientIntensity;
    // Light from above is the midpoint of horizon and top colour. The shader blends from the
    // ground value to this one as a normal turns from straight down to straight up.
    Vector3 sky = LinearRgb(Color::Lerp(RenderSettings::skyHorizonColor, RenderSettings::skyTopColor, 0.5f)) * (0.55f * amb);
    Vector3 ground = LinearRgb(RenderSettings::groundColor) * (0.45f * amb);
    glUniform3f(p.U("uSkyAmbient"), sky.x, sky.y, sky.z);
    glUniform3f(p.U("uGroundAmbient"), ground.x, ground.y, ground.z);
    glUniform3f(p.U("uCameraPos"), cam.position.x, cam.position.y, cam.position.z);
    // The shader's light arrays hold 16, so this count must not go above that. The w parts carry
    // extra data: in localColor the kind (0 directional, 1 point, 2 spot), in localPosition the
    // range, in localDirection the cosine of a spot's outer angle.
    int n = std::min(L.localCount, q.maxLocalLights);
    glUniform1i(p.U("uLocalCount"), n);
    if (n > 0) {
        glUniform4fv(p.U("uLocalPos"), n, &L.localPosition[0].x);
        glUniform4fv(p.U("uLocalColor"), n, &L.localColor[0].x);
        glUniform4fv(p.U("uLocalDir"), n, &L.localDirection[0].x);
    }
    Vector4 fog = FogParams(q);
    glUniform4f(p.U("uFog"), fog.x, fog.y, fog.z, fog.w);
    // Alpha 0 in the fog colour means that the horizon colour is used, so distant things merge
    // with the sky. DrawParticles follows the same rule, which keeps both kinds of fog alike.
    Color fc = RenderSettings::fogColor.a > 0 ? RenderSettings::fogColor : RenderSettings::skyHorizonColor;
    Vector3 f = LinearRgb(fc);
    glUniform3f(p.U("uFogColor"), f.x, f.y, f.z);
    glUniform1f(p.U("uExposure"), RenderSettings::exposure * 0.8f);
    // Colours come with the instances.
    glUniform4f(p.U("uColor"), 1, 1, 1, 1);
}

// Fills what the opaque pass left uncovered, so it runs after that pass and before the blended
// items, which need the sky behind them. MeasureFill also uses it as its load.
void GLBackend::DrawSky(const CameraView& cam, const FrameLights& L, RenderStats& stats) {
    glUseProgram(sky_.id);
    Matrix4x4 inv = cam.viewProjection.Inverse();
    glUniformMatrix4fv(sky_.U("uInvViewProj"), 1, GL_FALSE, inv.m);
    Vector3 t = LinearRgb(RenderSettings::skyTopColor), h = LinearRgb(RenderSettings::skyHorizonColor),
            g = LinearRgb(RenderSettings::groundColor);
    glUniform3f(sky_.U("uTop"), t.x, t.y, t.z);
    glUniform3f(sky_.U("uHorizon"), h.x, h.y, h.z);
    glUniform3f(sky_.U("uGround"), g.x, g.y, g.z);
    glUniform3f(sky_.U("uSunDir"), L.sunDirection.x, L.sunDirection.y, L.sunDirection.z);
    // Without a sun, black removes both the disc and the glow.
    Vector3 sc = L.sun ? L.sunColor : Vector3{};
    glUniform3f(sky_.U("uSunColor"), sc.x, sc.y, sc.z);
    glUniform1f(sky_.U("uExposure"), RenderSettings::exposure * 0.8f);
    glUniform1i(sky_.U("uSolid"), cam.clear == CameraClearFlags::SolidColor);
    glUniform1i(sky_.U("uHdr"), hdrFrame_ ? 1 : 0);
    // Sent as a display colour, without LinearRgb; the shader converts it when the target is a
    // float one.
    glUniform3f(sky_.U("uSolidColor"), cam.background.r, cam.background.g, cam.background.b);
    // RenderScene makes clockwise the front side and this triangle winds the other way, so culling
    // would drop it.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    drawState_.valid = false;  // face culling is off now
    ++stats.drawCalls;
    stats.triangles += 1;
}

// Draws the camera's particle systems, with one instanced call for each that has particles. They
// are tested against the scene's depth but do not write their own, so one quad does not cut a hole
// in another. The fog uses the quality settings that SetFrameUniforms stored.
void GLBackend::DrawParticles(const CameraView& cam, RenderStats& stats) {
    if (cam.particles.empty()) return;
    glUseProgram(particle_.id);
    glUniformMatrix4fv(particle_.U("uViewProj"), 1, GL_FALSE, cam.viewProjection.m);
    glUniform3f(particle_.U("uRight"), cam.right.x, cam.right.y, cam.right.z);
    glUniform3f(particle_.U("uUp"), cam.up.x, cam.up.y, cam.up.z);
    glUniform3f(particle_.U("uCameraPos"), cam.position.x, cam.position.y, cam.position.z);
    glUniform1i(particle_.U("uTex"), 0);
    Vector4 fog = FogParams(view_.quality ? *view_.quality : QualitySettings{});
    glUniform4f(particle_.U("uFog"), fog.x, fog.y, fog.z, fog.w);
    Color fc = RenderSettings::fogColor.a > 0 ? RenderSettings::fogColor : RenderSettings::skyHorizonColor;
    float exposure = RenderSettings::exposure * 0.8f;
    // In a float frame the fog colour has to match the particle colours, which the shader makes
    // linear and divides by the exposure. The floor of 0.001 is the shader's too and avoids
    // dividing by zero.
    Vector3 fl = LinearRgb(fc) / std::max(exposure, 1e-3f);
    if (hdrFrame_) glUniform3f(particle_.U("uFogDisplay"), fl.x, fl.y, fl.z);
    else glUniform3f(particle_.U("uFogDisplay"), fc.r, fc.g, fc.b);
    glUniform1i(particle_.U("uHdr"), hdrFrame_ ? 1 : 0);
    glUniform1f(particle_.U("uExposure"), exposure);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBindVertexArray(particleVao_);
    std::vector<ParticleInstance> data;
    for (ParticleSystem* ps : cam.particles) {
        const auto& parts = ps->particles();
        if (parts.empty()) continue;
        data.resize(parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto& q = parts[i];
            // A particle's own lifetime and size (randomised at birth) seed its turn and spin.
            float h = q.lifetime * 7.31f + q.size * 3.17f;
            // Keeps only the fraction. Lifetime 2 and size 0.5 give 16.205, so h is 0.205: the
            // particle starts at 1.29 radians and turns by about -0.885 per unit of age. Both
            // inputs must stay the same during its life, or the angle would jump.
            h -= std::floor(h);
            float spin = h * 6.2831853f + q.age * (h - 0.5f) * 3.0f;
            data[i] = {{q.position.x, q.position.y, q.position.z}, ps->SizeOf(q), ps->ColorOf(q).ToRGBA8(), spin};
        }
        // Addition gives the same sum in whatever order, so additive systems are not sorted.
        // Sorting works within one system; the systems themselves keep their order in the camera's
        // list.
        if (!ps->additive) {
            // Far to near so alpha blending layers correctly.
            std::sort(data.begin(), data.end(), [&](const ParticleInstance& a, const ParticleInstance& b) {
                auto d2 = [&](const ParticleInstance& x) {
                    float dx = x.pos[0] - cam.position.x, dy = x.pos[1] - cam.position.y, dz = x.pos[2] - cam.position.z;
                    return dx * dx + dy * dy + dz * dz;
                };
                return d2(a) > d2(b);
            });
        }
        glBindBuffer(GL_ARRAY_BUFFER, particleInstanceVbo_);
        // Asks for new storage each time, as the GPU may still be reading what the previous system
        // put there.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(ParticleInstance)), data.data(), GL_STREAM_DRAW);
        glUniform1i(particle_.U("uAdditive"), ps->additive ? 1 : 0);
        if (ps->additive) glBlendFunc(GL_ONE, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Made active first because TextureId may bind and upload on the active unit.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(ps->texture ? ps->texture.get() : softDisc_.get()));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(data.size()));
        ++stats.drawCalls;
        stats.triangles += int(data.size() * 2);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Draws a frame offscreen and brings it to the window. The order matters: dead objects are freed,
// targets sized and instances uploaded before the first draw, and the cascades come before the
// cameras because the lit pass reads the finished shadow map.
void GLBackend::RenderScene(std::vector<CameraView>& cameras, const ShadowView& shadow, const FrameLights& lights,
                            BatchPlanner& planner, const QualitySettings& q, RenderStats& stats) {
    if (!ok_) return;
    // The counter keeps running between calls, so this call's share is the difference from here to
    // the end.
    const uint64_t calls0 = glcount::calls;
    ReleaseQueued();
    // With a window scale of 1 and a quality scale of 0.75, a 1920 by 1080 window is drawn at 1440
    // by 810. The floors below keep the target at one pixel or more.
    float scale = window_.renderScale() * std::max(0.1f, q.renderScale);
    int w = std::max(1, int(std::lround(window_.width() * scale)));
    int h = std::max(1, int(std::lround(window_.height() * scale)));
    // Time moves by a fixed sixtieth of a second per call and not by the clock; it drives the
    // water's waves.
    frameTime_ += 1.0 / 60.0;
    ++paletteFrame_;
    // Medium and high draw into a float target that the post passes tone-map.
    int samples = std::min(q.msaaSamples, maxSamples_) < 2 ? 0 : std::min(q.msaaSamples, maxSamples_);
    // Stays 0 when the quality turns the float target off or the post passes are not usable; the
    // frame then takes the 8-bit path, where the shaders apply the tone curve themselves.
    unsigned hdrFbo = q.hdr && post_.ok() ? post_.SceneTarget(w, h, samples) : 0;
    hdrFrame_ = hdrFbo != 0;
    EnsureTargets(w, h, q.msaaSamples, q.shadowMapSize, std::max(1, shadow.cascadeCount), !hdrFrame_);

    const auto& inst = planner.instances();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Grows to twice the need: 10000 bytes over a smaller capacity make it 20000, and later frames
    // up to that size leave it alone. The minimum of 64 gives the buffer storage even without
    // instances.
    size_t bytes = std::max<size_t>(64, inst.size() * sizeof(InstanceData));
    if (bytes > instanceCapacity_) instanceCapacity_ = bytes * 2;
    // Asking for fresh storage before the copy lets the driver keep the old block for draws still
    // running, instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (!inst.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(inst.size() * sizeof(InstanceData)), inst.data());

    // These states are set afresh each frame and not relied on. With the scissor test off, the
    // clears below reach the whole shadow layer and the whole target.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);
    // Meshes wind clockwise seen from outside (left-handed space).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    if (shadow.enabled) {
        glViewport(0, 0, shadowSize_, shadowSize_);
        glUseProgram(depth_.id);
        // Both sides of a surface cast, so open or thin meshes throw shadows too. The polygon
        // offset pushes the stored depth away from the light, more so on steep slopes, which keeps
        // surfaces from shadowing themselves.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        for (int i = 0; i < shadow.cascadeCount; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[i]);
            glClear(GL_DEPTH_BUFFER_BIT);
            shadowViewProj_ = shadow.cascades[i].viewProjection;
            glUniformMatrix4fv(depth_.U("uViewProj"), 1, GL_FALSE, shadowViewProj_.m);
            // shadowDrawCalls adds up over the cascades, so the count of one cascade is the
            // difference across its draw.
            const int before = stats.shadowDrawCalls;
            DrawItems(shadow.casters[i], planner, true, stats);
            stats.cascadeDrawCalls[i] = stats.shadowDrawCalls - before;
        }
        stats.shadowCascades = shadow.cascadeCount;
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, hdrFrame_ ? hdrFbo : sceneFbo_);
    glViewport(0, 0, w, h);
    // Clears the whole target, so areas outside the cameras' viewports come out black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (CameraView& cam : cameras) {
        // Viewports are fractions of the target: x = 0.5 in a target 1440 wide starts at 720. The
        // scissor has to be set as well, because glClear ignores the viewport.
        int vx = int(cam.viewport.x * w), vy = int(cam.viewport.y * h);
        int vw = std::max(1, int(cam.viewport.width * w)), vh = std::max(1, int(cam.viewport.height * h));
        glViewport(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        // Clears depth only, and only inside the scissor. DrawSky replaces the colour in the
        // skybox and solid modes. A camera set to Nothing keeps the earlier depth, so what was
        // drawn before can still hide its items.
        if (cam.clear != CameraClearFlags::Nothing) glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        SetFrameUniforms(cam, shadow, lights, q);
        DrawItems(cam.opaque, planner, false, stats);
        // The sky after the opaque pass, at the far plane: only the pixels nothing covers shade it.
        if (cam.clear == CameraClearFlags::Skybox || cam.clear == CameraClearFlags::SolidColor)
            DrawSky(cam, lights, stats);
        if (!cam.transparent.empty()) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Blended items are tested against the opaque depth but do not write their own, so one
            // does not hide another that is drawn after it.
            glDepthMask(GL_FALSE);
            DrawItems(cam.transparent, planner, false, stats);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        DrawParticles(cam, stats);
        glDisable(GL_SCISSOR_TEST);
    }

    if (hdrFrame_) {
        // Finish gets the window's full size, not the scaled one, and the projection of the first
        // camera, or the identity when there is none.
        post_.Finish(window_.framebuffer(), window_.width(), window_.height(),
                     cameras.empty() ? Matrix4x4::Identity() : cameras[0].projection, q, stats);
        glBindFramebuffer(GL_FRAMEBUFFER, window_.framebuffer());
        stats.glCalls += int(glcount::calls - calls0);
        return;
    }
    // One blit onto the shown framebuffer: the multisample resolve goes straight there when the
    // sizes match (a resolve cannot scale); otherwise resolve first, then scale.
    const bool same = w == window_.width() && h == window_.height();
    unsigned src = sceneFbo_;
    // True when one blit is enough: there are no samples to resolve, or the sizes match and the
    // window has not refused a resolve. directResolve_ is negative while untried, 1 once it has
    // worked and 0 after a refusal.
    bool direct = sceneSamples_ <= 0 || (same && directResolve_ != 0);
    if (sceneSamples_ > 0 && !direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        src = resolveFbo_;
    }
    // Older errors are cleared so that the check after the blit sees only the blit's own. Both are
    // done only while directResolve_ is still undecided.
    if (sceneSamples_ > 0 && direct && directResolve_ < 0)
        while (glGetError() != GL_NO_ERROR) {
        }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window_.framebuffer());
    glBlitFramebuffer(0, 0, w, h, 0, 0, window_.width(), window_.height(), GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    if (sceneSamples_ > 0 && direct && directResolve_ < 0) {
        // A window whose format differs from the scene's refuses the resolve: resolve apart then.
        directResolve_ = glGetError() == GL_NO_ERROR ? 1 : 0;
        if (!directResolve_) {
            Log::Info("Renderer: the window takes no multisample resolve; resolving apart");
            // The refused blit drew nothing, so this frame is brought over in two steps here;
            // later frames go through the separate resolve above.
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window_.framebuffer());
            glBlitFramebuffer(0, 0, w, h, 0, 0, window_.width(), window_.height(), GL_COLOR_BUFFER_BIT,
                              same ? GL_NEAREST : GL_LINEAR);
        }
    }
    if (canInvalidate_) {
        // Nothing drawn offscreen is read again: tile-based GPUs then skip writing it back.
        const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, both);
        // The resolve framebuffer has only a colour attachment, so just the first entry of the
        // list is given, and only when this frame used it.
        if (src == resolveFbo_) {
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, both);
        }
        const GLenum depth = GL_DEPTH_ATTACHMENT;
        for (int i = 0; i < shadow.cascadeCount; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[i]);
            glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, window_.framebuffer());
    glUseProgram(0);
    stats.glCalls += int(glcount::calls - calls0);
}

// Times the sky as a full-screen load at 1280 by 720 and returns milliseconds per pass, or 1000
// when the renderer is not usable, which reads as very slow. The scene targets keep this size
// until a later EnsureTargets call asks for another.
float GLBackend::MeasureFill() {
    if (!ok_) return 1e3f;
    // The present shadow size and layer count are passed back in so that the shadow map is not
    // reallocated; before the first frame 1024 and one layer are used.
    EnsureTargets(1280, 720, 0, shadowSize_ > 0 ? shadowSize_ : 1024, std::max(1, shadowLayers_), true);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, 1280, 720);
    glDisable(GL_SCISSOR_TEST);
    // Without the depth test each pass shades each pixel, whatever the depth buffer holds.
    glDisable(GL_DEPTH_TEST);
    CameraView view;
    view.viewProjection = Matrix4x4::Perspective(60, 16.0f / 9, 0.3f, 1000);
    FrameLights lights;
    RenderStats ignored;
    DrawSky(view, lights, ignored);  // first use compiles and allocates
    // Waits for the GPU, so the warm-up pass stays out of the timing. The second glFinish makes
    // the measured time include the GPU's work and not just the queuing of commands.
    glFinish();
    const int passes = 6;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) DrawSky(view, lights, ignored);
    glFinish();
    float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count() / passes;
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, window_.framebuffer());
    return ms;
}

// The overlay is drawn at the window's own size, not at the scaled size of the scene, so the
// viewport is set anew with the target.
void GLBackend::BindWindowTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, window_.framebuffer());
    glViewport(0, 0, window_.width(), window_.height());
}

// Draws the 2D batches straight onto the window, so it has to follow RenderScene, whose final copy
// would cover them. Batches hold plain texture pointers; the textures must live until this call
// ends.
void GLBackend::DrawOverlay(const Renderer2D& r2d, RenderStats& stats) {
    if (!ok_) return;
    const uint64_t calls0 = glcount::calls;
    BindWindowTarget();
    if (r2d.batches().empty()) {
        stats.glCalls += int(glcount::calls - calls0);
        return;
    }
    const auto& src = r2d.vertices();
    std::vector<OverlayVertex> verts(src.size());
    for (size_t i = 0; i < src.size(); ++i)
        verts[i] = {{src[i].position.x, src[i].position.y}, {src[i].uv.x, src[i].uv.y}, src[i].color.ToRGBA8()};
    // Four vertices in a row make one quad; the indices below rely on that grouping.
    size_t quads = src.size() / 4;
    glBindVertexArray(overlayVao_);
    if (quads > overlayQuadCapacity_) {
        // The index pattern is the same for each quad, so it is kept and only rebuilt when more
        // quads are needed than it covers: a need for 1500 reserves 3000, and a small overlay
        // reserves 1024.
        overlayQuadCapacity_ = std::max<size_t>(quads * 2, 1024);
        std::vector<uint32_t> idx(overlayQuadCapacity_ * 6);
        for (size_t q = 0; q < overlayQuadCapacity_; ++q) {
            // Two triangles share the diagonal: quad 2 gives 8, 9, 10 and 8, 10, 11.
            uint32_t b = uint32_t(q * 4);
            uint32_t* o = &idx[q * 6];
            o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b; o[4] = b + 2; o[5] = b + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(OverlayVertex)), verts.data(), GL_STREAM_DRAW);
    glUseProgram(overlay_.id);
    glUniform2f(overlay_.U("uScreen"), float(window_.width()), float(window_.height()));
    glUniform1i(overlay_.U("uTex"), 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& b : r2d.batches()) {
        if (b.quadCount == 0) continue;
        if (b.scissor) {
            glEnable(GL_SCISSOR_TEST);
            // Clip rectangles count from the top and GL from the bottom: in a window 1080 high, a
            // clip from 100 to 150 starts at y = 930. Sizes are rounded up and kept at 0 or more,
            // as GL rejects a negative one.
            int x = int(std::floor(b.clip.x)), y = int(std::floor(window_.height() - b.clip.yMax()));
            glScissor(x, y, std::max(0, int(std::ceil(b.clip.width))), std::max(0, int(std::ceil(b.clip.height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // A batch without a texture gets the white pixel and so shows its plain vertex colour.
        glBindTexture(GL_TEXTURE_2D, TextureId(b.texture));
        // The offset is in bytes, with 6 indices of 4 bytes per quad: quad 10 starts at 240.
        glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(b.firstQuad) * 6 * 4));
        ++stats.drawCalls;
        stats.triangles += int(b.quadCount * 2);
    }
    // The scissor test would otherwise go on to limit later clears and draws to the last batch's
    // clip.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    stats.glCalls += int(glcount::calls - calls0);
}

// Copies the window's image into rgba as 8-bit RGBA with the bottom row first, as GL returns it.
// Call it before the buffers are swapped, since the back buffer's content is undefined afterwards.
// rgba is resized and zeroed in each case; false means that GL reported an error and the pixels
// are not to be used.
bool GLBackend::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    w = window_.width();
    h = window_.height();
    rgba.assign(size_t(w) * h * 4, 0);
    // Errors left by earlier passes are not the read-back's: clear them so only its own count.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, window_.framebuffer());
    // GL_BACK names a buffer of the default framebuffer only; a framebuffer object refuses it.
    if (window_.framebuffer() == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace nh
