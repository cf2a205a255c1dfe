#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/render/Color.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace nh {

// Small helpers shared by the model builders.
class ModelKit {
public:
    // An empty child at a local pose (Euler degrees).
    static GameObject* Child(GameObject& parent, std::string name, const Vector3& position = {},
                             const Vector3& euler = {});
    static GameObject* Child(Transform* parent, std::string name, const Vector3& position = {},
                             const Vector3& euler = {});
    // A child that draws `mesh` (vertex colours under a white material unless one is given).
    static GameObject* MeshChild(GameObject& parent, std::string name, std::shared_ptr<Mesh> mesh,
                                 std::shared_ptr<Material> material = nullptr, const Vector3& position = {},
                                 const Vector3& euler = {});
    static GameObject* MeshChild(Transform* parent, std::string name, std::shared_ptr<Mesh> mesh,
                                 std::shared_ptr<Material> material = nullptr, const Vector3& position = {},
                                 const Vector3& euler = {});
    static MeshRenderer* Draw(GameObject& go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);

    // A lit surface; each call makes a fresh material so per-object tinting stays local.
    static std::shared_ptr<Material> Surface(const Color& color = Color::white());
    // A glowing surface that ignores lighting (lamps, flashes, neon).
    static std::shared_ptr<Material> Glow(const Color& color, bool transparent = false);

    static Light* PointLight(GameObject& parent, std::string name, const Vector3& position, const Color& color,
                             float intensity, float range);

    // A particle system on a new child, not looping, playing once when made unless told.
    static ParticleSystem* Particles(GameObject& parent, std::string name, const Vector3& position = {},
                                     const Vector3& euler = {});
    // One puff of particles: how many at the start of each cycle, how long they live, how fast
    // and how big they start, their colour from birth to death. The defaults are the system's.
    struct Puff {
        int count = 0;
        float life = 2, speed = 5, size = 0.5f;
        Color from = Color::white(), to{1, 1, 1, 0};
        bool additive = true;
    };
    static void SetPuff(ParticleSystem& ps, const Puff& puff);
    // A soft, lumpy puff for smoke, dust and fire.
    static std::shared_ptr<Texture> PuffTexture();
    // Square particles (chips, debris, shells) instead of soft discs.
    static std::shared_ptr<Texture> SquareTexture();
};

}  // namespace nh
