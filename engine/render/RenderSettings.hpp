#pragma once
#include "engine/render/Color.hpp"

namespace nh {

enum class FogMode { Linear, ExponentialSquared };

// Scene-wide look: the sky gradient, ambient light and distance fog.
struct RenderSettings {
    static inline Color skyTopColor{0.23f, 0.42f, 0.78f, 1};
    static inline Color skyHorizonColor{0.72f, 0.80f, 0.90f, 1};
    static inline Color groundColor{0.36f, 0.35f, 0.33f, 1};
    // Scales the sky-coloured ambient light.
    static inline float ambientIntensity = 1.0f;
    static inline bool fog = true;
    static inline FogMode fogMode = FogMode::Linear;
    // Sky horizon colour when fogColor's alpha is 0.
    static inline Color fogColor{0, 0, 0, 0};
    static inline float fogStartDistance = 60;  // metres
    static inline float fogEndDistance = 450;
    static inline float fogDensity = 0.004f;  // per metre (exponential)
    // Brightness multiplier before tone mapping.
    static inline float exposure = 1.0f;
    // 0 by day to 1 at night: how much of the materials' night emission is lit.
    static inline float nightLights = 0.0f;
    // Fog that thickens toward the ground: extra density per metre at sea level, and the
    // height over which it thins to a third.
    static inline float heightFogDensity = 0.0f;
    static inline float heightFogFalloff = 25.0f;
    // How strongly bright pixels bleed light (HDR presets only).
    static inline float bloomIntensity = 0.6f;
    static inline float bloomThreshold = 1.0f;

    static void Reset() {
        skyTopColor = {0.23f, 0.42f, 0.78f, 1};
        skyHorizonColor = {0.72f, 0.80f, 0.90f, 1};
        groundColor = {0.36f, 0.35f, 0.33f, 1};
        ambientIntensity = 1.0f;
        fog = true;
        fogMode = FogMode::Linear;
        fogColor = {0, 0, 0, 0};
        fogStartDistance = 60;
        fogEndDistance = 450;
        fogDensity = 0.004f;
        exposure = 1.0f;
        nightLights = 0.0f;
        heightFogDensity = 0.0f;
        heightFogFalloff = 25.0f;
        bloomIntensity = 0.6f;
        bloomThreshold = 1.0f;
    }
};

}  // namespace nh
