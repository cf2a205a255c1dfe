/*
 * Runs the shared mission suite against the real open world and also inspects the loaded scene for
 * what the managers, the player and each mission need. One traits type supplies the time steps,
 * the scene list and the cache folder; the suite and the fixture both take it as their template
 * argument. Each test loads the scene for itself. One follows the opening from the landing panel
 * to the play screen, while the other reads the missions' setup while they are still switched off,
 * without playing them.
 */
#include <set>

#include "content/city/CityPlaces.hpp"
#include "content/missions/MissionContent.hpp"
#include "content/scenes/SceneRegistry.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "packages/driving/GameUiController.hpp"
#include "packages/minimap/MapMarker.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"
#include "tests/game/missions/MissionPlayTests.hpp"

namespace nh::testing {

namespace {

// The real open world. Its caches (navmesh, spoken lines; both checked on read) are kept in
// the build tree and shared by every test process; each test still has its own progress store.
struct RealWorld {
    static constexpr float kFrameTime = 1.0f / 30.0f;
    static constexpr float kCoarseStep = 0.33f;
    static std::vector<SceneEntry> Scenes() { return RegisteredScenes(); }
    // The folder passed in is ignored. The path hangs off the working directory, so only processes
    // started from the same directory share the caches.
    static std::filesystem::path DataFolder(const std::filesystem::path&) {
        return std::filesystem::current_path() / "test-cache" / "gameplay3";
    }
};

}  // namespace

// Stamps out every test registered in the shared suite for this world; deriving from the suite's
// fixture, as below, does not run them again.
INSTANTIATE_TYPED_TEST_SUITE_P(GamePlay3, MissionPlayTest, ::testing::Types<RealWorld>);

class GamePlay3SceneTest : public MissionPlayTest<RealWorld> {
protected:
    // Each comparison adds 0 or 1, and an empty reference adds 0 instead of being dereferenced:
    // layers 16, empty, 23 and 16 counted for layer 16 give 2.
    static int Count(const std::vector<Ref<GameObject>>& list, int layer) {
        int n = 0;
        for (auto& go : list) n += go && go->layer == layer;
        return n;
    }
    // The search must include inactive objects, because missions and briefcases are still switched
    // off when this is asked. The tag has to sit on the same object as the trigger collider, not
    // on a parent.
    static bool HasTrigger(GameObject* root, const char* tag) {
        for (Collider* c : root->GetComponentsInChildren<Collider>(true))
            if (c->isTrigger && c->gameObject()->CompareTag(tag)) return true;
        return false;
    }
};

// What the scene hands the managers, as a player starting it directly meets it.
TEST_F(GamePlay3SceneTest, TheSceneHoldsTheManagersThePlayerAndTheHud) {
    Load();
    EXPECT_EQ(gm().gameObject(), ui().gameObject()) << "both managers on one object";
    EXPECT_EQ(gm().uiManRef.get(), &ui());
    EXPECT_TRUE(Shown(ui().landingText));
    EXPECT_TRUE(Shown(ui().landingInstructionPanel));
    EXPECT_FALSE(HudShown());
    EXPECT_EQ(ui().cashTextBox->text, "$ 0");
    AdvanceTo(0.3);
    GameObject* player = Player();
    EXPECT_EQ(gm().activePlayer.get(), player);
    EXPECT_TRUE(player->activeInHierarchy());
    auto* pc = player->GetComponent<PlayerController>();
    ASSERT_NE(pc, nullptr);
    EXPECT_TRUE(pc->mobilePhone);
    EXPECT_FALSE(Shown(pc->mobilePhone));
    // Started directly, the player wears the free pieces and nothing else.
    EXPECT_EQ(gm()._PlayerShirts.size(), 5u);
    EXPECT_EQ(gm()._PlayerPent.size(), 5u);
    EXPECT_EQ(gm()._PlayerFace.size(), 3u);
    EXPECT_EQ(gm()._PlayerMask.size(), 6u);
    EXPECT_EQ(gm()._PlayerHat.size(), 3u);
    EXPECT_EQ(gm()._PlayerGlasses.size(), 3u);
    // Only the first shirt, pent and face are checked as worn; masks, hats and glasses must be off
    // right through their lists, the first piece included.
    EXPECT_TRUE(gm()._PlayerShirts[0]->activeSelf());
    EXPECT_TRUE(gm()._PlayerPent[0]->activeSelf());
    EXPECT_TRUE(gm()._PlayerFace[0]->activeSelf());
    for (auto* list : {&gm()._PlayerMask, &gm()._PlayerHat, &gm()._PlayerGlasses})
        for (auto& piece : *list) EXPECT_FALSE(piece->activeSelf()) << piece->name;
    EXPECT_TRUE(gm().gameUiController);
    ASSERT_TRUE(gm().miniMapCanvas);
    EXPECT_EQ(gm().miniMapCanvas->player.get(), player->transform()) << "the map follows the player";
    EXPECT_TRUE(gm().CamersScript && gm().CamersScript->GetComponent<Camera>());
    // Has to come after the landing checks above, which need the panel still up, and before the
    // play screen is expected to show.
    DismissLanding();
    EXPECT_TRUE(Shown(ui().GamePlay_Bg));
    EXPECT_TRUE(ui().GamePlay_Bg->GetComponent<AudioSource>()->isPlaying());
}

// Ten missions, each in its own district, with its call, its reward and the objects its rule
// needs: enough enemies to win, the cars, the briefcase and the places the player must reach.
TEST_F(GamePlay3SceneTest, TenMissionsEachInItsOwnDistrictWithWhatItsRuleNeeds) {
    Load();
    // Fatal on a mismatch, since the loop below looks up missions 0 to 9 by index.
    ASSERT_EQ(gm().mainLevels->children().size(), 10u);
    std::set<std::string> districts;
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE("mission " + std::to_string(n));
        GameObject* m = Mission(n);
        EXPECT_FALSE(m->activeSelf());
        auto* stats = m->GetComponent<LevelStats>();
        ASSERT_NE(stats, nullptr);
        EXPECT_GT(stats->cashReward, 0);
        EXPECT_GE(stats->voiceOver.size(), 2u);
        EXPECT_LE(stats->voiceOver.size(), 4u);
        EXPECT_EQ(stats->subtitles.size(), stats->voiceOver.size());
        for (const AudioClip& clip : stats->voiceOver) EXPECT_GT(clip.length(), 1.0f);
        EXPECT_GE(m->GetComponentsInChildren<MapMarker>(true).size(), 3u) << "its targets on the mini-map";
        const auto& job = MissionContent::Missions()[size_t(n)];
        // A set drops repeats, so two missions sharing a district would leave 9 entries and fail
        // the count after the loop.
        districts.insert(job.district);
        const CityPlace* place = CityPlaces::instance->Find(job.district);
        ASSERT_NE(place, nullptr) << job.district;
        for (auto& e : stats->Enemies) {
            Vector3 d = e->transform()->position() - place->position;
            // Distance is measured on the flat, so an enemy on a roof is not penalised: an offset
            // of (144, 50, 100) counts as about 175 and passes, where the height would make it
            // about 182.
            d.y = 0;
            EXPECT_LT(d.magnitude(), 180) << e->name << " is far from " << job.district;
        }
    }
    EXPECT_EQ(districts.size(), 10u);

