/*
 * Keeps a Bullet world in step with the engine's colliders and rigid bodies, runs it, and turns
 * its contacts into enter and exit callbacks. Registration files a handle and raises dirty flags;
 * FlushStructure later builds the shapes and objects, colliders before the bodies that hold their
 * shapes. A fixed step runs Sync, the pending forces, Bullet's step, WriteBack, CollectPairs and
 * Deliver in that order, so callbacks see poses already written. Transform versions link the two
 * sides: code here records the version after its own write, and a mismatch at the next Sync means
 * someone else moved the object.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SegmentQuery.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/CollisionMesh.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsInternal.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCapsuleAlgorithm.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace nh {

namespace {

// Contacts closer than this count as touching (metres); triggers need a real overlap.
constexpr float kContactOffset = 0.01f;
// Nothing moves faster than this (m/s): keeps a wild force from flinging a body out of reach.
constexpr float kMaxLinearSpeed = 5000.0f;

bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool Finite(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return Finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool Near(const Vector3& a, const Vector3& b, float eps) { return (a - b).sqrMagnitude() <= eps * eps; }
// The absolute dot makes q and -q equal, as they are the same rotation. For unit quaternions the
// dot is the cosine of half the angle between them, so eps 1e-6 allows about 0.16 degrees and 1e-5
// about 0.5.
bool Near(const Quaternion& a, const Quaternion& b, float eps) {
    return std::fabs(std::fabs(Quaternion::Dot(a, b)) - 1.0f) <= eps;
}

// Builds the Bullet shape for a collider description at a world scale.
void BuildShape(const Collider::Shape& d, const Vector3& scaleIn, std::unique_ptr<btCollisionShape>& owned,
                btCollisionShape*& used, float& volume, bool& convex) {
    // Destroys the previous shape, so whatever used it must be out of the world by now. A mesh
    // kind without a mesh, a wheel and None leave with used still null, which callers take as
    // "collides with nothing".
    owned.reset();
    used = nullptr;
    volume = 0;
    convex = true;
    // Primitives are symmetric, so the sign of the scale is dropped for them. The mesh cases build
    // from scaleIn instead, because a negative scale mirrors their vertices.
    const Vector3 s = Abs(scaleIn);
    constexpr float kMin = 1e-4f;
    switch (d.kind) {
        case Collider::Shape::Kind::Box: {
            Vector3 half = Vector3::Scale(Abs(d.size), s) * 0.5f;
            // The floor keeps a flat box solid: size (2, 0, 1) at scale 1 gives half extents (1,
            // 0.0001, 0.5).
            half = Vector3::Max(half, {kMin, kMin, kMin});
            auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
            // Bullet's default margin is 0.04, so from 0.08 up it takes at most half of the
            // thinnest half extent. A half extent of 0.05 gets a margin of 0.025.
            float smallest = std::min({half.x, half.y, half.z});
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            if (smallest < 0.08f) box->setMargin(smallest * 0.5f);
            volume = 8 * half.x * half.y * half.z;
            owned = std::move(box);
            break;
        }
        case Collider::Shape::Kind::Sphere: {
            // A Bullet sphere has one radius, so the largest axis decides: radius 0.5 at scale (1,
            // 2, 3) becomes 1.5.
            float r = std::max(kMin, std::fabs(d.radius) * std::max({s.x, s.y, s.z}));
            owned = std::make_unique<btSphereShape>(r);
            volume = 4.18879f * r * r * r;
            break;
        }
        case Collider::Shape::Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            // The radius scales by the larger of the two axes across the capsule, and the height
            // by the axis along it.
            float radial = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = std::max(kMin, std::fabs(d.radius) * radial);
            // The height counts both round caps while Bullet wants the straight part alone: height
            // 2 and radius 0.5 leave 1. A height of 0.5 with that radius leaves 0, which makes a
            // sphere of the full radius.
            float h = std::fabs(d.height) * s[axis];
            float cyl = std::max(0.0f, h - 2 * r);
            if (axis == 0)
                owned = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 1)
                owned = std::make_unique<btCapsuleShape>(r, cyl);
            else
                owned = std::make_unique<btCapsuleShapeZ>(r, cyl);
            volume = 3.14159f * r * r * cyl + 4.18879f * r * r * r;
            break;
        }
        case Collider::Shape::Kind::Mesh: {
            if (!d.mesh) return;
            CollisionMeshData& m = d.mesh->data();
            if (d.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds, which would otherwise be worked out again for
                // each point; recalcLocalAabb then does it once.
                for (const Vector3& v : d.mesh->vertices()) hull->addPoint(ToBt(Vector3::Scale(v, scaleIn)), false);
                hull->recalcLocalAabb();
                btVector3 mn, mx;
                hull->getAabb(btTransform::getIdentity(), mn, mx);
                btVector3 e = mx - mn;
                // This is the volume of the bounding box, not of the hull. It serves as the
                // collider's weight when RebuildBody places the centre of mass.
                volume = e.x() * e.y() * e.z();
                owned = std::move(hull);
            } else {
                convex = false;
                btVector3 mn, mx;
                m.bvh->getAabb(btTransform::getIdentity(), mn, mx);
                btVector3 e = (mx - mn) * ToBt(s);
                volume = std::fabs(e.x() * e.y() * e.z());
                // At unit scale the collider borrows the mesh's own tree: owned stays empty and
                // the shape lives as long as the mesh data does. A mirrored scale such as (-1, 1,
                // 1) is not near one and gets a scaled wrapper around the same tree.
                if (Near(scaleIn, {1, 1, 1}, 1e-6f)) {
                    used = m.bvh.get();
                    return;
                }
                owned = std::make_unique<btScaledBvhTriangleMeshShape>(m.bvh.get(), ToBt(scaleIn));
            }
            break;
        }
        case Collider::Shape::Kind::Wheel:
        case Collider::Shape::Kind::None:
            return;
    }
    used = owned.get();
    // Keeps the weight above zero, so that RebuildBody can divide by the sum of the volumes.
    volume = std::max(volume, 1e-9f);
}

// The dispatcher keeps pointers to these, so they live at file scope and outlast any world. Bullet
// looks algorithms up by ordered pair of shape types; the swapped one serves the pair whose
// capsule comes first.
SphereCapsuleAlgorithm::CreateFunc sphereCapsule;
SphereCapsuleAlgorithm::CreateFunc capsuleSphere = [] {
    SphereCapsuleAlgorithm::CreateFunc f;
    f.m_swapped = true;
    return f;
}();

// UserOf casts the pointer straight back to PhysObject, so nothing else may be stored here. The
// PhysObject sits in the handle that also owns the Bullet object, which keeps their lifetimes
// together.
void SetUser(btCollisionObject* o, PhysObject* p) { o->setUserPointer(p); }

// A wheel is never a trigger, whatever its isTrigger says.
bool WantsTrigger(const ColliderHandle* h) { return h->collider->isTrigger && !h->isWheel; }

// A solid child's pose in its body's (unscaled) frame.
void RelativePose(const ColliderHandle* h, const Vector3& bodyPos, const Quaternion& invBodyRot, Vector3& relPos,
                  Quaternion& relRot) {
    // TransformPoint has applied the scale already, so the offset is in world units: with an
    // unrotated body at (10, 0, 0) and a centre at (12, 0, 0) it is (2, 0, 0).
    Transform* t = h->collider->transform();
    relPos = invBodyRot * (t->TransformPoint(h->desc.center) - bodyPos);
    relRot = (invBodyRot * t->rotation()).normalized();
}

// Calls fn on every live behaviour of an active object. Index loop: callbacks may add components.
template <class F>
void CallObject(GameObject* go, F&& fn) {
    if (!go || go->destroyed() || !go->activeInHierarchy()) return;
    // A callback may destroy the object, so the Ref is tested again before each access; the raw
    // pointer could not tell. The size is read again each round for the same reason.
    Ref<GameObject> ref(go);
    for (size_t i = 0; i < go->components().size(); ++i) {
        if (!ref) return;
        Component* c = go->components()[i].get();
        if (c->destroyed()) continue;
        if (auto* b = c->AsBehaviour()) fn(b);
    }
}

// The collider's object, then its body's object when that is another one.
template <class F>
void CallReceivers(Collider* self, F&& fn) {
    GameObject* own = self->gameObject();
    Rigidbody* rb = self->attachedRigidbody();
    GameObject* bodyObject = rb ? rb->gameObject() : nullptr;
    CallObject(own, fn);
    if (bodyObject && bodyObject != own) CallObject(bodyObject, fn);
}

}  // namespace

// ---- world -----------------------------------------------------------------

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // One body with a motion threshold is enough to need Bullet's full pass, so the search stops
    // at the first.
    bool continuous = false;
    for (int i = 0; i < m_nonStaticRigidBodies.size() && !continuous; ++i)
        continuous = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
    if (continuous && getDispatchInfo().m_useContinuous) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    // What Bullet's pass leaves behind when no body is swept.
    releasePredictiveContacts();
    // Bullet's own pass sets the hit fraction to 1 before it sweeps a body, so the short path does
    // the same and leaves no shortened move from an earlier sweep.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

// The constructor turns m_forceUpdateAllAabbs off, so sleeping bodies are passed over too. Code
// that moves an object outside the step has to call updateSingleAabb itself, as SyncBodyPose does.
void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY && (m_forceUpdateAllAabbs || o->isActive()))
            updateSingleAabb(o);
    }
}

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld* o)
    : owner(o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), wheels(*this) {
    // All bits set: until the matrix is changed, all 32 layers collide with one another.
    for (uint32_t& m : matrix) m = 0xffffffffu;
    world.setGravity(ToBt(gravity));
    // With a callback set, Bullet no longer looks at its own collision groups and masks, so
    // ShouldPair alone decides and objects are added without either.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &sphereCapsule);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &capsuleSphere);
    // Static colliders refresh their bounds themselves when they move.
    world.setForceUpdateAllAabbs(false);
}

// Removal and deletion are separate passes: a body's shape may be, or may contain, a shape owned
// by a collider handle, so everything leaves the world before the first handle is freed.
PhysicsWorldImpl::~PhysicsWorldImpl() {
    // Components normally unregister first; detach whatever is left so nothing points here.
    for (ColliderHandle* h : colliders) {
        if (h->inWorld) world.removeCollisionObject(h->object.get());
        h->collider->handle_ = nullptr;
    }
    for (BodyHandle* b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->rb->handle_ = nullptr;
    }
    for (ColliderHandle* h : colliders) delete h;
    for (BodyHandle* b : bodies) delete b;
}

namespace {

// The colliders a Bullet object stands for: its own, or the solids of its body.
template <class F>
bool AnyColliderOf(const PhysObject* o, F&& f) {
    if (o->collider) return f(o->collider->collider);
    if (o->body)
        for (const ColliderHandle* h : o->body->solids)
            if (f(h->collider)) return true;
    return false;
}

// A single ignored combination turns away the whole pair of objects. For a body with three solids
// against a wall that is up to three lookups, ending at the first match.
bool IgnoredPair(const PhysObject* a, const PhysObject* b) {
    return AnyColliderOf(a, [b](const Collider* ca) {
        return AnyColliderOf(b, [ca](const Collider* cb) { return Physics::GetIgnoreCollision(ca, cb); });
    });
}

}  // namespace

// Decides whether two objects may meet. Solids need a dynamic body on at least one side, so
// kinematic against static is refused; with a trigger any body will do, so a kinematic body does
// set off a static trigger. Bullet asks when boxes start to overlap, not every step, so an object
// whose answer may have changed must leave the world and rejoin it, which is what the rebuilds do.
bool PhysicsWorldImpl::ShouldPair(const PhysObject* a, const PhysObject* b) {
    if (!a || !b) return false;
    // Solids and triggers of one body do not meet each other. Objects without a body have null
    // here and go on to the tests below.
    if (a->body && a->body == b->body) return false;
    // Both directions must agree, so clearing one side of the matrix is enough to part two layers.
    if (!(a->layerBits & b->collideBits) || !(b->layerBits & a->collideBits)) return false;
    bool pair;
    if (a->trigger || b->trigger) {
        // A body without solids carries a placeholder shape, and this keeps that shape from
        // setting off triggers.
        if ((!a->trigger && !a->collidable) || (!b->trigger && !b->collidable)) return false;
        if ((a->triggerIgnoresStatic && !b->body) || (b->triggerIgnoresStatic && !a->body)) return false;
        if ((a->trigger && !(b->layerBits & a->triggerLayers)) || (b->trigger && !(a->layerBits & b->triggerLayers)))
            return false;
        pair = a->body || b->body;
    } else {
        if (!a->collidable || !b->collidable) return false;
        pair = (a->body && a->dynamic) || (b->body && b->dynamic);
    }
    // The ignore lookup walks the solids of both sides, so it comes last, for pairs that passed
    // the cheap tests.
    return pair && !IgnoredPair(a, b);
}

bool PhysicsWorldImpl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    return ShouldPair(UserOf(o0), UserOf(o1));
}

// Joins the matrix rows of all given layers: a body with solids on layers 3 and 5 gets matrix[3] |
// matrix[5]. A compound therefore pairs as soon as one of its layers does.
uint32_t PhysicsWorldImpl::CollideBits(uint32_t layerBits) const {
    uint32_t out = 0;
    for (int l = 0; l < 32; ++l)
        if (layerBits & (1u << l)) out |= matrix[l];
    return out;
}

// The clamp keeps the shift 1u << layer valid: layer 40 counts as 31, and -1 as 0.
static int LayerOf(const Collider* c) { return std::clamp(c->gameObject()->layer, 0, 31); }

// The nearest Rigidbody wins, starting with the collider's own object. One that is not registered
// has no handle and is passed over, so the search goes on to the body above it.
BodyHandle* PhysicsWorldImpl::FindOwner(Collider* c) const {
    for (Transform* t = c->transform(); t; t = t->parent())
        for (auto& comp : t->gameObject()->components())
            if (!comp->destroyed())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                    if (rb->handle_) return rb->handle_;
    return nullptr;
}

// ---- registration ----------------------------------------------------------

void PhysicsWorldImpl::AddCollider(Collider* c) {
    // Nothing is built yet: a new handle starts with its owner and shape dirty, and the next
    // FlushStructure finds its body and makes its shape. The slot lets RemoveCollider take it out
    // without a search.
    if (c->handle_) return;
    auto* h = new ColliderHandle;
    h->collider = c;
    h->transform = c->transform();
    h->id = nextId++;
    h->slot = colliders.size();
    h->isWheel = dynamic_cast<WheelCollider*>(c) != nullptr;
    h->parent = c->transform()->parent();
    colliders.push_back(h);
    c->handle_ = h;
    structureDirty = true;
}

void PhysicsWorldImpl::RemoveObject(ColliderHandle* h) {
    // An Embree geometry may still stand for this object, so the ray scene is told to look again.
    // The object leaves the world before it is freed, because the world holds a plain pointer to
    // it.
    if (h->rayGeom != RTC_INVALID_GEOMETRY_ID) rays.dirty = true;
    if (h->inWorld) world.removeCollisionObject(h->object.get());
    h->inWorld = false;
    h->object.reset();
}

void PhysicsWorldImpl::RemoveBodyFromWorld(BodyHandle* b) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = false;
}

void PhysicsWorldImpl::Detach(ColliderHandle* h) {
    BodyHandle* b = h->body;
    if (!b) return;
    // The body's shape may hold this collider's shape: take the body out until it is rebuilt.
    RemoveBodyFromWorld(b);
    // Both flags are needed: the body's marks what to rebuild, and the world's makes
    // FlushStructure run at all.
    b->structureDirty = true;
    std::erase(b->solids, h);
    std::erase(b->triggers, h);
    std::erase(b->wheels, h);
    h->body = nullptr;
    structureDirty = true;
}

// Takes the collider out at once, unlike AddCollider, since the component may be about to go.
// Callbacks come last, when the handle is gone and the lists are whole again, so they may add or
// remove colliders themselves. Ended solid contacts raise no event.
void PhysicsWorldImpl::RemoveCollider(Collider* c, bool deliverExits) {
    ColliderHandle* h = c->handle_;
    if (!h) return;
    // Pairs this collider was part of end now; trigger pairs report their exit.
    std::vector<std::pair<Ref<Collider>, uint32_t>> exits;
    // pairCount counts the live pairs, so a collider that touches nothing skips the walk over all
    // of them.
    if (h->pairCount > 0) {
        for (const Pair& p : pairs) {
            if (p.a != h && p.b != h) continue;
            ColliderHandle* other = p.a == h ? p.b : p.a;
            other->pairCount--;
            if (p.trigger) exits.emplace_back(other->collider, other->id);
        }
        std::erase_if(pairs, [h](const Pair& p) { return p.a == h || p.b == h; });
    }
    Detach(h);
    RemoveObject(h);
    rays.Drop(h);
    // Fills the gap with the last handle: removing slot 2 of 5 moves the one in slot 4 there and
    // corrects its slot. When the handle is itself the last, it is just popped.
    colliders[h->slot] = colliders.back();
    colliders[h->slot]->slot = h->slot;
    colliders.pop_back();
    c->handle_ = nullptr;
    delete h;
    if (!deliverExits) return;
    GameObject* own = c->gameObject();
    // An object that is being switched off or destroyed hears nothing itself; the other side still
    // gets its exit.
    bool ownStillActive = own && !own->destroyed() && own->activeInHierarchy();
    for (auto& [ref, id] : exits) {
        Collider* other = ref.get();
        // An earlier callback may have removed the other collider, or removed and added it again.
        // Ids are not reused, so a new registration fails this test.
        if (!other || !other->handle_ || other->handle_->id != id) continue;
        CallReceivers(other, [c](Behaviour* b) { b->OnTriggerExit(c); });
        if (ownStillActive) CallReceivers(c, [other](Behaviour* b) { b->OnTriggerExit(other); });
    }
}

void PhysicsWorldImpl::AddBody(Rigidbody* rb) {
    // The Bullet body itself is made by RebuildBody at the next flush; until then the velocity
    // stays in the component's own fields.
    if (rb->handle_) return;
    auto* b = new BodyHandle;
    b->rb = rb;
    b->transform = rb->transform();
    b->slot = bodies.size();
    b->obj.body = b;
    bodies.push_back(b);
    rb->handle_ = b;
    // Colliders below may now belong to this body.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->handle_) c->handle_->ownerDirty = true;
    structureDirty = true;
}

void PhysicsWorldImpl::RemoveBody(Rigidbody* rb) {
    BodyHandle* b = rb->handle_;
    if (!b) return;
    if (b->body) {
        // Keep the motion for when the body comes back.
        rb->velocity_ = FromBt(b->body->getLinearVelocity());
        rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
    }
    RemoveBodyFromWorld(b);
    // Each child lets go of the body before the handle is deleted, as its PhysObject points there.
    // With its owner dirty, the next flush looks for a body further up or makes the collider
    // static.
    auto release = [this](ColliderHandle* h) {
        RemoveObject(h);
        h->body = nullptr;
        h->ownerDirty = true;
        h->shapeDirty = true;
    };
    for (ColliderHandle* h : b->solids) release(h);
    for (ColliderHandle* h : b->triggers) release(h);
    for (ColliderHandle* h : b->wheels) release(h);
    bodies[b->slot] = bodies.back();
    bodies[b->slot]->slot = b->slot;
    bodies.pop_back();
    rb->handle_ = nullptr;
    delete b;
    structureDirty = true;
}

// ---- building --------------------------------------------------------------

btTransform PhysicsWorldImpl::ColliderPose(const ColliderHandle* h) const {
    // The pose carries no scale; that is baked into the shape. The centre goes through
    // TransformPoint, so scaling the object still moves an offset collider.
    Transform* t = h->transform;
    Vector3 p = t->TransformPoint(h->desc.center);
    return btTransform(ToBt(t->rotation()), ToBt(p));
}

// Bullet puts a body's origin at its centre of mass, the engine at the object's pivot. An
// unrotated pivot at (0, 1, 0) with com (0, -0.5, 0) gives (0, 0.5, 0); WriteBack subtracts com to
// get back.
btTransform PhysicsWorldImpl::BodyFrame(const BodyHandle* b) const {
    Transform* t = b->transform;
    Quaternion r = t->rotation();
    return btTransform(ToBt(r), ToBt(t->position() + r * b->com));
}

// Ends in one of three ways: a solid or wheel of a body makes no object and leaves the rest to
// RebuildBody, a collider without a shape stays out of the world, and a static collider or a
// trigger gets an object of its own. The values stored on the way are what Sync compares against
// later.
void PhysicsWorldImpl::RebuildCollider(ColliderHandle* h) {
    h->shapeDirty = false;
    h->poseDirty = false;
    RemoveObject(h);
    Collider* c = h->collider;
    Transform* t = c->transform();
    c->Describe(h->desc);
    h->scale = t->lossyScale();
    h->trigger = WantsTrigger(h);
    h->layer = LayerOf(c);
    h->version = t->version();
    if (h->desc.kind == Collider::Shape::Kind::Mesh && !h->desc.mesh)
        Log::WarningOnce("physics.nomesh." + std::to_string(c->GetInstanceID()), "MeshCollider on '",
                         c->gameObject()->name, "' has no mesh; it collides with nothing");
    BuildShape(h->desc, h->scale, h->ownedShape, h->shape, h->volume, h->convexShape);
    if (h->body) {
        if (!h->trigger) {
            h->body->structureDirty = true;
            return;
        }
    }
    if (!h->shape) return;
    h->obj = PhysObject{};
    h->obj.body = h->body;
    h->obj.collider = h;
    h->obj.trigger = h->trigger;
    h->obj.triggerIgnoresStatic = h->trigger && c->triggerIgnoresStatic;
    h->obj.triggerLayers = h->trigger ? uint32_t(c->triggerLayers) : ~0u;
    h->obj.layerBits = 1u << h->layer;
    h->obj.collideBits = CollideBits(h->obj.layerBits);
    h->object = std::make_unique<btCollisionObject>();
    h->object->setCollisionShape(h->shape);
    h->object->setWorldTransform(ColliderPose(h));
    // A trigger on a body is kinematic because WriteBack and Sync place it, not the solver.
    int flags = h->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (h->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    h->object->setCollisionFlags(flags);
    // Bullet skips a pair in which neither object is active. This keeps the trigger active while
    // its body sleeps, so a sleeper does not stop being noticed.
    if (h->body) h->object->setActivationState(DISABLE_DEACTIVATION);
    SetUser(h->object.get(), &h->obj);
    world.addCollisionObject(h->object.get());
    h->inWorld = true;
    if (RayScene::Eligible(h)) rays.dirty = true;
}

// Needs the shapes of all the body's colliders to be up to date. The Bullet body is kept once
// made, so its velocity lasts through a rebuild; only its shape, pose and settings are set again.
void PhysicsWorldImpl::RebuildBody(BodyHandle* b) {
    b->structureDirty = false;
    RemoveBodyFromWorld(b);
    Rigidbody* rb = b->rb;
    Transform* bt = rb->transform();
    const Vector3 bodyPos = bt->position();
    const Quaternion bodyRot = bt->rotation();
    const Quaternion invRot = Quaternion::Inverse(bodyRot);

    std::vector<ColliderHandle*> solids;
    // Colliders without a shape drop out of the list here. FlushStructure files them again when a
    // change marks their shape dirty.
    for (ColliderHandle* h : b->solids)
        if (h->shape) solids.push_back(h);
    // Sorting by id makes the order independent of how the list was filled. Child i of the
    // compound must be b->solids[i], because Resolve turns Bullet's child index straight into an
    // index of that list.
    std::sort(solids.begin(), solids.end(), [](auto* x, auto* y) { return x->id < y->id; });
    b->solids = solids;

    float totalVolume = 0;
    Vector3 weighted;
    uint32_t layerBits = 0;
    for (ColliderHandle* h : solids) {
        RelativePose(h, bodyPos, invRot, h->relPos, h->relRot);
        totalVolume += h->volume;
        // Volumes serve as weights: volume 1 at x = 0 and volume 3 at x = 4 put the centre at 12 /
        // 4 = 3.
        weighted += h->relPos * h->volume;
        layerBits |= 1u << h->layer;
        if (!h->convexShape && !rb->isKinematic)
            Log::WarningOnce("physics.concave." + std::to_string(h->collider->GetInstanceID()),
                             "a non-convex MeshCollider on the moving body '", rb->gameObject()->name,
                             "' only collides as a kinematic body; set convex or isKinematic");
    }
    if (rb->customCenterOfMass_)
        b->com = rb->centerOfMass_;
    else
        b->com = totalVolume > 0 ? weighted / totalVolume : Vector3{};

    b->compound.reset();
    btCollisionShape* shape = nullptr;
    // A lone collider can be used without a compound if it sits right at the body's frame. Its own
    // centre is then the centre of mass, so an offset collider still qualifies, unless a custom
    // centre lies elsewhere.
    if (solids.size() == 1 && Near(solids[0]->relRot, Quaternion::identity(), 1e-6f) &&
        Near(solids[0]->relPos, b->com, 1e-5f)) {
        shape = solids[0]->shape;
    } else if (!solids.empty()) {
        b->compound = std::make_unique<btCompoundShape>(true, int(solids.size()));
        for (ColliderHandle* h : solids)
            b->compound->addChildShape(btTransform(ToBt(h->relRot), ToBt(h->relPos - b->com)), h->shape);
        shape = b->compound.get();
    } else {
        // Bullet needs a shape for the inertia as well. At mass 1 this sphere gives 0.4 * 0.25 *
        // 0.25 = 0.025 per axis; collidable = false below keeps it from touching anything.
        if (!b->placeholder) b->placeholder = std::make_unique<btSphereShape>(0.25f);
        shape = b->placeholder.get();
    }
    if (layerBits == 0) layerBits = 1u << std::clamp(rb->gameObject()->layer, 0, 31);

    b->obj.body = b;
    b->obj.collider = nullptr;
    b->obj.trigger = false;
    b->obj.collidable = !solids.empty();
    b->obj.layerBits = layerBits;
    b->obj.collideBits = CollideBits(layerBits);

    const btTransform frame(ToBt(bodyRot), ToBt(bodyPos + bodyRot * b->com));
    if (!b->body) {
        // The mass and inertia of 1 last until SyncSettings replaces them below. There is no
        // motion state: WriteBack reads the pose from the body itself.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, btVector3(1, 1, 1));
        info.m_friction = 0.6f;
        b->body = std::make_unique<btRigidBody>(info);
        b->body->setLinearVelocity(ToBt(rb->velocity_));
        b->body->setAngularVelocity(ToBt(rb->angularVelocity_));
        b->lastGood = frame;
    } else {
        b->body->setCollisionShape(shape);
    }
    b->body->setWorldTransform(frame);
    // Bullet derives a kinematic body's speed from the gap between these two poses, so both are
    // set and a rebuild gives no push.
    b->body->setInterpolationWorldTransform(frame);
    // Drag is applied by ApplyPending; damping in Bullet would slow the body twice.
    b->body->setDamping(0, 0);
    // Without this flag addRigidBody would overwrite the body's gravity with the world's, and
    // useGravity = false would be lost.
    b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    SetUser(b->body.get(), &b->obj);
    b->mass = -1;  // forces the settings below to be applied
    // Must be set before SyncSettings, which would otherwise see a switch and call this method
    // again. The body joins the world after both, since ShouldPair reads the dynamic flag as soon
    // as it is filed.
    b->kinematic = rb->isKinematic;
    SyncSettings(b);
    b->version = bt->version();
    b->prevPos = b->curPos = bodyPos;
    b->prevRot = b->curRot = bodyRot;
    // A body that left the bounds stays out through any rebuild; SyncBodyPose lets it back when
    // game code moves it.
    if (!b->removed) {
        world.addRigidBody(b->body.get());
        b->inWorld = true;
    }
    // The body's triggers travel with it.
    for (ColliderHandle* h : b->triggers)
        if (h->object) h->obj.body = b;
}

void PhysicsWorldImpl::SyncSettings(BodyHandle* b) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    if (!body) return;
    // RebuildBody stores the new state and calls this method again, which then applies the mass
    // and the rest; hence the early return.
    if (rb->isKinematic != b->kinematic) {
        // Kinematic bodies pair differently: rebuild so the broadphase sees it afresh.
        b->structureDirty = true;
        RebuildBody(b);
        // Now that the body is dynamic, a velocity set during the switch replaces the one Bullet
        // worked out from the kinematic motion. The two are flagged apart, so setting one leaves
        // the other as it was.
        if (!b->kinematic && (b->linearOnRelease || b->angularOnRelease)) {
            if (b->linearOnRelease) b->body->setLinearVelocity(ToBt(rb->velocity_));
            if (b->angularOnRelease) b->body->setAngularVelocity(ToBt(rb->angularVelocity_));
            b->body->activate(true);
        }
        b->linearOnRelease = b->angularOnRelease = false;
        return;
    }
    float mass = rb->mass;
    // Catching NaN here matters for the comparison below too: NaN differs from everything and
    // would reset the mass each time. Mass -5 becomes 1e-7, and 1e12 is clamped to 1e9.
    if (!std::isfinite(mass) || mass <= 0) {
        Log::WarningOnce("physics.mass." + std::to_string(rb->GetInstanceID()), "Rigidbody on '",
                         rb->gameObject()->name, "' has mass ", mass, "; using 1e-7");
        mass = 1e-7f;
    }
    mass = std::clamp(mass, 1e-7f, 1e9f);
    bool massChanged = mass != b->mass;
    if (massChanged) {
        b->mass = mass;
        int flags = body->getCollisionFlags();
        if (b->kinematic) {
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setMassProps(0, btVector3(0, 0, 0));
            body->setActivationState(DISABLE_DEACTIVATION);
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            // The shape gave no usable inertia, so the body turns as if it had its mass on each
            // axis.
            if (!Finite(inertia)) inertia = btVector3(mass, mass, mass);
            body->setMassProps(mass, inertia);
            // Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION, so a body
            // that was kinematic has to be forced out of it or it would stay awake for good.
            if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
            body->activate(true);
        }
        // ApplyPending reads the world-space inertia before Bullet's step would refresh it.
        body->updateInertiaTensor();
        b->obj.dynamic = !b->kinematic;
    }
    // Runs on a change alone. A factor of 0 removes that axis from every push: with
    // FreezePositionY set, the linear factor is (1, 0, 1).
    if (massChanged || rb->constraints != b->constraints || rb->useGravity != b->useGravity || !(b->gravity == gravity)) {
        auto c = rb->constraints;
        using RC = RigidbodyConstraints;
        body->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                        HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
        body->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                         HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                         HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
        body->setGravity(rb->useGravity && !b->kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
        b->constraints = c;
        b->useGravity = rb->useGravity;
        b->gravity = gravity;
    }
}

// Brings the built world in line with the dirty flags, in passes whose order matters: find the
// owners, take affected bodies out, rebuild colliders, then rebuild bodies. A body may point to
// its colliders' shapes, so it must be out while those are replaced and can be rebuilt only once
// all of them exist.
void PhysicsWorldImpl::FlushStructure() {
    if (!structureDirty) return;
    structureDirty = false;
    for (ColliderHandle* h : colliders) {
        if (!h->ownerDirty) continue;
        h->ownerDirty = false;
        BodyHandle* nb = FindOwner(h->collider);
        if (nb != h->body || (!h->object && !h->body)) {
            Detach(h);
            h->body = nb;
            // The passes below file it in the body's list and mark the body. It leaves the world now:
            // Bullet removes by swapping with the last object, so removal order sets the step's order.
            if (nb) RemoveBodyFromWorld(nb);
        }
        h->shapeDirty = true;
    }
    // Bodies whose shapes change leave the world before their children's shapes are replaced.
    for (ColliderHandle* h : colliders)
        if (h->shapeDirty && h->body) {
            RemoveBodyFromWorld(h->body);
            h->body->structureDirty = true;
        }
    for (BodyHandle* b : bodies)
        if (b->structureDirty) RemoveBodyFromWorld(b);
    for (ColliderHandle* h : colliders) {
        if (!h->shapeDirty) continue;
        // A collider that switched between trigger and solid moves to the other list.
        if (BodyHandle* b = h->body) {
            // Erasing from all three lists first means the handle cannot end up in two of them, or
            // twice in one.
            std::erase(b->solids, h);
            std::erase(b->triggers, h);
            std::erase(b->wheels, h);
            (h->isWheel ? b->wheels : WantsTrigger(h) ? b->triggers : b->solids).push_back(h);
        }
        RebuildCollider(h);
    }
    for (BodyHandle* b : bodies)
        if (b->structureDirty) RebuildBody(b);
}

// ---- per-step sync ---------------------------------------------------------

void PhysicsWorldImpl::Sync() {
    if (refilterLayers) {
        // Only pairs with an object on one of these layers can change; the rest of the world stays
        // as it is (rebuilding all of it cost a frame of milliseconds at the first enemy shot).
        const uint32_t layers = refilterLayers;
        refilterLayers = 0;
        // A dirty shape makes RebuildCollider take the object out and add it again with fresh
        // collide bits, and that makes Bullet ask ShouldPair anew. Changing layers 3 and 5 gives
        // the mask 8 + 32 = 40.
        for (ColliderHandle* h : colliders)
            if (h->layer >= 0 && ((1u << h->layer) & layers)) {
                h->shapeDirty = true;
                if (h->body) h->body->structureDirty = true;
                structureDirty = true;
            }
        for (BodyHandle* b : bodies)
            if (b->obj.layerBits & layers) {
                b->structureDirty = true;
                structureDirty = true;
            }
    }
    Collider::Shape desc;
    // Every collider is looked at, and each lies apart from its object and transform on the
    // heap: fetch a few ahead (handle, then collider and transform, then object) so the misses
    // overlap instead of coming one after another.
    const size_t count = colliders.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 12 < count) {
            const ColliderHandle* ahead = colliders[i + 12];
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->desc);
            __builtin_prefetch(&ahead->version);
        }
        if (i + 6 < count) {
            const ColliderHandle* ahead = colliders[i + 6];
            __builtin_prefetch(ahead->collider);
            __builtin_prefetch(&ahead->collider->isTrigger);
            __builtin_prefetch(&ahead->transform->localRotation());  // beside its parent and version
        }
        if (i + 3 < count) __builtin_prefetch(colliders[i + 3]->collider->gameObject());
        ColliderHandle* h = colliders[i];
        Collider* c = h->collider;
        Transform* t = h->transform;
        // A new parent can mean a new body, so FindOwner has to run again for this collider.
        if (t->parent() != h->parent) {
            h->parent = t->parent();
            h->ownerDirty = true;
            structureDirty = true;
        }
        // The description is reused round the loop; blanking it keeps values of the collider
        // before out of the comparison.
        desc = Collider::Shape{};
        c->Describe(desc);
        bool changed = !(desc == h->desc) || WantsTrigger(h) != h->trigger || LayerOf(c) != h->layer;
        // A move or turn costs a new pose; a change of scale needs a new shape, because the scale
        // is built into it.
        if (t->version() != h->version) {
            h->version = t->version();
            h->poseDirty = true;
            if (!Near(t->lossyScale(), h->scale, 1e-6f)) changed = true;
        }
        if (changed) {
            h->shapeDirty = true;
            structureDirty = true;
        }
    }
    FlushStructure();
    // Bodies come before loose poses: a kinematic switch or a teleport must be in place before the
    // loop below measures children against their body.
    for (BodyHandle* b : bodies) {
        if (!b->body) continue;
        SyncSettings(b);
        SyncBodyPose(b);
    }
    for (ColliderHandle* h : colliders) {
        if (!h->poseDirty) continue;
        h->poseDirty = false;
        if (h->object) {
            const btTransform pose = ColliderPose(h);
            // A version may change while the pose ends up the same, and such a mesh keeps its
            // place in the ray scene. One that moves at frame 100 waits until frame 130, and each
            // further move starts the wait again.
            if (RayScene::Eligible(h) && !(pose == h->object->getWorldTransform())) {
                // A static mesh on the move: Bullet answers its rays until it settles.
                h->raySettleFrame = Time::frameCount + RayScene::kSettleFrames;
                rays.dirty = true;
            }
            h->object->setWorldTransform(pose);
            if (h->inWorld) world.updateSingleAabb(h->object.get());
        } else if (h->body && !h->trigger && h->shape && h->transform != h->body->transform) {
            // A solid child moved against its body: the compound must follow.
            BodyHandle* b = h->body;
            Transform* bt = b->rb->transform();
            Vector3 relPos;
            Quaternion relRot;
            RelativePose(h, bt->position(), Quaternion::Inverse(bt->rotation()), relPos, relRot);
            // The child's version changes when the body carries it along as well, so the relative
            // poses are compared. The tolerance of 0.1 mm absorbs rounding far from the origin and
            // spares a rebuild per step.
            if (!Near(relPos, h->relPos, 1e-4f) || !Near(relRot, h->relRot, 1e-5f)) {
                b->structureDirty = true;
                RebuildBody(b);
            }
        }
    }
}

void PhysicsWorldImpl::SyncBodyPose(BodyHandle* b) {
    Rigidbody* rb = b->rb;
    Transform* t = b->transform;
    btRigidBody* body = b->body.get();
    // WriteBack, Interpolate and the moves below record the version after they write, so a
    // difference means that game code moved the transform.
    if (t->version() != b->version) {
        btTransform frame = BodyFrame(b);
        if (!Finite(frame)) {
            // A broken pose from game code: keep the body where it was and put the transform back.
            Log::WarningOnce("physics.nan." + std::to_string(rb->GetInstanceID()), "Rigidbody on '",
                             rb->gameObject()->name, "' reached a non-finite state; restored to its last good pose");
            const btTransform& good = body->getWorldTransform();
            Quaternion q = FromBt(good.getRotation());
            t->SetPositionAndRotation(FromBt(good.getOrigin()) - q * b->com, q);
            b->version = t->version();
            return;
        }
        // Moved from outside: teleport (a kinematic body arrives without a push).
        body->setWorldTransform(frame);
        body->setInterpolationWorldTransform(frame);
        if (!b->kinematic) body->activate(true);
        b->version = t->version();
        // Both ends of the interpolation jump along, or Interpolate would draw the body sliding
        // across the gap.
        b->prevPos = b->curPos = t->position();
        b->prevRot = b->curRot = t->rotation();
        // Being moved is what brings a body back after it left the bounds, and it returns at rest.
        if (b->removed) {
            b->removed = false;
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            if (!b->inWorld) {
                world.addRigidBody(body);
                b->inWorld = true;
            }
        }
        if (b->inWorld) world.updateSingleAabb(body);
    }
    // Comes after the teleport, so a request for position or rotation alone takes the other half
    // from the current transform. A kinematic body keeps its old interpolation pose: 0.1 m in a
    // 0.02 s step reads as 5 m/s and pushes what it meets. prevPos and curPos stay, so a dynamic
    // body is drawn moving there rather than jumping.
    if (b->hasMovePos || b->hasMoveRot) {
        Vector3 p = b->hasMovePos ? b->movePos : t->position();
        Quaternion q = b->hasMoveRot ? b->moveRot : t->rotation();
        b->hasMovePos = b->hasMoveRot = false;
        btTransform frame(ToBt(q), ToBt(p + q * b->com));
        if (b->kinematic) {
            // Bullet derives the push velocity from the old and new pose.
            body->setWorldTransform(frame);
        } else {
            body->setWorldTransform(frame);
            body->setInterpolationWorldTransform(frame);
            body->activate(true);
        }
        t->SetPositionAndRotation(p, q);
        b->version = t->version();
    }
}

void PhysicsWorldImpl::PrepareQuery() {
    // The full walk over the components runs once per frame. Later queries pick up registrations
    // and other changes already flagged, but not a transform moved since.
    if (querySyncedFrame != Time::frameCount) {
        querySyncedFrame = Time::frameCount;
        Sync();
    } else {
        FlushStructure();
    }
    rays.Update(colliders, Time::frameCount);
}

void PhysicsWorldImpl::SetRaySceneEnabled(bool on) {
    if (rays.enabled == on) return;
    rays.enabled = on;
    rays.dirty = true;
}

// ---- stepping --------------------------------------------------------------

void PhysicsWorldImpl::ApplyPending(BodyHandle* b, float dt) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    // Impulses and forces are divided by the mass, velocity changes and accelerations are not. At
    // mass 2 and dt 0.02 an impulse of 10 adds 5 m/s and a force of 10 adds 0.1. The factors then
    // zero the frozen axes.
    if (rb->hasPending_) {
        btVector3 lf = body->getLinearFactor(), af = body->getAngularFactor();
        btVector3 dv = (ToBt(rb->impulse_ + rb->force_ * dt) * body->getInvMass() +
                        ToBt(rb->velocityChange_ + rb->acceleration_ * dt)) * lf;
        btVector3 dw = (body->getInvInertiaTensorWorld() * ToBt(rb->angularImpulse_ + rb->torque_ * dt) +
                        ToBt(rb->angularVelocityChange_ + rb->angularAcceleration_ * dt)) * af;
        // Cleared before the check, so a non-finite push is dropped and not tried again each step.
        rb->ClearPending();
        if (Finite(dv) && Finite(dw)) {
            body->setLinearVelocity(body->getLinearVelocity() + dv);
            body->setAngularVelocity(body->getAngularVelocity() + dw);
            // A push of exactly zero, such as a force of (0, 0, 0) set each step, does not wake a
            // sleeping body.
            if (dv.length2() > 0 || dw.length2() > 0) body->activate(true);
        }
    }
    if (!body->isActive()) return;
    btVector3 v = body->getLinearVelocity();
    btVector3 w = body->getAngularVelocity();
    // Drag as v / (1 + drag dt): stays stable for any drag, however large.
    if (rb->drag > 0 && std::isfinite(rb->drag)) v /= 1 + rb->drag * dt;
    // Angular drag 50 at dt 0.02 divides the spin by 2, and 5000 divides it by 101. Multiplying by
    // 1 - drag dt would stop it dead in the first case and reverse it in the second.
    if (rb->angularDrag > 0 && std::isfinite(rb->angularDrag)) w /= 1 + rb->angularDrag * dt;
    // A negative limit counts as 0 and stops the spin; an infinite or NaN one becomes 1e4. Scaling
    // by the ratio keeps the axis: a spin of 14 under a limit of 7 is halved.
    float maxW = std::isfinite(rb->maxAngularVelocity) ? std::max(0.0f, rb->maxAngularVelocity) : 1e4f;
    if (w.length2() > maxW * maxW) w *= maxW / w.length();
    if (v.length2() > kMaxLinearSpeed * kMaxLinearSpeed) v *= kMaxLinearSpeed / v.length();
    body->setLinearVelocity(v);
    body->setAngularVelocity(w);
}

namespace {
// Bullet's implicit gyroscopic term solves a 3x3 system per body per step; with no spin, and no
// torque to start one this step (a wheel's load), it comes to exactly zero, so a body that does
// not turn (a bullet, a missile in flight) goes without it. The flag is Bullet's default, set
// again as soon as the body spins.
void SkipIdleGyroscopic(btRigidBody* body) {
    // Reads the spin and torque left by ApplyPending and the wheels, so it has to run after both.
    // The comparison with zero is exact, because the term vanishes just there.
    const btVector3& w = body->getAngularVelocity();
    const btVector3& t = body->getTotalTorque();
    const bool spins = w.x() != 0 || w.y() != 0 || w.z() != 0 || t.x() != 0 || t.y() != 0 || t.z() != 0;
    const int flags = body->getFlags();
    const int want = spins ? flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                           : flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if (want != flags) body->setFlags(want);
}
}  // namespace

void PhysicsWorldImpl::Step(float dt) {
    // Written this way round so that a NaN dt returns as well.
    if (!(dt > 0)) return;
    Sync();
    // Queries later in this frame use this sync; moves made after it count from the next one.
    querySyncedFrame = Time::frameCount;
    // The ray scene follows the step: the first ray after a load, or after a moved mesh settles,
    // does not pay for Embree's rebuild in the middle of play.
    rays.Update(colliders, Time::frameCount);
    for (BodyHandle* b : bodies) {
        // A kinematic body drops its pushes as they come; kept, they would all strike at once when
        // it turns dynamic.
        if (b->kinematic && b->rb->hasPending_) b->rb->ClearPending();
        if (!b->inWorld || b->kinematic) continue;
        ApplyPending(b, dt);
        if (!b->wheels.empty()) wheels.Simulate(b, dt);
        SkipIdleGyroscopic(b->body.get());
        // The speed before the solver acts, for FillCollision: after the step the impact would
        // already have been taken out of it.
        b->preVelocity = FromBt(b->body->getLinearVelocity());
        b->prevPos = b->curPos;
        b->prevRot = b->curRot;
    }
    // A kinematic body counts as standing still in relativeVelocity, like a static collider,
    // whatever speed Bullet gives it.
    for (BodyHandle* b : bodies)
        if (b->kinematic && b->inWorld) b->preVelocity = Vector3{};
    // With 0 substeps Bullet advances by exactly dt, once, and keeps no time of its own to catch
    // up on; the caller sets the pace.
    world.stepSimulation(dt, 0, dt);
    for (BodyHandle* b : bodies) WriteBack(b);
    CollectPairs();
    Deliver();
}

void PhysicsWorldImpl::WriteBack(BodyHandle* b) {
    if (!b->inWorld || b->kinematic) return;
    btRigidBody* body = b->body.get();
    Rigidbody* rb = b->rb;
    // Bullet drops bodies whose bounds overflow; those come back from their last good pose too.
    const bool dropped = body->getActivationState() == DISABLE_SIMULATION;
    // The plain setter does not leave DISABLE_SIMULATION either, so the state is forced; otherwise
    // the body would count as inactive below and stay frozen.
    if (dropped) body->forceActivationState(ACTIVE_TAG);
    if (!body->isActive()) return;
    btTransform frame = body->getWorldTransform();
    const btVector3 pos = frame.getOrigin();
    if (dropped || !Finite(frame) || !Finite(body->getLinearVelocity()) || !Finite(body->getAngularVelocity())) {
        Log::WarningOnce("physics.nan." + std::to_string(rb->GetInstanceID()), "Rigidbody on '",
                         rb->gameObject()->name, "' reached a non-finite state; restored to its last good pose");
        body->setWorldTransform(b->lastGood);
        body->setInterpolationWorldTransform(b->lastGood);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
        frame = b->lastGood;
    } else if (pos.x() < owner->boundsMin.x || pos.y() < owner->boundsMin.y || pos.z() < owner->boundsMin.z ||
               pos.x() > owner->boundsMax.x || pos.y() > owner->boundsMax.y || pos.z() > owner->boundsMax.z) {
        Log::WarningOnce("physics.bounds." + std::to_string(rb->GetInstanceID()), "Rigidbody on '",
                         rb->gameObject()->name, "' left the world bounds at (", pos.x(), ", ", pos.y(), ", ",
                         pos.z(), "); removed from the simulation");
        // The pose out of bounds is still written to the transform below, where the body then
        // stays. lastGood keeps the last pose inside.
        RemoveBodyFromWorld(b);
        b->removed = true;
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b->lastGood = frame;
    }
    Quaternion q = FromBt(frame.getRotation());
    Vector3 p = FromBt(frame.getOrigin()) - q * b->com;
    b->curPos = p;
    b->curRot = q;
    Transform* t = b->transform;
    t->SetPositionAndRotation(p, q);
    // Without this the next Sync would take the step's own result for a teleport.
    b->version = t->version();
    // Solids move within the body's shape, but triggers are objects of their own and must be
    // carried along. Recording the version saves Sync from doing it again.
    for (ColliderHandle* h : b->triggers) {
        if (!h->object) continue;
        h->object->setWorldTransform(ColliderPose(h));
        h->version = h->transform->version();
        if (h->inWorld) world.updateSingleAabb(h->object.get());
    }
}

void PhysicsWorldImpl::Interpolate() {
    double step = Time::fixedDeltaTime;
    if (!(step > 0)) return;
    // How far the drawn frame lies past the last step: with a step of 0.02, fixedTime 1.00 and
    // time 1.005 give 0.25, a quarter of the way from prevPos to curPos. Drawing thus trails the
    // simulation by up to one step.
    float alpha = float(std::clamp((Time::timeAsDouble - double(Time::fixedTime)) / step, 0.0, 1.0));
    for (BodyHandle* b : bodies) {
        Rigidbody* rb = b->rb;
        if (rb->interpolation != RigidbodyInterpolation::Interpolate || !b->inWorld || b->kinematic) continue;
        Transform* t = rb->transform();
        if (t->version() != b->version) continue;  // moved by someone this frame: theirs wins
        // Triggers riding on the body stay where the body is simulated, as its solids do: moving
        // them to the drawn pose would re-file each in the broadphase, a tree walk, every frame.
        triggersInStep.clear();
        // A trigger whose version is already behind was moved by game code; it is left out, so
        // that the next Sync still notices.
        for (ColliderHandle* h : b->triggers)
            if (h->object && h->version == h->transform->version()) triggersInStep.push_back(h);
        t->SetPositionAndRotation(Vector3::LerpUnclamped(b->prevPos, b->curPos, alpha),
                                  Quaternion::Slerp(b->prevRot, b->curRot, alpha));
        // Marks the drawn pose as this module's own, so Sync does not push it into Bullet as a
        // teleport.
        b->version = t->version();
        for (ColliderHandle* h : triggersInStep) h->version = h->transform->version();
    }
}

// ---- contacts --------------------------------------------------------------

namespace {
// `other` lies on a layer that the trigger `t` does not report.
bool Unreported(const ColliderHandle* t, const ColliderHandle* other) {
    return t->trigger && other->layer >= 0 && !((1u << other->layer) & t->obj.triggerLayers);
}
}  // namespace

ColliderHandle* PhysicsWorldImpl::Resolve(const btCollisionObject* o, int index) const {
    PhysObject* p = UserOf(o);
    if (!p) return nullptr;
    // The index of a contact point names a child only for a compound. An object with a collider of
    // its own, or a body using one shape directly, is settled without it.
    if (p->collider) return p->collider;
    BodyHandle* b = p->body;
    if (!b || b->solids.empty()) return nullptr;
    if (!b->compound) return b->solids[0];
    if (index >= 0 && index < int(b->solids.size())) return b->solids[size_t(index)];
    return b->solids[0];
}

void PhysicsWorldImpl::CollectPairs() {
    current.clear();
    // Reads the manifolds of the step just done, so it must follow it directly. The result
    // replaces pairs, the difference goes into events, and no callback runs here.
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        PhysObject* p0 = UserOf(o0);
        PhysObject* p1 = UserOf(o1);
        if (!p0 || !p1) continue;
        const bool trig = p0->trigger || p1->trigger;
        // Bullet keeps points for shapes that are merely close. A gap of 0.005 m counts as
        // touching between solids, but not for a trigger.
        const float threshold = trig ? 0.0f : kContactOffset;
        ColliderHandle* lastA = nullptr;
        ColliderHandle* lastB = nullptr;
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > threshold) continue;
            ColliderHandle* a = Resolve(o0, pt.m_index0);
            ColliderHandle* b = Resolve(o1, pt.m_index1);
            if (!a || !b || a == b || (a == lastA && b == lastB)) continue;
            // A trigger's layers hold per collider: a compound body pairs by any of its layers.
            if (trig && (Unreported(a, b) || Unreported(b, a))) continue;
            // Neighbouring points mostly belong to the same two colliders, and this skips the
            // repeats cheaply. Those that slip through share a key and are dropped in the walk
            // below.
            lastA = a;
            lastB = b;
            // The smaller id goes in the upper half, so ids 7 and 3 give the key (3 << 32) | 7
            // whichever body Bullet lists first. Ids are not reused, so a key cannot return for
            // another pair.
            ColliderHandle* lo = a->id < b->id ? a : b;
            ColliderHandle* hi = a->id < b->id ? b : a;
            current.push_back({(uint64_t(lo->id) << 32) | hi->id, lo, hi, trig, m});
        }
    }
    std::sort(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

    events.clear();
    // Walk both sorted lists: new keys enter, vanished trigger keys exit.
    std::vector<Pair> unique;
    unique.reserve(current.size());
    size_t i = 0, j = 0;
    // Old keys {5, 9} against new {5, 5, 7}: 5 stays, its repeat is skipped, 7 enters and 9 exits.
    // Both lists must be sorted by key for this to work.
    while (i < current.size() || j < pairs.size()) {
        if (i < current.size() && !unique.empty() && unique.back().key == current[i].key) {
            ++i;
            continue;
        }
        if (j >= pairs.size() || (i < current.size() && current[i].key < pairs[j].key)) {
            const Pair& p = current[i];
            p.a->pairCount++;
            p.b->pairCount++;
            Event e{p.trigger ? Event::TriggerEnter : Event::CollisionEnter, p.a->collider, p.b->collider,
                    p.a->id, p.b->id, {}, {}};
            if (!p.trigger) {
                // Every manifold of this pair contributes its points.
                for (size_t k = i; k < current.size() && current[k].key == p.key; ++k) {
                    FillCollision(e.forA, p.a, p.b, current[k].manifold);
                    FillCollision(e.forB, p.b, p.a, current[k].manifold);
                }
            }
            events.push_back(std::move(e));
            unique.push_back(p);
            ++i;
        } else if (i >= current.size() || pairs[j].key < current[i].key) {
            const Pair& p = pairs[j];
            p.a->pairCount--;
            p.b->pairCount--;
            // Only triggers report the end of a pair; a solid contact ends without an event.
            if (p.trigger)
                events.push_back({Event::TriggerExit, p.a->collider, p.b->collider, p.a->id, p.b->id, {}, {}});
            ++j;
        } else {
            // The new entry is kept rather than the old, as the manifold it points to is the one
            // valid after this step.
            unique.push_back(current[i]);
            ++i;
            ++j;
        }
    }
    // Done before Deliver, so a collider removed inside a callback finds its pairs of this step in
    // the list.
    pairs.swap(unique);
}

void PhysicsWorldImpl::FillCollision(Collision& c, ColliderHandle* self, ColliderHandle* other,
                                     const btPersistentManifold* m) const {
    Collider* oc = other->collider;
    // The first manifold fills in the facts about the other side; further calls for the same pair
    // just add points. With self falling at (0, -5, 0) onto a still floor, relativeVelocity is (0,
    // 5, 0).
    if (!c.collider) {
        c.collider = oc;
        c.gameObject = oc->gameObject();
        c.transform = oc->transform();
        c.rigidbody = other->body ? other->body->rb : nullptr;
        Vector3 vs = self->body ? self->body->preVelocity : Vector3{};
        Vector3 vo = other->body ? other->body->preVelocity : Vector3{};
        c.relativeVelocity = vo - vs;
    }
    const int np = m->getNumContacts();
    for (int k = 0; k < np; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() > kContactOffset) continue;
        // A manifold of a compound body can hold points of several children, so each point is
        // resolved again and kept if it belongs to this very pair, in either order.
        ColliderHandle* a = Resolve(m->getBody0(), pt.m_index0);
        ColliderHandle* b = Resolve(m->getBody1(), pt.m_index1);
        bool selfIsBody0;
        if (a == self && b == other)
            selfIsBody0 = true;
        else if (a == other && b == self)
            selfIsBody0 = false;
        else
            continue;
        // The point lies midway between the two surfaces, and the separation is negative when they
        // overlap. The normal is turned so that each side receives one pointing toward itself.
        ContactPoint cp;
        cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from body 1 toward body 0.
        cp.normal = FromBt(selfIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
        cp.separation = pt.getDistance();
        cp.thisCollider = self->collider;
        cp.otherCollider = oc;
        c.contacts.push_back(cp);
    }
}

void PhysicsWorldImpl::Deliver() {
    if (events.empty()) return;
    // Callbacks may add or remove colliders (and so run exits of their own): work on a copy.
    std::vector<Event> list;
    list.swap(events);
    // A collider counts if it still has the registration the event was made for; the id rules out
    // one that was removed and added again by an earlier callback.
    auto alive = [](const Ref<Collider>& r, uint32_t id) -> Collider* {
        Collider* c = r.get();
        return c && c->handle_ && c->handle_->id == id ? c : nullptr;
    };
    for (Event& e : list) {
        Collider* a = alive(e.a, e.aid);
        Collider* b = alive(e.b, e.bid);
        if (!a || !b) continue;
        switch (e.type) {
            case Event::TriggerEnter:
                CallReceivers(a, [b](Behaviour* x) { x->OnTriggerEnter(b); });
                // The first side's callbacks may have removed either collider, so both are looked
                // up again before the second side is told.
                if ((a = alive(e.a, e.aid)) && (b = alive(e.b, e.bid)))
                    CallReceivers(b, [a](Behaviour* x) { x->OnTriggerEnter(a); });
                break;
            case Event::TriggerExit:
                CallReceivers(a, [b](Behaviour* x) { x->OnTriggerExit(b); });
                if ((a = alive(e.a, e.aid)) && (b = alive(e.b, e.bid)))
                    CallReceivers(b, [a](Behaviour* x) { x->OnTriggerExit(a); });
                break;
            case Event::CollisionEnter:
                CallReceivers(a, [&e](Behaviour* x) { x->OnCollisionEnter(e.forA); });
                if ((a = alive(e.a, e.aid)) && (b = alive(e.b, e.bid)))
                    CallReceivers(b, [&e](Behaviour* x) { x->OnCollisionEnter(e.forB); });
                break;
        }
    }
}

// ---- system ----------------------------------------------------------------

namespace {
// Particles trace their moves through this; solid colliders only.
bool ParticleLinecast(const Vector3& from, const Vector3& to, int layerMask, SegmentQuery::Hit& out) {
    // The hook stays set after a world is gone, so each call checks that there is one.
    if (!PhysicsWorld::Find()) return false;
    RaycastHit hit;
    if (!Physics::Linecast(from, to, hit, layerMask, QueryTriggerInteraction::Ignore) || !hit.collider) return false;
    out.point = hit.point;
    out.object = hit.collider->gameObject();
    Rigidbody* rb = hit.collider->attachedRigidbody();
    // The body's object is given only when it differs from the collider's own, so a receiver does
    // not get the same object twice.
    out.body = rb && rb->gameObject() != out.object ? rb->gameObject() : nullptr;
    return true;
}
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>(this)) {
    // The hook is global and reaches the world through Find, so it holds no pointer to this one.
    SegmentQuery::linecast = &ParticleLinecast;
}
// Defined here because the destructor of impl_ needs the complete PhysicsWorldImpl.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Get().System<PhysicsWorld>(); }

void PhysicsWorld::OnFixedStep(float dt) { impl_->Step(dt); }
void PhysicsWorld::OnAnimate(float) { impl_->Interpolate(); }
void PhysicsWorld::OnSceneLoaded() {
    // Builds everything the load registered, along with the ray scene, so that the detection below
    // has objects to work on. No events come of it; the first Step reports these contacts as new.
    impl_->PrepareQuery();
    // The pairs in contact and their contact algorithms, found once here: the first step would
    // otherwise make every one of them.
    impl_->world.performDiscreteCollisionDetection();
}

// Counts what is registered, including bodies not yet built and those removed at the world bounds.
int PhysicsWorld::bodyCount() const { return int(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return int(impl_->colliders.size()); }

}  // namespace nh
