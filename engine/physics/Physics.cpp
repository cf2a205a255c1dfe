/*
 * Answers ray, sweep and overlap queries against the running world and edits its gravity and
 * collision filters. Rays and sweeps go through Prepare, which rejects bad input, updates the
 * world and builds a clamped segment; a Bullet callback then filters and collects hits, and
 * FillHit writes the result. Rays draw on two sources, Bullet and a separate scene of static
 * meshes, merged by distance and then collider id. Sweeps and overlaps use Bullet alone. Changes
 * to the filters only leave marks on the world, such as refilterLayers and structureDirty.
 */
#include "engine/physics/Physics.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace nh {

namespace {

// Hits closer than this to the origin on a solid shape mean the query started inside it.
constexpr float kInsideEpsilon = 1e-4f;

// What Prepare hands to a query, valid only once it has returned true. dir has unit length and
// length is in metres, so a hit fraction times length is a distance.
struct QuerySetup {
    PhysicsWorldImpl* world = nullptr;
    btVector3 from, to;
    float length = 0;
    Vector3 dir;
};

bool Prepare(const Vector3& origin, const Vector3& direction, float maxDistance, QuerySetup& q) {
    PhysicsWorld* w = PhysicsWorld::Find();
    // NaN needs its own test because it fails maxDistance <= 0 and would slip through. Infinity is
    // let in, as it is clamped below.
    if (!w || !origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance) || maxDistance <= 0) return false;
    Vector3 d = direction.normalized();
    // A normalized direction has squared length 1, so less than 0.5 means there was no direction
    // to normalize.
    if (d.sqrMagnitude() < 0.5f) return false;
    q.world = &w->impl();
    // Pending transform changes have to reach the world before the trace, or colliders would be
    // tested at their old places.
    q.world->PrepareQuery();
    // Bullet traces between two end points, so the length must be finite: Infinity becomes 20000,
    // and a hit fraction of 0.25 then means 5000 m.
    q.length = std::min(maxDistance, Physics::MaxQueryDistance);
    q.dir = d;
    q.from = ToBt(origin);
    q.to = ToBt(origin + d * q.length);
    return true;
}

