#pragma once
// Bullet- and Embree-side state of the physics module. Included only by engine/physics sources
// (and its tests), so no Bullet or Embree type reaches the headers that game code sees.
#include <btBulletDynamicsCommon.h>
#include <embree3/rtcore.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Quaternion.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/RigidbodyConstraints.hpp"
#include "engine/physics/WheelSolver.hpp"

namespace nh {

class PhysicsWorld;
class Rigidbody;
class Transform;
class WheelCollider;
struct BodyHandle;
struct ColliderHandle;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct CollisionMeshData {
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

// What a Bullet collision object's user pointer refers to.
struct PhysObject {
    BodyHandle* body = nullptr;          // the body it belongs to (the body itself for a body object)
    ColliderHandle* collider = nullptr;  // set when the object holds exactly this collider
    uint32_t layerBits = 0;              // layers of the colliders it holds
    uint32_t collideBits = 0;            // layers they collide with
    bool trigger = false;
    bool triggerIgnoresStatic = false;
    uint32_t triggerLayers = ~0u;  // for a trigger: the layers it reports
    bool dynamic = false;     // a body that is simulated (not kinematic)
    bool collidable = true;   // false for a body with no solid collider
    bool inRayScene = false;  // rays reach it through the Embree scene, so Bullet's ray tests skip it
};

inline PhysObject* UserOf(const btCollisionObject* o) { return static_cast<PhysObject*>(o->getUserPointer()); }

// Broadphase-level filter shared by the query callbacks: layers, and triggers only when asked for.
inline bool Accepts(const btBroadphaseProxy* proxy, uint32_t mask, bool triggers) {
    const PhysObject* p = UserOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!p) return false;
    if (p->trigger) return triggers && (p->layerBits & mask);
    return p->collidable && (p->layerBits & mask);
}

struct ColliderHandle {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, cached: it never changes
    uint32_t id = 0;   // registration serial, never reused
    size_t slot = 0;
    PhysObject obj;
    BodyHandle* body = nullptr;
    std::unique_ptr<btCollisionShape> ownedShape;
    btCollisionShape* shape = nullptr;  // owned or shared
    std::unique_ptr<btCollisionObject> object;  // static collider or trigger
    bool inWorld = false;
    bool convexShape = false;
    float volume = 0;

    Collider::Shape desc;
    Vector3 scale{1, 1, 1};
    bool trigger = false;
    int layer = -1;
    Transform* parent = nullptr;
    uint32_t version = 0;
    bool ownerDirty = true;
    bool shapeDirty = true;
    bool poseDirty = true;
    bool isWheel = false;
    // Pose relative to the body's object, for solid children of a body.
    Vector3 relPos;
    Quaternion relRot;
    int pairCount = 0;
    // Embree copy, for static triangle meshes: its geometry and what it was built from.
    unsigned rayGeom = RTC_INVALID_GEOMETRY_ID;
    int raySettleFrame = 0;  // a static mesh that moved waits on Bullet until this frame
    const CollisionMesh* rayMesh = nullptr;
    btTransform rayPose;
    Vector3 rayScale;
    int rayLayer = -1;
};

struct BodyHandle {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;  // the body's, cached
    size_t slot = 0;
    PhysObject obj;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::vector<ColliderHandle*> solids, triggers, wheels;
    Vector3 com;  // centre of mass in the object's (unscaled) frame
    bool structureDirty = true;
    bool inWorld = false;
    bool removed = false;   // out of the simulation (bounds or unrecoverable)
    bool kinematic = false;
    float mass = -1;
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 gravity;
    uint32_t version = 0;
    btTransform lastGood = btTransform::getIdentity();
    Vector3 prevPos, curPos;
    Quaternion prevRot, curRot;
    Vector3 preVelocity;
    // Velocities set after isKinematic was cleared and before the body turned dynamic: they
    // are applied when it does, not lost to the speed Bullet gave the kinematic body.
    bool linearOnRelease = false, angularOnRelease = false;
    bool hasMovePos = false, hasMoveRot = false;
    Vector3 movePos;
    Quaternion moveRot;
};

// Rays against static triangle meshes, answered by Embree: a far faster walk than Bullet's
// quantized tree. One triangle geometry per collider, in world space, masked by its layer.
// Bullet keeps its own copy of every mesh for contacts, sweeps and overlaps.
//
// Static means a non-convex MeshCollider with no Rigidbody that is neither a trigger nor moving.
// Meshes on bodies (kinematic ones too) and triggers stay on Bullet. A static mesh whose transform
// changes goes back to Bullet until it has stayed put for kSettleFrames, so a moving door does not
// rebuild the city's tree every frame.
struct RayScene {
    static constexpr int kSettleFrames = 30;
    // Embree's device settings: one thread keeps builds on the caller and results repeatable.
    static inline std::string deviceConfig = "threads=1";

    struct Hit {
        ColliderHandle* collider = nullptr;
        float distance = 0;
        Vector3 normal;
        int triangle = -1;
    };

    RayScene() = default;
    RayScene(const RayScene&) = delete;
    RayScene& operator=(const RayScene&) = delete;
    ~RayScene();

