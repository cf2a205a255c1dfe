#pragma once

namespace nh {

enum class QualityLevel { Low, Medium, High };

// What a quality level costs: shadow detail, antialiasing and resolution.
struct QualitySettings {
    bool shadows = true;
    int shadowMapSize = 2048;     // pixels square
    float shadowDistance = 90;    // metres from the camera that get shadows
    bool softShadows = true;      // 3x3 filtered taps instead of one
    int msaaSamples = 4;
    float renderScale = 1;        // multiplies the window's own scale
    int maxLocalLights = 8;       // point and spot lights per frame
    bool hdr = true;              // float scene target, bloom and tone mapping as a post pass
    bool surfaceDetail = true;    // procedural bump and roughness in the lit shader
    bool ambientOcclusion = true; // screen-space ambient occlusion in the post pass

    static QualitySettings Preset(QualityLevel level) {
        QualitySettings q;
        switch (level) {
            case QualityLevel::Low:
                q.shadowMapSize = 1024;
                q.shadowDistance = 50;
                q.softShadows = false;
                q.msaaSamples = 0;
                q.renderScale = 0.75f;
                q.maxLocalLights = 4;
                // The software renderers pay per pixel: no post passes, no bump noise.
                q.hdr = false;
                q.surfaceDetail = false;
                q.ambientOcclusion = false;
                break;
            case QualityLevel::Medium:
                q.shadowMapSize = 2048;
                q.shadowDistance = 70;
                q.msaaSamples = 2;
                q.ambientOcclusion = false;
                break;
            case QualityLevel::High:
                break;
        }
        return q;
    }
};

// Counts of the last rendered frame.
struct RenderStats {
    int drawCalls = 0;     // every draw, shadow pass and overlay included
    int triangles = 0;
    int shadowDrawCalls = 0;
    int visibleRenderers = 0;
    int renderers = 0;     // enabled mesh renderers
    int staticBatches = 0; // merged region chunks
    int particles = 0;
    int postPasses = 0;    // full-screen passes after the scene (also in drawCalls)
    float frameMilliseconds = 0;  // real time between the last two frames
};

}  // namespace nh