// Settles UseGlobal once per query, so the callbacks carry a plain bool. A value other than
// Collide or UseGlobal leaves triggers out whatever the global flag says.
bool HitTriggers(QueryTriggerInteraction t) {
    return t == QueryTriggerInteraction::Collide || (t == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// Ray tests leave static meshes to the Embree scene when it holds them.
bool AcceptsRay(const btBroadphaseProxy* proxy, uint32_t mask, bool triggers) {
    const PhysObject* p = UserOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return p && !p->inRayScene && Accepts(proxy, mask, triggers);
}

// Per-collider filter: compound bodies hold colliders on several layers.
ColliderHandle* Pick(PhysicsWorldImpl* w, const btCollisionObject* o, int index, uint32_t mask) {
    ColliderHandle* h = w->Resolve(o, index);
    // A compound with children on layers 0 and 4 under mask 16 keeps hits on the layer 4 child (16
    // & 16) and drops those on the layer 0 child (16 & 1 is 0).
    if (!h || !(mask & (1u << h->layer))) return nullptr;
    return h;
}

// Computes the point from the ray and the distance, so hits from Bullet and from the ray scene
// come out alike. dir must have unit length. For a sweep the point is where the sphere's centre
// stopped, which SphereCast then replaces.
void FillHit(RaycastHit& hit, ColliderHandle* h, const Vector3& origin, const Vector3& dir, float distance,
             const Vector3& normal, int triangle) {
    hit.collider = h->collider;
    hit.rigidbody = h->body ? h->body->rb : nullptr;
    hit.distance = distance;
    hit.point = origin + dir * distance;
    Vector3 n = normal.normalized();
    // A triangle struck from behind can give a normal that points along the ray. With dir and n
    // both (0, -1, 0) the dot product is 1, and n becomes (0, 1, 0), facing back toward the
    // origin.
    if (Vector3::Dot(n, dir) > 0) n = -n;
    hit.normal = n;
    hit.triangleIndex = triangle;
}

// What the ray callbacks share: the filter, and the checks and fields every counted hit goes through.
struct RayFilter : btCollisionWorld::RayResultCallback {
    PhysicsWorldImpl* world;
    uint32_t mask;
    bool triggers;
    float length;
    RayFilter(PhysicsWorldImpl* w, uint32_t m, bool t, float len) : world(w), mask(m), triggers(t), length(len) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on convex shapes
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return AcceptsRay(proxy, mask, triggers); }
    // The collider a hit counts for, with its world normal and triangle; null for a hit to skip
    // (another layer of a compound, or a ray that starts inside a solid shape).
    ColliderHandle* Take(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace, Vector3& normal,
                         int& triangle) {
        const btCollisionObject* o = r.m_collisionObject;
        // Bullet stores a compound's child index in m_triangleIndex too, so this may be a child or
        // a triangle. Without shape info there is neither, and -1 is passed on.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderHandle* h = Pick(world, o, index, mask);
        if (!h) return nullptr;
        // On a 100 m ray this skips fractions below 0.000001. Triangle meshes are exempt, because
        // they have no inside to start in.
        if (h->convexShape && r.m_hitFraction * length < kInsideEpsilon) return nullptr;
        m_collisionObject = o;
        // Only the rotation is applied to a local normal; a direction must not pick up the
        // object's position.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        normal = FromBt(n);
        // On a convex shape the index can only name a compound child, so no triangle is reported.
        triangle = !h->convexShape && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return h;
    }
};

// Keeps the nearest hit by shrinking m_closestHitFraction, which lets Bullet pass over whatever
// lies beyond it. best stays null on a miss; otherwise normal and triangle belong to it, since
// Take writes them only for a hit it accepts.
struct ClosestRay : RayFilter {
    ColliderHandle* best = nullptr;
    Vector3 normal;
    int triangle = -1;
    using RayFilter::RayFilter;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderHandle* h = Take(r, normalInWorldSpace, normal, triangle);
        // Returning the fraction unchanged keeps the rest of the ray open, so a skipped hit does
        // not hide a collider behind it.
        if (!h) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = h;
        return r.m_hitFraction;
    }
};

// Collects all accepted hits, so a mesh crossed several times appears once per triangle.
// RaycastAll sorts and thins the list afterwards.
struct AllRay : RayFilter {
    struct Found {
        ColliderHandle* h;
        float distance;
        Vector3 normal;
        int triangle;
    };
    std::vector<Found> found;
    using RayFilter::RayFilter;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Vector3 normal;
        int triangle = -1;
        if (ColliderHandle* h = Take(r, normalInWorldSpace, normal, triangle))
            found.push_back({h, r.m_hitFraction * length, normal, triangle});
        return m_closestHitFraction;  // keep tracing the whole ray
    }
};

// The sweep's counterpart of ClosestRay, with two differences. It filters with Accepts instead of
// AcceptsRay, because a sweep has no second source for static meshes, and it skips a hit at the
// very start on meshes as well as on convex shapes.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    PhysicsWorldImpl* world;
    uint32_t mask;
    bool triggers;
    float length;
    ColliderHandle* best = nullptr;
    Vector3 normal;
    ClosestSweep(PhysicsWorldImpl* w, uint32_t m, bool t, float len) : world(w), mask(m), triggers(t), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_hitCollisionObject;
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderHandle* h = Pick(world, o, index, mask);
        if (!h) return m_closestHitFraction;
        if (r.m_hitFraction * length < kInsideEpsilon) return m_closestHitFraction;
        // Hits need not arrive nearest first: with the best at 0.3, one at 0.5 is dropped, while
        // another at exactly 0.3 takes over.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = h;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        normal = FromBt(n);
        return r.m_hitFraction;
    }
};

