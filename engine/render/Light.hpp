#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/render/Color.hpp"

namespace nh {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

// A light source. Directional lights shine along the object's forward; one of
// them (the brightest with shadows on) casts the shadow map.
class Light : public Behaviour {
public:
    Light() = default;
    explicit Light(LightType t) : type(t) {}
    ~Light() override;

    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    // Metres; point and spot lights fade to nothing here.
    float range = 10;
    // Full cone angle in degrees (spot).
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;
    // 0 (no darkening) to 1.
    float shadowStrength = 0.85f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nh
