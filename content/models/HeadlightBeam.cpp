/*
 * Draws a see-through cone in front of a lamp and shows it while the lamp is lit and near enough.
 * Add hangs a child object with the shared mesh and material under the lamp and keeps its renderer
 * in cone_; LateUpdate then switches that renderer from the Light's state and the camera's
 * distance.
 */
#include "content/models/HeadlightBeam.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace nh {

std::shared_ptr<Mesh> HeadlightBeam::ConeMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "HeadlightBeam";
        const int seg = 12;
        const float length = 10, radius = 2.4f;
        // Bright at the lamp, gone by the far end.
        m->vertices.push_back({0, 0, 0});
        m->colors.push_back({1, 1, 1, 0.22f});
        for (int i = 0; i < seg; ++i) {
            float a = float(i) / float(seg) * 2 * Mathf::PI;
            // The ring is flattened to 0.6 of its height: 2.4 to each side but 1.44 up and down.
            m->vertices.push_back({std::cos(a) * radius, std::sin(a) * radius * 0.6f, length});
            m->colors.push_back({1, 1, 1, 0});
        }
        for (int i = 0; i < seg; ++i) {
            // Vertex 0 is the tip, so the ring starts at 1; the modulo closes the cone, i = 11
            // giving 12 and 1.
            uint32_t a = uint32_t(1 + i), b = uint32_t(1 + (i + 1) % seg);
            m->indices.insert(m->indices.end(), {0u, a, b});
        }
        m->RecalculateNormals();
        m->MarkModified();
        return m;
    }();
    return mesh;
}

std::shared_ptr<Material> HeadlightBeam::HazeMaterial() {
    static const std::shared_ptr<Material> mat = [] {
        auto m = Material::Create({1.0f, 0.95f, 0.82f, 1});
        m->name = "HeadlightHaze";
        m->unlit = true;
        m->transparent = true;
        m->doubleSided = true;
        return m;
    }();
    return mat;
}

HeadlightBeam* HeadlightBeam::Add(GameObject& lamp) {
    auto* beam = lamp.AddComponent<HeadlightBeam>();
    GameObject* cone = GameObject::Create("Beam", lamp.transform());
    cone->layer = lamp.layer;
    auto* mr = cone->AddComponent<MeshRenderer>(ConeMesh(), HazeMaterial());
    mr->castShadows = false;
    // Hidden until the first LateUpdate has looked at the light.
    mr->SetEnabled(false);
    beam->cone_ = mr;
    return beam;
}

void HeadlightBeam::LateUpdate() {
    MeshRenderer* mr = cone_.get();
    if (!mr) return;
    Light* l = gameObject()->GetComponent<Light>();
    bool on = l && l->enabled();
    // With no main camera the distance test is skipped and the light alone decides.
    if (on)
        if (Camera* cam = Camera::main())
            on = (cam->transform()->position() - transform()->position()).sqrMagnitude() < drawDistance * drawDistance;
    if (mr->enabled() != on) mr->SetEnabled(on);
}

}  // namespace nh