// Gathers the colliders that touch a probe sphere, keyed by handle because contactTest reports
// contact points one by one. The stored value is the distance from the sphere's centre to the
// collider's surface, the smallest over its points.
struct Overlap : btCollisionWorld::ContactResultCallback {
    PhysicsWorldImpl* world;
    uint32_t mask;
    bool triggers;
    const btCollisionObject* self;
    float radius;
    std::unordered_map<ColliderHandle*, float> found;
    Overlap(PhysicsWorldImpl* w, uint32_t m, bool t, const btCollisionObject* s, float r)
        : world(w), mask(m), triggers(t), self(s), radius(r) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == self) return false;
        return Accepts(proxy, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // The probe can be either side of the pair, so the other object and its index have to be
        // taken from the same side.
        const bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObject* o = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderHandle* h = Pick(world, o, firstIsSelf ? index1 : index0, mask);
        // Bullet can also report points where the shapes are near but still apart, with a positive
        // distance. Exactly 0 is touching and counts.
        if (!h || cp.getDistance() > 0) return 0;
        // The distance is negative by the depth of the overlap: a probe of radius 2 that is 0.5
        // deep gives 2 - 0.5 = 1.5.
        float surface = radius + cp.getDistance();
        auto [it, inserted] = found.emplace(h, surface);
        if (!inserted) it->second = std::min(it->second, surface);
        return 0;
    }
};

}  // namespace

// Reads as 9.81 m/s^2 downward while there is no world.
Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->impl().gravity : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(const Vector3& g) {
    // A non-finite vector is dropped and the old gravity stays, since it would spread into the
    // velocity of the bodies it acts on.
    if (!g.IsFinite()) return;
    PhysicsWorld::Get().impl().gravity = g;
}

// Asks the static ray scene first, lets Bullet search only up to that hit, and keeps the nearer of
// the two. hit is written only when the result is true.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    QuerySetup q;
    if (!Prepare(origin, direction, maxDistance, q)) return false;
    const uint32_t mask = uint32_t(layerMask);
    RayScene::Hit still;
    const bool onStatic = q.world->rays.Closest(origin, q.dir, q.length, mask, still);
    // Bullet need only look as far as the static hit, a little past it for ties.
    const float length = onStatic ? std::min(q.length, still.distance * 1.0001f + 1e-4f) : q.length;
    // The callback's length must match the segment traced below, because it turns fractions into
    // metres. With a static hit at 100 m the segment is 100 * 1.0001 + 0.0001 = 100.0101 m, and a
    // fraction of 0.5 means 50.005 m.
    ClosestRay cb(q.world, mask, HitTriggers(triggers), length);
    q.world->world.rayTest(q.from, onStatic ? ToBt(origin + q.dir * length) : q.to, cb);
    if (cb.best) {
        const float d = cb.m_closestHitFraction * length;
        // On an exact tie the lower id wins, so the answer does not depend on which source holds
        // the collider.
        if (!onStatic || d < still.distance || (d == still.distance && cb.best->id < still.collider->id)) {
            FillHit(hit, cb.best, origin, q.dir, d, cb.normal, cb.triangle);
            return true;
        }
    }
    if (!onStatic) return false;
    FillHit(hit, still.collider, origin, q.dir, still.distance, still.normal, still.triangle);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    QuerySetup q;
    if (!Prepare(origin, direction, maxDistance, q)) return out;
    AllRay cb(q.world, uint32_t(layerMask), HitTriggers(triggers), q.length);
    q.world->world.rayTest(q.from, q.to, cb);
    std::vector<RayScene::Hit> still;
    q.world->rays.All(origin, q.dir, q.length, uint32_t(layerMask), still);
    // Static hits join Bullet's before the sort, so both follow one order and the same
    // one-per-collider rule.
    for (const RayScene::Hit& s : still) cb.found.push_back({s.collider, s.distance, s.normal, s.triangle});
    // One hit per collider, its nearest.
    std::sort(cb.found.begin(), cb.found.end(), [](const AllRay::Found& a, const AllRay::Found& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.h->id < b.h->id;
    });
    std::vector<ColliderHandle*> seen;
    for (const AllRay::Found& f : cb.found) {
        // After the sort a handle's first entry is its nearest: A at 2, B at 3 and A at 5 leave A
        // at 2 and B at 3.
        if (std::find(seen.begin(), seen.end(), f.h) != seen.end()) continue;
        seen.push_back(f.h);
        RaycastHit hit;
        FillHit(hit, f.h, origin, q.dir, f.distance, f.normal, f.triangle);
        out.push_back(hit);
    }
    return out;
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    Vector3 d = end - start;
    float len = d.magnitude();
    // Written this way round so that a NaN length fails along with zero, before the division
    // below.
    if (!(len > 0)) return false;
    return Raycast(start, d / len, hit, len, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // Without a positive, finite radius there is no sphere to sweep, and the call becomes a plain
    // ray.
    if (!(radius > 0) || !std::isfinite(radius)) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    QuerySetup q;
    if (!Prepare(origin, direction, maxDistance, q)) return false;
    btSphereShape sphere(radius);
    ClosestSweep cb(q.world, uint32_t(layerMask), HitTriggers(triggers), q.length);
    btTransform from(btQuaternion::getIdentity(), q.from), to(btQuaternion::getIdentity(), q.to);
    q.world->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.best) return false;
    // The distance is how far the centre travelled, not how far away the contact point is.
    FillHit(hit, cb.best, origin, q.dir, cb.m_closestHitFraction * q.length, cb.normal, -1);
    // Has to follow FillHit, which sets the normal used here. The contact lies one radius from the
    // stopped centre: with the centre at height 0.5, radius 0.5 and the normal straight up, the
    // point is at height 0.
    hit.point = FromBt(cb.m_closestHitFraction > 0 ? q.from.lerp(q.to, cb.m_closestHitFraction) : q.from) -
                hit.normal * radius;
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    PhysicsWorld* w = PhysicsWorld::Find();
    if (!w || !position.IsFinite() || !std::isfinite(radius) || radius < 0) return out;
    PhysicsWorldImpl& impl = w->impl();
    impl.PrepareQuery();
    // A radius of 0 is allowed and is tested as a sphere of 0.0001 m.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    Overlap cb(&impl, uint32_t(layerMask), HitTriggers(triggers), &probe, radius);
    impl.world.contactTest(&probe, cb);
    // The map has no dependable order, so the results are copied out and sorted, with the id
    // deciding between equal distances.
    std::vector<std::pair<float, ColliderHandle*>> sorted;
    sorted.reserve(cb.found.size());
    for (auto& [h, d] : cb.found) sorted.emplace_back(d, h);
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->id < b.second->id;
    });
    for (auto& [d, h] : sorted) out.push_back(h->collider);
    return out;
}

