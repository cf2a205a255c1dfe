#include "engine/physics/BoxCollider.hpp"
#include "game/combat/TNT.hpp"
#include "tests/game/combat/HazardFixture.hpp"

namespace nh::testing {

namespace {

const Template& TestBlast() {
    static const Template t("TestTntBlast", [](GameObject& g) { g.tag = "Blast"; });
    return t;
}

std::shared_ptr<const AnimatorController> SoldierGraph() {
    static auto graph = [] {
        auto c = std::make_shared<AnimatorController>("TestSoldier");
        auto& sm = c->AddLayer("Base Layer").stateMachine;
        sm.AddState("Idle");
        sm.AddState("die");
        return c;
    }();
    return graph;
}

GameObject* Drawn(GameObject* go) {
    go->AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}), Material::Create(Color::white()));
    return go;
}

class TNTTest : public HazardFixture {
protected:
    // A bomb of two parts beside a vehicle and a soldier, its box collider on or off.
    TNT* MakeBomb(bool shown) {
        GameObject* root = Drawn(Make("TNT"));
        root->tag = "Enemy";
        root->AddComponent<BoxCollider>()->enabled();
        root->GetComponent<BoxCollider>()->SetEnabled(shown);
        for (const char* name : {"Side", "Dynamite"}) {
            GameObject* part = Drawn(Make(name, root->transform()));
            part->tag = "Enemy";
            part->transform()->SetLocalPosition({0, 0.5f, 0});
            part->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
            part->AddComponent<Rigidbody>()->isKinematic = true;
        }
        humVee = Drawn(Make("Humvee"));
        humVee->transform()->SetPosition({4, 0, 0});
        humVee->AddComponent<Rigidbody>()->isKinematic = true;
        humVee->AddComponent<BoxCollider>();
        soldier = Drawn(Make("Soldier"));
        soldier->transform()->SetPosition({-3, 0, 0});
        soldier->AddComponent<Animator>(SoldierGraph());
        auto* t = root->AddComponent<TNT>();
        t->humVee = humVee;
        t->enemySoldier = soldier;
        t->maxRange = 25;
        t->blast = &TestBlast();
        return t;
    }
    GameObject* humVee = nullptr;
    GameObject* soldier = nullptr;
};

}  // namespace

// With its box collider off the bomb goes off once the player's squared distance falls below
// its range (equal is not enough), catching the player, the vehicle and the soldier; shown,
// it never goes off however close the player comes.
TEST_F(TNTTest, TheBombGoesOffByProximityOnlyWhileItsBoxColliderIsOff) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "armed");
        GameObject* player = MakePlayer({0, 0, 10});
        TNT* bomb = MakeBomb(shown);
        bomb->target = player->transform();
        Ref<GameObject> bombObject(bomb->gameObject());
        StepFrames(2);
        player->transform()->SetPosition({3, 0, 4});  // squared distance exactly 25
        StepFrames(3);
        EXPECT_FALSE(bomb->dead);
        EXPECT_FALSE(bomb->isInRange);
        player->transform()->SetPosition({0, 0, 0.5f});
        StepFrames(2);
        EXPECT_TRUE(bomb->isInRange);
        EXPECT_EQ(bomb->dead, !shown);
        auto* rb = player->GetComponent<Rigidbody>();
        if (!shown) {
            EXPECT_FALSE(bomb->GetComponent<BoxCollider>()->enabled());
            EXPECT_FLOAT_EQ(rb->mass, 500);
            EXPECT_FALSE(humVee->GetComponent<Rigidbody>()->isKinematic);
            EXPECT_TRUE(soldier->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("die"));
            for (GameObject* go : {player, humVee, soldier}) EXPECT_TRUE(IsBlack(go)) << go->name;
            for (Rigidbody* part : bomb->gameObject()->GetComponentsInChildren<Rigidbody>()) {
                EXPECT_FALSE(part->isKinematic);
                EXPECT_TRUE(IsBlack(part->gameObject()));
            }
            EXPECT_EQ(Live("Blast"), 1);
            AdvanceSeconds(2.1f);
            EXPECT_EQ(Live("Blast"), 0);
            EXPECT_TRUE(bombObject);
            AdvanceSeconds(2.0f);
            EXPECT_FALSE(bombObject) << "removed 4 s after";
        } else {
            EXPECT_FLOAT_EQ(rb->mass, 70);
            EXPECT_FALSE(IsBlack(player));
            Destroy(bomb->gameObject());
        }
        for (GameObject* go : {player, humVee, soldier}) Destroy(go);
        StepFrames(1);
    }
}

// A missile sets the bomb off without touching the player: the parts fly and carry "Done", so
// a later missile finds no "Enemy" among them; the vehicle and soldier are caught.
TEST_F(TNTTest, AMissileDetonationSparesThePlayerAndTagsThePartsDone) {
    GameObject* player = MakePlayer({0, 0, 10});
    TNT* bomb = MakeBomb(true);
    bomb->target = player->transform();
    StepFrames(1);
    bomb->DisableTNT();
    bomb->DisableTNT();  // a second missile in the same moment
    StepFrames(1);
    EXPECT_TRUE(bomb->dead);
    EXPECT_FALSE(bomb->GetComponent<BoxCollider>()->enabled());
    for (Rigidbody* part : bomb->gameObject()->GetComponentsInChildren<Rigidbody>()) {
        EXPECT_EQ(part->gameObject()->tag, "Done");
        EXPECT_FALSE(part->isKinematic);
        EXPECT_TRUE(IsBlack(part->gameObject()));
    }
    EXPECT_FLOAT_EQ(player->GetComponent<Rigidbody>()->mass, 70);
    EXPECT_FALSE(IsBlack(player));
    EXPECT_TRUE(IsBlack(humVee));
    EXPECT_TRUE(IsBlack(soldier));
    EXPECT_FALSE(humVee->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(Live("Blast"), 1) << "one blast for one bomb";
    EXPECT_TRUE(bomb->IsInvoking(&TNT::objectiveUpdateCall));

    // Showing a bomb switches its collider on and its mesh back.
    TNT* other = MakeBomb(false);
    other->GetComponent<MeshRenderer>()->SetEnabled(false);
    other->EnableTNT();
    EXPECT_TRUE(other->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(other->GetComponent<MeshRenderer>()->enabled());
}

}  // namespace nh::testing