    // Can be dereferenced without a check because the loop above has already stopped the test if
    // any of the ten missions lacked its stats.
    auto stats = [&](int n) { return Mission(n)->GetComponent<LevelStats>(); };
    constexpr int kEnemy = 16, kRunner = 17, kPolice = 23;
    EXPECT_GE(Count(stats(0)->Enemies, kEnemy), 3);
    EXPECT_TRUE(HasTrigger(Mission(0), "SafeCivilianIn"));
    // Every slot a mission's rules show or hide is filled.
    for (int n = 0; n < 10; ++n)
        for (ObjectiveSlot slot : ObjectiveSlots(n))
            EXPECT_NE(stats(n)->Objective(slot), nullptr) << "mission " << n << " " << slot.name;
    for (int n : {1, 6}) {
        GameObject* briefcase = stats(n)->Objective(Objectives::Briefcase);
        ASSERT_NE(briefcase, nullptr);
        EXPECT_TRUE(HasTrigger(briefcase, "BarefcasePick"));
        // The case must start hidden; in mission 6 it is to be taken only once the crew is beaten.
        EXPECT_FALSE(briefcase->activeSelf());
    }
    EXPECT_GE(Count(stats(1)->Enemies, kEnemy), 3);
    EXPECT_GE(Count(stats(2)->Enemies, kPolice), 3);
    EXPECT_GE(Count(stats(3)->Enemies, kEnemy), 6);
    ASSERT_NE(stats(4)->Objective(Objectives::DropOff), nullptr);
    EXPECT_TRUE(HasTrigger(stats(4)->Objective(Objectives::DropOff), "DragVanOut"));
    EXPECT_GE(Count(stats(4)->Enemies, kEnemy), 6);
    EXPECT_GE(Count(stats(5)->Enemies, kEnemy), 7);
    EXPECT_GE(Count(stats(6)->Enemies, kEnemy), 6);
    // No mission has been started here, so the runner must already be set as the objective by the
    // scene itself, and must belong to mission 6.
    EXPECT_EQ(gm().activeObjective->layer, kRunner);
    EXPECT_TRUE(gm().activeObjective->transform()->IsChildOf(Mission(6)->transform()));
    EXPECT_GE(Count(stats(7)->Enemies, kPolice), 6);
    EXPECT_GE(Count(stats(8)->Enemies, kEnemy), 7);
    EXPECT_GE(Count(stats(9)->Enemies, kRunner), 3);
    for (int n : {2, 4}) {
        // Fatal, because the next line looks for the camera on this very object.
        ASSERT_NE(stats(n)->Objective(Objectives::OpeningView), nullptr);
        EXPECT_TRUE(stats(n)->Objective(Objectives::OpeningView)->GetComponent<Camera>()) << "opening view";
    }
    ASSERT_NE(stats(0)->Objective(Objectives::GangView), nullptr);
    EXPECT_TRUE(stats(0)->Objective(Objectives::GangView)->GetComponent<Camera>()) << "the gang fight's view";
}

}  // namespace nh::testing