// Runs the whole overlap query, sort included, so it costs as much as OverlapSphere.
bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    PhysicsWorldImpl& w = PhysicsWorld::Get().impl();
    // Row a is enough to detect a change, because both rows are written together below.
    uint32_t before = w.matrix[a];
    if (ignore) {
        w.matrix[a] &= ~(1u << b);
        w.matrix[b] &= ~(1u << a);
    } else {
        w.matrix[a] |= 1u << b;
        w.matrix[b] |= 1u << a;
    }
    // Ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row 5, and marks 8 | 32 = 40.
    // Repeating the call changes no bit and marks nothing.
    if (before != w.matrix[a]) w.refilterLayers |= (1u << a) | (1u << b);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    // Has to be read before the lists are edited, to tell a real change from a repeated call.
    const bool before = GetIgnoreCollision(a, b);
    // Either list may hold the pair, so both are cleared, along with references that have gone
    // null. One new entry on a is then enough, as GetIgnoreCollision looks both ways.
    std::erase_if(a->ignoring_, [b](const Ref<Collider>& r) { return !r || r.get() == b; });
    std::erase_if(b->ignoring_, [a](const Ref<Collider>& r) { return !r || r.get() == a; });
    if (ignore) a->ignoring_.push_back(b);
    if (before == ignore) return;
    // A pair Bullet already holds is only dropped (or made) when the objects rejoin the world.
    if (PhysicsWorld* w = PhysicsWorld::Find())
        for (Collider* c : {a, b})
            if (ColliderHandle* h = c->handle_) {
                h->shapeDirty = true;
                if (h->body) h->body->structureDirty = true;
                w->impl().structureDirty = true;
            }
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    return a && b && (a->IsIgnoring(b) || b->IsIgnoring(a));
}

// A cleared bit means the layers ignore each other. Without a world, or with a layer outside 0 to
// 31, the answer is false.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    PhysicsWorld* w = PhysicsWorld::Find();
    return w && !(w->impl().matrix[a] & (1u << b));
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().Sync();
}

}  // namespace nh
