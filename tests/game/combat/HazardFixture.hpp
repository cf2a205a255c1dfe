#pragma once
// A bare world for the combat behaviours: the two managers, a player body and the small
// pieces the behaviours reach. No city, no models.
#include <memory>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/GameLayers.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UIManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/progress/ProgressKeys.hpp"
#include "tests/engine/prefs/TempFolder.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

class HazardFixture : public EngineFixture {
protected:
    void SetUp() override {
        frameTime = 1.0f / 50.0f;
        EngineFixture::SetUp();
        PlayerPrefs::Open(folder_.path());
        GameObject* managers = Make("GameManager");
        gm = managers->AddComponent<GameManager>();
        ui = managers->AddComponent<UIManager>();
        gm->uiManRef = ui;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        PlayerPrefs::Close();
    }

    // Counts the live objects carrying `tag`.
    static int Live(std::string_view tag) {
        int n = 0;
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) n += !go->destroyed();
        return n;
    }

    // A player as the game places it: tagged, on its own layer, a body, a capsule, a renderer,
    // a voice, and the controller that drops cash pick-ups.
    GameObject* MakePlayer(const Vector3& at) {
        GameObject* p = Make("Player");
        p->tag = "Player";
        p->layer = GameLayers::Player;
        p->transform()->SetPosition(at);
        auto* rb = p->AddComponent<Rigidbody>();
        rb->mass = 70;
        rb->useGravity = false;
        auto* cap = p->AddComponent<CapsuleCollider>();
        cap->center = {0, 0.9f, 0};
        cap->height = 1.8f;
        cap->radius = 0.3f;
        GameObject* body = Make("Body", p->transform());
        body->AddComponent<MeshRenderer>(Mesh::Box({0.5f, 1.8f, 0.3f}), Material::Create(Color::white()));
        p->AddComponent<AudioSource>()->playOnAwake = false;
        p->AddComponent<PlayerController>()->cashCivilian = &CashTemplate();
        gm->activePlayer = p;
        return p;
    }

    static const Template& CashTemplate() {
        static const Template t("TestCash", [](GameObject& g) { g.tag = "CashPick"; });
        return t;
    }

    static bool IsBlack(GameObject* go) {
        auto* r = go->GetComponentInChildren<MeshRenderer>(true);
        return r && r->materials[0]->color == Color{0, 0, 0, 1};
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;

private:
    TempFolder folder_;
};

}  // namespace nh::testing
