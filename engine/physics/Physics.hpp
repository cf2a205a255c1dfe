#pragma once
#include <vector>

#include "engine/math/Mathf.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/QueryTriggerInteraction.hpp"
#include "engine/math/Ray.hpp"
#include "engine/physics/RaycastHit.hpp"

namespace nh {

class Collider;

// Queries and settings of the running physics world.
// Result order is stable: ray results nearest first, overlap results by the distance
// from the centre to each collider's surface, nearest first; ties go to the older collider.
class Physics {
public:
    // The layer default queries skip, and its mask.
    static constexpr int IgnoreRaycast = 2;
    static constexpr int IgnoreRaycastLayer = 1 << IgnoreRaycast;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    // Longest ray or sweep a query traces, in metres (an infinite distance is cut to this).
    static constexpr float MaxQueryDistance = 20000.0f;

    // Whether queries report trigger colliders unless told otherwise.
    static inline bool queriesHitTriggers = true;

    // World gravity in m/s^2.
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // Closest hit along the ray within maxDistance metres. A ray that starts inside a
    // collider does not hit that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // Every collider along the ray, nearest first (one hit per collider).
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Closest hit on the segment from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Closest hit of a sphere of `radius` metres swept along the direction.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius,
                                                int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The two colliders pass through each other and raise no events between them (or again
    // collide, with `ignore` false). Colliders sharing a rigid body are one object to the
    // simulation: ignoring one of them ignores the whole body, for the other collider's side.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // Collision matrix: objects on the two layers pass through each other (and raise no events).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Pushes transform changes made since the last step to the world now (queries do this once per frame).
    static void SyncTransforms();
};

}  // namespace nh
