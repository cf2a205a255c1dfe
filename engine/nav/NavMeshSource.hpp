#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/nav/NavArea.hpp"

namespace nh {

// Static geometry that goes into the scene's navmesh: a triangle soup in the object's local space.
// The navmesh is rebuilt (or read from the cache) at the next frame after sources change.
class NavMeshSource : public Behaviour {
public:
    ~NavMeshSource() override;

    std::vector<Vector3> vertices;
    std::vector<int> indices;
    NavArea area = NavArea::Walkable;

    // A box of `size` metres centred on `center`, in local space.
    void SetBox(const Vector3& center, const Vector3& size);
    // A horizontal rectangle of `sizeX` by `sizeZ` metres centred on `center`, in local space.
    void SetQuad(const Vector3& center, float sizeX, float sizeZ);
    // Call after changing the geometry of an enabled source.
    void MarkChanged();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered_ = false;
};

}  // namespace nh
