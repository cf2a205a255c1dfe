#pragma once

namespace nh {

// How a dynamic body's transform is shown between physics steps.
enum class RigidbodyInterpolation {
    None,        // the pose of the last step
    Interpolate  // blended from the previous step's pose to the last one (one step behind, smooth)
};

}  // namespace nh
