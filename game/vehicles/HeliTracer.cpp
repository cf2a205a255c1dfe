/*
 * Moves its object along a line by elapsed time and destroys it at the end.
 */
#include "game/vehicles/HeliTracer.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"

namespace nh {

void HeliTracer::Update() {
    elapsed_ += Time::deltaTime;
    // A duration of zero or less counts as arrived, which avoids the division.
    const float t = seconds > 0 ? Mathf::Clamp01(elapsed_ / seconds) : 1.0f;
    const Vector3 d = to - from;
    // Under a millimetre there is no usable direction to face.
    if (d.sqrMagnitude() > 1e-6f)
        transform()->SetPositionAndRotation(Vector3::Lerp(from, to, t),
                                            Quaternion::LookRotation(d.normalized()));
    if (t >= 1)
        Destroy(gameObject());
}

}  // namespace nh
