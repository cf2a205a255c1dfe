#include "engine/nav/NavMeshSource.hpp"

#include "engine/core/Engine.hpp"
#include "engine/nav/NavSystem.hpp"

namespace nh {

NavMeshSource::~NavMeshSource() {
    if (registered_)
        if (Engine* e = Engine::TryGet())
            if (auto* s = e->FindSystem<NavSystem>()) s->RemoveSource(this);
}

void NavMeshSource::SetBox(const Vector3& c, const Vector3& size) {
    const Vector3 h = size * 0.5f;
    vertices = {{c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z - h.z},
                {c.x + h.x, c.y - h.y, c.z + h.z}, {c.x - h.x, c.y - h.y, c.z + h.z},
                {c.x - h.x, c.y + h.y, c.z - h.z}, {c.x + h.x, c.y + h.y, c.z - h.z},
                {c.x + h.x, c.y + h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z + h.z}};
    indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
               1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    MarkChanged();
}

void NavMeshSource::SetQuad(const Vector3& c, float sizeX, float sizeZ) {
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    vertices = {{c.x - hx, c.y, c.z - hz}, {c.x + hx, c.y, c.z - hz}, {c.x + hx, c.y, c.z + hz},
                {c.x - hx, c.y, c.z + hz}};
    indices = {0, 2, 1, 0, 3, 2};
    MarkChanged();
}

void NavMeshSource::MarkChanged() {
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
