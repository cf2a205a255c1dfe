#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"

namespace nh {

// A red wedge round the screen's centre pointing at where the last enemy hit came from,
// fading over `showFor` seconds.
class HitDirectionHud : public Behaviour {
public:
    float showFor = 1.0f;
    // Pixels from the screen's centre to the wedge.
    float radius = 150;

    void OnGUI() override;

    // Screen angle of a hit from `from`, degrees clockwise from straight ahead (0 ahead, 90 right).
    static float ScreenAngle(const Vector3& from, const Vector3& player, const Vector3& cameraForward);
};

}  // namespace nh
