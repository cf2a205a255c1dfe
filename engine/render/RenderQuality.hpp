#pragma once

namespace nh {

enum class QualityLevel { Low, Medium, High };

// What a quality level costs: shadow detail, antialiasing and resolution.
struct QualitySettings {
    bool shadows = true;
    int shadowMapSize = 2048;     // pixels square
    float shadowDistance = 90;    // metres from the camera that get shadows
    bool softShadows = true;      // 3x3 filtered taps instead of one
    // The shadowed range is cut into cascades, each its own map of shadowMapSize: nearer ones
    // cover less and so are sharper. The near cascades end at shadowSplits (metres along the
    // view), the last at shadowDistance.
    int shadowCascades = 3;
    float shadowSplits[2] = {12, 35};
    int msaaSamples = 4;
    float renderScale = 1;        // multiplies the window's own scale
    int maxLocalLights = 8;       // point and spot lights per frame
    float detailPixels = 1;       // moving things smaller than this on screen are not drawn
    bool hdr = true;              // float scene target, bloom and tone mapping as a post pass
    bool surfaceDetail = true;    // procedural bump and roughness in the lit shader
    bool ambientOcclusion = true; // screen-space ambient occlusion in the post pass
    float drawDistance = 0;       // metres drawn, fog pulled in to match; 0: the camera's far plane
    float characterDetail = 1;    // scales the distances of skinned characters' full mesh and shadow
    float characterFarDistance = 0;  // metres past which skinned characters draw their coarsest mesh; 0: never
    float detailDistance = 0;     // metres within which small static dressing is drawn; 0: all of it
    float tileSize = 0;           // metres: static chunks drawn by tiles this size, nearest first; 0 whole

    static QualitySettings Preset(QualityLevel level) {
        QualitySettings q;
        switch (level) {
            case QualityLevel::Low:
                q.shadowMapSize = 1024;
                q.shadowDistance = 50;
                q.shadowCascades = 1;
                q.softShadows = false;
                q.msaaSamples = 0;
                q.renderScale = 0.75f;
                q.maxLocalLights = 4;
                q.detailPixels = 2;
                // The software renderers pay per pixel: no post passes, no bump noise.
                q.hdr = false;
                q.surfaceDetail = false;
                q.ambientOcclusion = false;
                q.characterDetail = 0.5f;
                q.detailDistance = 220;
                break;
            case QualityLevel::Medium:
                q.shadowMapSize = 2048;
                q.shadowDistance = 70;
                q.shadowCascades = 2;
                q.shadowSplits[0] = 20;
                q.msaaSamples = 2;
                q.ambientOcclusion = false;
                q.characterDetail = 0.75f;
                break;
            case QualityLevel::High:
                break;
        }
        return q;
    }
};

// Low for a software renderer (it shades on the CPU): no shadow map, fewer lights, and a nearer
// horizon, since it pays for every layer of the city behind the next and for every triangle
// however small (200 m against 280 m: a quarter fewer triangles at street level, a fifth less
// CPU a frame). Dynamic resolution then scales the image between half and full.
inline QualitySettings SoftwareQuality() {
    QualitySettings q = QualitySettings::Preset(QualityLevel::Low);
    q.shadows = false;
    q.maxLocalLights = 2;
    q.detailPixels = 3;
    q.drawDistance = 200;
    q.detailDistance = 150;
    // Street crowds are the most triangles after the city itself: far walkers go coarse.
    q.characterFarDistance = 20;
    // It pays for every hidden layer: small tiles, drawn front to back.
    q.tileSize = 64;
    return q;
}

// Counts of the last rendered frame.
struct RenderStats {
    int drawCalls = 0;     // every draw, shadow pass and overlay included
    int triangles = 0;
    int shadowDrawCalls = 0;
    int shadowCascades = 0;            // shadow maps drawn
    int cascadeDrawCalls[3] = {0, 0, 0};  // shadow draws of each
    int glCalls = 0;       // GL calls the render backend made (ImGui's own are not counted)
    int visibleRenderers = 0;
    int renderers = 0;     // enabled mesh renderers
    int staticBatches = 0; // merged region chunks
    int particles = 0;
    int postPasses = 0;    // full-screen passes after the scene (also in drawCalls)
    float frameMilliseconds = 0;  // real time between the last two frames
};

}  // namespace nh