    bool enabled = true;   // off: every ray goes through Bullet
    bool failed = false;   // Embree reported an error: off for the rest of the world's life
    bool dirty = false;
    int settleFrame = INT_MAX;  // earliest frame a waiting mesh may join
    RTCDevice device = nullptr;
    RTCScene scene = nullptr;
    std::vector<ColliderHandle*> geoms;  // geomID -> collider
    int attached = 0;
    std::string error;  // set by Embree's error callback

    // Brings the Embree scene in line with the colliders and commits it; false when it failed.
    void Update(const std::vector<ColliderHandle*>& colliders, int frame);
    void Drop(ColliderHandle* h);
    // Closest hit on the scene's geometry within [0, length] on the layers of mask.
    bool Closest(const Vector3& origin, const Vector3& dir, float length, uint32_t mask, Hit& hit) const;
    // Each collider's nearest hit along the ray (unordered).
    void All(const Vector3& origin, const Vector3& dir, float length, uint32_t mask, std::vector<Hit>& out) const;

    static bool Eligible(const ColliderHandle* h);

private:
    bool Start();
    bool Attach(ColliderHandle* h);
    void Fail(const char* what);
};

// Bullet's tree broadphase, except that a body with no solid collider (a bullet flying on its
// trigger alone) is not re-filed as it moves: it pairs with nothing, and re-filing a fast body
// walks the city's tree every step. Its triggers are objects of their own and are filed as usual,
// save that a moving trigger reporting only some layers files a box reaching ahead along its
// path: re-filed every few steps instead of every one, and what it finds early on other layers
// is turned away by the pair filter at no cost.
struct Broadphase : btDbvtBroadphase {
    // Lookahead of such a trigger's box, in its own half sizes toward where it is heading: a
    // bullet's (80 m/s, 1.6 m long) is re-filed every sixth step. A longer box only finds its
    // pairs sooner; contacts, and so the trigger's reports, come from the shapes themselves.
    static constexpr btScalar kMaskedTriggerLookahead = 10;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        const PhysObject* p = UserOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (p && p->body && !p->trigger && !p->collidable) return;
        if (p && p->body && p->trigger && p->triggerLayers != ~0u) {
            const btScalar keep = m_prediction;
            m_prediction = kMaskedTriggerLookahead;
            btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
            m_prediction = keep;
            return;
        }
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    }
};

// Bullet's world, except that the step refreshes the bounds of rigid bodies alone. Static
// colliders and the triggers riding on bodies are plain collision objects that only this module
// moves, and it refreshes their bounds itself each time (Sync, WriteBack); Bullet would redo all
// of them every step (a static object counts as active), and the re-filing would keep the city in
// the broadphase's moving set.
// Nor does it predict every body's next pose for continuous collision when no body asks for it
// (none sets a motion threshold): Bullet would work the pose out and throw it away.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    void createPredictiveContacts(btScalar timeStep) override;
};

struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(PhysicsWorld* owner);
    ~PhysicsWorldImpl();

    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };
    struct Pair {
        uint64_t key;
        ColliderHandle* a;
        ColliderHandle* b;
        bool trigger;
        const btPersistentManifold* manifold;
    };
    struct Event {
        enum Type { TriggerEnter, TriggerExit, CollisionEnter } type;
        Ref<Collider> a, b;
        uint32_t aid, bid;
        Collision forA, forB;
    };

    PhysicsWorld* owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world;
    PairFilter filter;

    std::vector<ColliderHandle*> colliders;
    std::vector<BodyHandle*> bodies;
    uint32_t nextId = 1;
    uint32_t matrix[32];
    Vector3 gravity{0, -9.81f, 0};
    bool structureDirty = false;
    uint32_t refilterLayers = 0;  // layers whose pairing changed: their objects rejoin the world
    int querySyncedFrame = -1;
    std::vector<Pair> pairs, current;
    std::vector<ColliderHandle*> triggersInStep;  // scratch of Interpolate
    std::vector<Event> events;
    RayScene rays;
    WheelSolver wheels;

    // Registration, called by components.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c, bool deliverExits);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);

    // Makes the Bullet world match the components.
    void FlushStructure();
    void Sync();
    void PrepareQuery();
    void Step(float dt);
    void Interpolate();
    // Switches the Embree path for static meshes (on by default); off sends every ray to Bullet.
    void SetRaySceneEnabled(bool on);

    // Internals.
    BodyHandle* FindOwner(Collider* c) const;
    void Detach(ColliderHandle* h);
    void RemoveObject(ColliderHandle* h);
    void RemoveBodyFromWorld(BodyHandle* b);
    void RebuildCollider(ColliderHandle* h);
    void RebuildBody(BodyHandle* b);
    void SyncSettings(BodyHandle* b);
    void SyncBodyPose(BodyHandle* b);
    btTransform ColliderPose(const ColliderHandle* h) const;
    btTransform BodyFrame(const BodyHandle* b) const;
    uint32_t CollideBits(uint32_t layerBits) const;
    void ApplyPending(BodyHandle* b, float dt);
    void WriteBack(BodyHandle* b);
    void CollectPairs();
    void Deliver();
    void FillCollision(Collision& c, ColliderHandle* self, ColliderHandle* other, const btPersistentManifold* m) const;
    ColliderHandle* Resolve(const btCollisionObject* o, int index) const;

    static bool ShouldPair(const PhysObject* a, const PhysObject* b);
};

}  // namespace nh
