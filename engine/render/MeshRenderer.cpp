/*
 * Ties a mesh and its materials to the render system, which holds the renderer from enable until
 * disable or destruction. The first material stays shared until an editable one is requested.
 * World bounds are worked out on demand and cached.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/core/Engine.hpp"
#include "engine/render/RenderSystem.hpp"

namespace nh {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)) {
    if (mat) materials.push_back(std::move(mat));
}

MeshRenderer::~MeshRenderer() {
    if (Engine* e = Engine::TryGet())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->Unregister(this);
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) materials.push_back(std::move(m));
    else materials[0] = std::move(m);
    // The slot holds a shared material again, so the next material() call clones it rather than
    // exposing it to edits.
    ownsMaterial_ = false;
}

Material* MeshRenderer::material() {
    if (materials.empty()) materials.push_back(std::make_shared<Material>());
    else if (!ownsMaterial_ && materials[0]) materials[0] = materials[0]->Clone();
    else if (!materials[0]) materials[0] = std::make_shared<Material>();
    ownsMaterial_ = true;
    return materials[0].get();
}

Bounds MeshRenderer::bounds() const {
    if (!mesh) return Bounds(transform()->position(), Vector3{});
    // Assigning another mesh changes the uid and MarkModified the version, so either refreshes the
    // cached box.
    uint64_t key = mesh->uid() * 0x9E3779B97F4A7C15ull ^ mesh->version();
    uint32_t tv = transform()->version();
    if (tv != boundsTransformVersion_ || key != boundsMeshKey_) {
        worldBounds_ = mesh->bounds().Transformed(transform()->localToWorldMatrix());
        boundsTransformVersion_ = tv;
        boundsMeshKey_ = key;
    }
    return worldBounds_;
}

bool MeshRenderer::isVisible() const {
    // Asking starts the tracking, hence the cast; without a render system the next call tries
    // again.
    if (!tracked_) const_cast<MeshRenderer*>(this)->TrackVisibility();
    return visible_;
}

void MeshRenderer::TrackVisibility() {
    if (tracked_) return;
    if (Engine* e = Engine::TryGet())
        if (auto* rs = e->FindSystem<RenderSystem>()) rs->TrackVisibility(this);
}

void MeshRenderer::OnEnable() { Engine::Get().System<RenderSystem>().Register(this); }
void MeshRenderer::OnDisable() {
    // Otherwise isVisible would keep reporting the last drawn frame.
    visible_ = false;
    if (auto* rs = Engine::Get().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace nh
