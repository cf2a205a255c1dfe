#include <algorithm>

#include "content/models/ModelLibrary.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "game/combat/Blast.hpp"
#include "game/combat/Blast2.hpp"
#include "game/combat/MissileMover.hpp"
#include "packages/driving/TrafficManager.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"

namespace nh::testing {

namespace {

struct CombatWorld {
    static constexpr float kFrameTime = 1.0f / 50.0f;
    static constexpr float kCoarseStep = 0.33f;
    static std::vector<SceneEntry> Scenes() { return RegisteredScenes(); }
    static std::filesystem::path DataFolder(const std::filesystem::path&) {
        return std::filesystem::current_path() / "test-cache" / "gameplay3";
    }
};

class GamePlay3CombatTest : public MissionPlayTest<CombatWorld> {};

// In the real city: the player's bullets, fired down at a passing traffic car, wreck it with the
// fifth; it goes up in its explosion and leaves a burning hull, the traffic forgets it and counts
// one car fewer, once; and a rocket launched from inside the player's body flies clear of it.
TEST_F(GamePlay3CombatTest, ShotTrafficCarExplodesAndTheTrafficCountsItOnce) {
    Load();
    AdvanceTo(1.0);
    TrafficManager* tm = TrafficManager::instance;
    ASSERT_NE(tm, nullptr);
    // Nothing new may take the wreck's place in the count while it is looked at.
    tm->maxVehicles = 0;
    GameObject* player = Player();
    GameObject* car = nullptr;
    float nearest = 1e9f;
    for (const auto& v : tm->vehicles())
        if (GameObject* go = v.get(); go && go->GetComponent<Blast>()) {
            float d = (go->transform()->position() - player->transform()->position()).magnitude();
            if (d < nearest) nearest = d, car = go;
        }
    ASSERT_NE(car, nullptr) << "traffic cars carry a Blast";
    EXPECT_EQ(car->layer, 10);
    for (const auto& v : tm->vehicles())
        EXPECT_TRUE(!v || v->layer != 23 || v->GetComponent<Blast2>()) << "police cars carry a Blast2";

    Ref<GameObject> target = car;
    const int before = tm->vehicleCount;
    int shots = 0;
    for (; shots < 12 && target; ++shots) {
        const Vector3 above = target->transform()->position() + Vector3{0, 4.5f, 0};
        Instantiate(ModelLibrary::Bullet(), above, Quaternion::LookRotation(Vector3::down(), Vector3::forward()));
        for (int f = 0; f < 6 && target; ++f) StepFrames(1);
        EXPECT_EQ(tm->vehicleCount, int(tm->vehicles().size())) << "the count is what is listed";
    }
    EXPECT_EQ(shots, 5) << "wrecked by the fifth 20-damage bullet";
    EXPECT_FALSE(target);
    GameObject* wreck = GameObject::Find("VehicleExplosion");
    ASSERT_NE(wreck, nullptr) << "it exploded where it stood";
    EXPECT_NE(wreck->transform()->Find("Wreck"), nullptr);
    EXPECT_EQ(tm->vehicleCount, before - 1);
    AdvanceFor(1.0, true);
    EXPECT_EQ(tm->vehicleCount, before - 1) << "dropped once";
    EXPECT_TRUE(std::none_of(tm->vehicles().begin(), tm->vehicles().end(),
                             [&](const Ref<GameObject>& r) { return r.id() == target.id(); }));

    // The launcher rests on the shoulder: its rocket starts inside the player's capsule.
    const Transform* pt = player->transform();
    GameObject* rocket = Instantiate(ModelLibrary::Rocket(), pt->position() + Vector3{0, 1.4f, 0} + pt->forward() * 0.15f,
                                     pt->rotation());
    ASSERT_NE(rocket->GetComponent<MissileMover>(), nullptr);
    Ref<GameObject> flying = rocket;
    StepFrames(4);
    ASSERT_TRUE(flying) << "not burst on the player";
    EXPECT_GT((flying->transform()->position() - pt->position()).magnitude(), 2.0f);
}

}  // namespace
}  // namespace nh::testing
