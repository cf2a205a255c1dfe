#pragma once
// A two-bone bar for the skinning tests: a root bone at the origin and a child bone 1 m up;
// a thin box from y = 0 to y = 2, its lower half on the root, its upper half on the child,
// blended across the joint.
#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

namespace nh::testing {

struct TwoBoneBar {
    GameObject* root = nullptr;
    Transform* lower = nullptr;
    Transform* upper = nullptr;
    SkinnedMeshRenderer* skin = nullptr;

    template <class MakeFn>
    explicit TwoBoneBar(MakeFn make, std::shared_ptr<Material> material = Material::Create()) {
        root = make("Bar");
        lower = make("Lower")->transform();
        lower->SetParent(root->transform(), false);
        upper = make("Upper")->transform();
        upper->SetParent(lower, false);
        upper->SetLocalPosition({0, 1, 0});
        auto mesh = std::make_shared<Mesh>();
        // Rings of four corners every 0.25 m: 9 rings, 0.2 m across.
        for (int i = 0; i <= 8; ++i) {
            float y = float(i) * 0.25f;
            for (int k = 0; k < 4; ++k) {
                float x = (k == 0 || k == 3) ? -0.1f : 0.1f, z = k < 2 ? -0.1f : 0.1f;
                mesh->vertices.push_back({x, y, z});
                BoneWeight w;
                float t = y < 0.75f ? 0 : y > 1.25f ? 1 : (y - 0.75f) / 0.5f;
                w.boneIndex[0] = 0;
                w.boneIndex[1] = 1;
                w.weight[0] = 1 - t;
                w.weight[1] = t;
                mesh->boneWeights.push_back(w);
            }
        }
        for (uint32_t i = 0; i < 8; ++i)
            for (uint32_t k = 0; k < 4; ++k) {
                uint32_t a = i * 4 + k, b = i * 4 + (k + 1) % 4, c = a + 4, d = b + 4;
                mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
            }
        mesh->bindposes = SkinnedMeshRenderer::BindPoses(root->transform(), {lower, upper});
        mesh->MarkModified();
        GameObject* body = make("Body");
        body->transform()->SetParent(root->transform(), false);
        skin = body->template AddComponent<SkinnedMeshRenderer>(mesh, std::move(material));
        skin->bones = {lower, upper};
    }
};

}  // namespace nh::testing
