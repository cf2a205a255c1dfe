#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace nh {

// Draws a mesh with one material per sub-mesh (the last material repeats).
class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    // Never moves: merged with other static renderers of the same material into region batches.
    bool isStatic = false;
    // Small static dressing: not drawn past the quality's detail distance.
    bool detail = false;

    // The first material, shared with other renderers.
    Material* sharedMaterial() const { return materials.empty() ? nullptr : materials[0].get(); }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material (made on first use), so edits touch only it.
    Material* material();

    // Drawn by any enabled camera in the last rendered frame (from the camera frusta; works headless).
    bool isVisible() const;
    // Headless frames work visibility out only for the renderers asked about; asking ahead of
    // the first isVisible has every frame's answer taken when the frame is drawn.
    void TrackVisibility();
    // World-space box around the mesh.
    virtual Bounds bounds() const;
    // Set by SkinnedMeshRenderer, so the planner tells skinned renderers apart without a cast.
    bool skinned() const { return skinned_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool skinned_ = false;

private:
    friend class RenderSystem;
    friend class BatchPlanner;
    bool ownsMaterial_ = false;
    bool visible_ = false;
    bool visibleNow_ = false;
    bool tracked_ = false;
    uint64_t registeredAtDraw_ = 0;  // the renderer's draw count when this was last enabled
    // Cached world bounds, valid while the transform and mesh versions match.
    mutable Bounds worldBounds_;
    mutable uint32_t boundsTransformVersion_ = 0;
    mutable uint64_t boundsMeshKey_ = 0;
    int registryIndex_ = -1;
};

}  // namespace nh
