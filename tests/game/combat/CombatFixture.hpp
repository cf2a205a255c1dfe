#pragma once
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/GameLayers.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

// A small world for projectiles: targets are boxes on a layer, projectiles bodies without
// gravity on the player's layer, as the game's templates have them.
class CombatFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;
        spawned = 0;
    }

    GameObject* Target(const std::string& name, const Vector3& at, int layer, const Vector3& size = {2, 2, 2}) {
        GameObject* go = Make(name);
        go->layer = layer;
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // A projectile body at `at` flying along +z once launched; `trigger` for bullets.
    template <class Mover>
    Mover* Projectile(const Vector3& at, bool trigger, float radius = 0.12f, float length = 1.6f) {
        GameObject* go = Make("Projectile");
        go->layer = GameLayers::Player;
        go->transform()->SetPosition(at);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->direction = 2;
        cap->radius = radius;
        cap->height = length;
        cap->isTrigger = trigger;
        return go->AddComponent<Mover>();
    }

public:
    // An effect template that counts its copies.
    static inline int spawned = 0;
    static const Template& Counted() {
        static const Template t("Counted", [](GameObject&) { ++spawned; });
        return t;
    }
};

}  // namespace nh::testing
