#pragma once

namespace nh {

// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
    Force,          // newtons, over one physics step; mass matters
    Acceleration,   // metres per second squared, over one physics step; mass ignored
    Impulse,        // newton seconds, at once; mass matters
    VelocityChange  // metres per second, at once; mass ignored
};

}  // namespace nh
