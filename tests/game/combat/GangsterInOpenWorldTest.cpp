#include "game/combat/EnemyFireGroundedRobot.hpp"
#include "game/combat/GangsterInOpenWorld.hpp"
#include "tests/game/combat/HazardFixture.hpp"

namespace nh::testing {

namespace {

const Template& TestGangster(int n) {
    static const Template a("TestGangsterA", [](GameObject& g) {
        g.tag = "Gangster";
        g.AddComponent<EnemyFireGroundedRobot>();
    });
    static const Template b("TestGangsterB", [](GameObject& g) {
        g.tag = "Gangster";
        g.AddComponent<EnemyFireGroundedRobot>();
    });
    return n == 1 ? a : b;
}

class GangsterInOpenWorldTest : public HazardFixture {
protected:
    void SetUp() override {
        HazardFixture::SetUp();
        GameObject* go = Make("Respawner");
        r = go->AddComponent<GangsterInOpenWorld>();
        r->gangstar1 = &TestGangster(1);
        r->gangstar2 = &TestGangster(2);
        GameObject* p1 = Make("Spot1");
        p1->transform()->SetPositionAndRotation({10, 0, 5}, Quaternion::Euler(0, 90, 0));
        GameObject* p2 = Make("Spot2");
        p2->transform()->SetPosition({-4, 0, 12});
        r->postion1 = p1->transform();
        r->postion2 = p2->transform();
        StepFrames(1);
    }
    GangsterInOpenWorld* r = nullptr;
};

}  // namespace

// One kill schedules nothing; the second brings a fresh, unrotated pair at the two spots 30 s
// later; a third before then adds nothing more, and the respawn starts the count again.
TEST_F(GangsterInOpenWorldTest, TheSecondKillBringsOnePairThirtySecondsLater) {
    EXPECT_EQ(GangsterInOpenWorld::instance, r);
    r->killingGangsterOpenWorld();
    EXPECT_FALSE(r->IsInvoking(&GangsterInOpenWorld::Generate));
    r->killingGangsterOpenWorld();
    EXPECT_TRUE(r->IsInvoking(&GangsterInOpenWorld::Generate));
    AdvanceSeconds(10);
    r->killingGangsterOpenWorld();
    EXPECT_EQ(r->count, 3);
    AdvanceSeconds(19.9f);
    EXPECT_EQ(Live("Gangster"), 0);
    AdvanceSeconds(0.2f);
    auto pair = GameObject::FindGameObjectsWithTag("Gangster");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(r->count, 0);
    for (GameObject* g : pair) {
        EXPECT_EQ(g->transform()->rotation(), Quaternion());
        const Vector3 p = g->transform()->position();
        const bool atSpot = Vector3::Distance(p, {10, 0, 5}) < 1e-4f || Vector3::Distance(p, {-4, 0, 12}) < 1e-4f;
        EXPECT_TRUE(atSpot);
    }
    AdvanceSeconds(40);
    EXPECT_EQ(Live("Gangster"), 2) << "one respawn only";
}

// The respawner reports the deaths of the gangsters it watches, each once: their health running
// out (and a removal) counts; a gangster still standing does not.
TEST_F(GangsterInOpenWorldTest, ItReportsEachWatchedGangsterDeathOnce) {
    GameObject* a = Instantiate(TestGangster(1), {}, {});
    GameObject* b = Instantiate(TestGangster(2), {}, {});
    GameObject* c = Instantiate(TestGangster(2), {}, {});
    for (GameObject* g : {a, b, c}) r->Watch(g);
    StepFrames(2);
    EXPECT_EQ(r->count, 0);
    a->GetComponent<EnemyFireGroundedRobot>()->ReduceEnemyHealth(500);
    StepFrames(3);
    EXPECT_EQ(r->count, 1);
    a->GetComponent<EnemyFireGroundedRobot>()->ReduceEnemyHealth(500);
    Destroy(b);
    StepFrames(3);
    EXPECT_EQ(r->count, 2);
    EXPECT_TRUE(r->IsInvoking(&GangsterInOpenWorld::Generate));
    AdvanceSeconds(30.1f);
    EXPECT_EQ(r->watched().size(), 3u) << "the standing one and the new pair";
}

}  // namespace nh::testing
