#include "engine/physics/SphereCapsuleAlgorithm.hpp"

#include <new>

namespace nh {

SphereCapsuleAlgorithm::SphereCapsuleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                               const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1, bool capsuleFirst)
    : btActivatingCollisionAlgorithm(ci, body0, body1), capsuleFirst_(capsuleFirst) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
}

SphereCapsuleAlgorithm::~SphereCapsuleAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void SphereCapsuleAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                              const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                              btManifoldResult* result) {
    if (!manifold_) return;
    result->setPersistentManifold(manifold_);
    // One point says all there is between a sphere and a capsule: found afresh every step.
    manifold_->clearManifold();
    const btCollisionObjectWrapper* sw = capsuleFirst_ ? body1 : body0;
    const btCollisionObjectWrapper* cw = capsuleFirst_ ? body0 : body1;
    const auto* sphere = static_cast<const btSphereShape*>(sw->getCollisionShape());
    const auto* capsule = static_cast<const btCapsuleShape*>(cw->getCollisionShape());
    const btVector3 centre = sw->getWorldTransform().getOrigin();
    const btTransform& pose = cw->getWorldTransform();
    const int up = capsule->getUpAxis();
    btVector3 half(0, 0, 0);
    half[up] = capsule->getHalfHeight();
    // The point of the capsule's core segment nearest the sphere's centre.
    const btVector3 a = pose * half;
    const btVector3 ab = pose * -half - a;
    const btScalar len2 = ab.length2();
    btScalar t = len2 > SIMD_EPSILON ? (centre - a).dot(ab) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const btVector3 nearest = a + ab * t;
    const btVector3 d = centre - nearest;
    const btScalar len = d.length();
    const btScalar rs = sphere->getRadius(), rc = capsule->getRadius();
    const btScalar gap = len - rs - rc;
    if (gap > result->m_closestPointDistanceThreshold) return;
    // From the capsule toward the sphere; a centre on the axis goes out sideways.
    const btVector3 n = len > SIMD_EPSILON ? d / len : pose.getBasis().getColumn((up + 1) % 3);
    // Bullet wants the normal on body 1, pointing toward body 0, and the point on body 1.
    if (capsuleFirst_)
        result->addContactPoint(-n, centre - n * rs, gap);
    else
        result->addContactPoint(n, nearest + n * rc, gap);
}

btCollisionAlgorithm* SphereCapsuleAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereCapsuleAlgorithm));
    return new (mem) SphereCapsuleAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace nh
