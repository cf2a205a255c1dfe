#include "engine/render/ParticleSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/SegmentQuery.hpp"
#include "engine/render/RenderSystem.hpp"

#include <vector>

namespace nh {

namespace {
struct PendingCollision {
    Ref<GameObject> system, object, body;
};
std::vector<PendingCollision>& Pending() {
    static std::vector<PendingCollision> pending;
    return pending;
}
void Tell(GameObject* receiver, GameObject* other) {
    if (!receiver || receiver->destroyed()) return;
    for (Behaviour* b : receiver->GetComponents<Behaviour>())
        if (b->isActiveAndEnabled()) b->OnParticleCollision(other);
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    if (Engine* e = Engine::TryGet())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->Unregister(this);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { Engine::Get().System<RenderSystem>().Register(this); }
void ParticleSystem::OnDisable() {
    if (auto* rs = Engine::Get().FindSystem<RenderSystem>()) rs->Unregister(this);
}

void ParticleSystem::OnReuse() {
    Stop(true);
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    // The first burst waits for the next simulation step, so an object placed right after Play emits in place.
    burstPending_ = burstCount > 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = emitting_ = burstPending_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || int(particles_.size()) >= std::max(0, maxParticles)) return;
    Transform* t = transform();
    const Vector3 at = t->position();
    const Quaternion rot = t->rotation();
    for (int i = 0; i < count && int(particles_.size()) < std::max(0, maxParticles); ++i) EmitOne(at, rot);
}

void ParticleSystem::EmitOne(const Vector3& at, const Quaternion& rot) {
    if (!seeded_) {
        // Each system its own stream, so effects do not disturb the game's random sequence.
        random_.Seed(Engine::Get().config().seed * 2654435761u + GetInstanceID());
        seeded_ = true;
    }
    Vector3 dir, offset;
    if (shape == ParticleShape::Sphere) {
        dir = random_.OnUnitSphere();
        offset = dir * (shapeRadius * random_.Value());
    } else {
        // Uniform over the cone's cap around +z.
        float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad);
        float z = Mathf::LerpUnclamped(cosMax, 1.0f, random_.Value());
        float phi = random_.Value() * 2 * Mathf::PI;
        float s = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = rot * Vector3{s * std::cos(phi), s * std::sin(phi), z};
        Vector2 disc = random_.InsideUnitCircle() * shapeRadius;
        offset = rot * Vector3{disc.x, disc.y, 0};
    }
    float v = Mathf::Clamp01(variation);
    Particle p;
    p.position = at + offset;
    p.velocity = dir * (startSpeed * (1 - v * random_.Value()));
    p.lifetime = std::max(0.01f, startLifetime * (1 - v * random_.Value()));
    p.size = startSize * (1 - v * 0.5f * random_.Value());
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Vector3 g = Vector3{0, -9.81f, 0} * gravityModifier;
    float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1;
    size_t w = 0;
    Particle* all = particles_.data();
    if (!collision || !SegmentQuery::linecast) {
        // Most systems never collide: a loop with nothing opaque in it, so the count and the
        // step's terms stay in registers (a fight's explosions and smoke trails run through
        // thousands of particles a frame). Worked on in place: a copy of the whole particle
        // through the stack stalls on each one.
        const Vector3 gdt = g * dt;
        const size_t n = particles_.size();
        for (size_t i = 0; i < n; ++i) {
            Particle& p = all[i];
            p.age += dt;
            if (p.age >= p.lifetime) continue;
            p.velocity = (p.velocity + gdt) * keep;
            p.position += p.velocity * dt;
            if (w != i) all[w] = p;
            ++w;
        }
    } else {
        for (size_t i = 0; i < particles_.size(); ++i) {
            Particle& p = all[i];
            p.age += dt;
            if (p.age >= p.lifetime) continue;
            p.velocity = (p.velocity + g * dt) * keep;
            const Vector3 from = p.position;
            p.position += p.velocity * dt;
            Collide(p, from);
            if (p.age >= p.lifetime) continue;
            if (w != i) all[w] = p;
            ++w;
        }
    }
    particles_.resize(w);

    if (!playing_) return;
    if (burstPending_) {
        burstPending_ = false;
        Emit(burstCount);
    }
    if (emitting_) {
        float d = std::max(0.01f, duration);
        float remaining = dt;
        while (remaining > 0) {
            float step = std::min(remaining, d - time_);
            emitDebt_ += rateOverTime * step;
            int n = int(emitDebt_);
            emitDebt_ -= n;
            Emit(n);
            time_ += step;
            remaining -= step;
            if (time_ >= d - 1e-6f) {
                if (!loop) {
                    emitting_ = false;
                    break;
                }
                time_ = 0;
                if (burstCount > 0) Emit(burstCount);
            }
        }
    }
    // A finished one-shot stops playing once its last particle is gone.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Collide(Particle& p, const Vector3& from) {
    SegmentQuery::Hit hit;
    if (!SegmentQuery::linecast(from, p.position, collidesWith, hit) || !hit.object) return;
    if (hit.object == gameObject() || hit.body == gameObject()) return;
    // The particle dies where it struck.
    p.position = hit.point;
    p.age = p.lifetime;
    Pending().push_back({gameObject(), hit.object, hit.body});
}

void ParticleSystem::DeliverCollisions() {
    // Swapped out first: a receiver may make particles of its own.
    std::vector<PendingCollision> batch;
    batch.swap(Pending());
    for (auto& c : batch) {
        GameObject* system = c.system.get();
        GameObject* object = c.object.get();
        if (!system || !object) continue;
        Tell(system, object);
        Tell(object, system);
        if (GameObject* body = c.body.get(); body && body != object) Tell(body, system);
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Color::Lerp(startColor, endColor, p.age / p.lifetime);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return p.size * Mathf::LerpUnclamped(1.0f, endSizeFactor, Mathf::Clamp01(p.age / p.lifetime));
}

}  // namespace nh
