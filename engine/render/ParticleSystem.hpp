#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Texture.hpp"

namespace nh {

enum class ParticleShape { Cone, Sphere };

// Camera-facing particles simulated in world space (also headless), drawn in one call per system.
// Emission comes from `rateOverTime` and a `burstCount` at the start of each cycle of `duration` seconds.
class ParticleSystem : public Behaviour {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;       // seconds
        float lifetime = 1;  // seconds
        float size = 1;      // metres, at birth
    };

    ~ParticleSystem() override;

    float duration = 5;  // seconds per cycle
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 2;  // seconds
    float startSpeed = 5;     // metres per second
    float startSize = 0.5f;   // metres
    // Random spread of lifetime, speed and size, 0 to 1 (fraction taken off at most).
    float variation = 0.3f;
    // Size at the end of life as a factor of the start size.
    float endSizeFactor = 1;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    // Multiples of the 9.81 m/s² gravity.
    float gravityModifier = 0;
    // Velocity lost per second as a fraction (air drag).
    float drag = 0;
    float rateOverTime = 10;  // particles per second while playing
    int burstCount = 0;       // at the start of each cycle
    int maxParticles = 1000;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;     // cone half-angle in degrees, about the object's forward
    float shapeRadius = 0.1f;  // metres
    bool additive = true;
    std::shared_ptr<Texture> texture;  // null: a soft disc
    // Particles stop at solid colliders on these layers and both sides get OnParticleCollision.
    bool collision = false;
    int collidesWith = ~0;

    void Play();
    // Stops emitting; particles already alive finish unless `clear`.
    void Stop(bool clear = false);
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }
    // Advances by `dt` game seconds (the render system calls this every frame).
    void Simulate(float dt);
    // Delivers the collisions gathered by Simulate (the render system calls this after simulating all).
    static void DeliverCollisions();
    // Colour and size of a particle now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // A pooled copy back in play: what it had in the air is gone and it plays as on its first frame.
    void OnReuse() override;

private:
    friend class RenderSystem;
    // One particle from the emitter's world pose (read once per batch: a child's world rotation
    // is worked out anew at each ask).
    void EmitOne(const Vector3& at, const Quaternion& rot);
    void Collide(Particle& p, const Vector3& from);
    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false;
    float time_ = 0, emitDebt_ = 0;
    bool seeded_ = false, burstPending_ = false;
    RandomSource random_;
    int registryIndex_ = -1;  // slot in the render system's list
};

}  // namespace nh
