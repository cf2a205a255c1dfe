/*
 * Holds geometry for the scene's navmesh and tells NavSystem when it comes, goes or changes. The
 * shape setters replace the vertices and indices, then call MarkChanged.
 */
#include "engine/nav/NavMeshSource.hpp"

#include "engine/core/Engine.hpp"
#include "engine/nav/NavBuildInput.hpp"
#include "engine/nav/NavSystem.hpp"

namespace nh {

NavMeshSource::~NavMeshSource() {
    if (registered_)
        if (Engine* e = Engine::TryGet())
            if (auto* s = e->FindSystem<NavSystem>()) s->RemoveSource(this);
}

void NavMeshSource::SetBox(const Vector3& c, const Vector3& size) {
    // Half the size on either side: centre 1 and size 4 span -1 to 3.
    const Vector3 h = size * 0.5f;
    NavBuildInput::BoxMesh(c - h, c + h, vertices, indices);
    MarkChanged();
}

void NavMeshSource::SetQuad(const Vector3& c, float sizeX, float sizeZ) {
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    NavBuildInput::QuadMesh(c.x - hx, c.z - hz, c.x + hx, c.z + hz, c.y, vertices, indices);
    MarkChanged();
}

void NavMeshSource::MarkChanged() {
    // A disabled source needs no mark, since AddSource sets it on enabling.
    if (registered_) Engine::Get().System<NavSystem>().MarkSourcesChanged();
}

void NavMeshSource::OnEnable() {
    Engine::Get().System<NavSystem>().AddSource(this);
    registered_ = true;
}

void NavMeshSource::OnDisable() {
    if (!registered_) return;
    Engine::Get().System<NavSystem>().RemoveSource(this);
    registered_ = false;
}

}  // namespace nh
