// Mission guidance in the real open world, played by a newcomer who only reads the HUD.
#include "content/missions/MissionGuidance.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"
#include "packages/minimap/MiniMapRoute.hpp"
#include "tests/content/scenes/GamePlay3HazardsFixture.hpp"

namespace nh::testing {

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlayTest);

namespace {

class GuidanceTest : public GamePlay3HazardsTest {
protected:
    // The HUD's objective line; empty while it is hidden.
    std::string ObjectiveLine() {
        MissionGuidance* g = MissionGuidance::instance;
        Text* t = g ? g->objectiveText.get() : nullptr;
        return t && t->gameObject()->activeInHierarchy() && HudShown() ? t->text : std::string();
    }
    bool MapShown() { return MiniMapCanvas::instance->GetComponent<Canvas>()->isVisible(); }
    const std::vector<Vector3>& MapRoute() { return MiniMapCanvas::instance->route; }
    GameObject* Marker() {
        MissionGuidance* g = MissionGuidance::instance;
        return g && g->worldMarker ? g->worldMarker->gameObject() : nullptr;
    }

    // Walks with W and the mouse along the route drawn on the mini-map, or toward the marker on
    // screen when there is no route, until `done`. Sidesteps what blocks the way. False on time out.
    bool FollowTheHud(const std::function<bool()>& done, float maxSeconds) {
        PlayDriver& d = Driver();
        d.Key(KeyCode::W, true);
        Vector3 lastCheck = Body()->position();
        float checkClock = 1, sidestep = 0;
        int stuckCount = 0;
        KeyCode side = KeyCode::D;
        bool ok = false;
        for (float t = 0; t < maxSeconds; t += frameTime) {
            if (done()) {
                ok = true;
                break;
            }
            const Vector3 p = Body()->position();
            if ((checkClock -= frameTime) <= 0) {
                checkClock = 1;
                if (sidestep <= 0 && std::hypot(p.x - lastCheck.x, p.z - lastCheck.z) < 0.5f) {
                    side = ++stuckCount % 2 ? KeyCode::D : KeyCode::A;
                    d.Key(side, true);
                    sidestep = 0.8f + 0.2f * float(stuckCount % 4);
                }
                lastCheck = p;
            }
            if (sidestep > 0 && (sidestep -= frameTime) <= 0)
                d.Key(side, false);
            const auto& route = MapRoute();
            size_t next = 1;
            while (next + 1 < route.size() && std::hypot(route[next].x - p.x, route[next].z - p.z) < 1.2f)
                ++next;
            if (std::getenv("NH_DRIVER_DEBUG") && int(t / frameTime) % 30 == 0)
                std::fprintf(stderr, "t=%.1f pos=%.1f,%.1f route=%zu next=(%.1f,%.1f) dist=%.1f\n", t, p.x,
                             p.z, route.size(), next < route.size() ? route[next].x : 0.0f,
                             next < route.size() ? route[next].z : 0.0f,
                             MissionGuidance::instance->distance());
            if (next < route.size()) {
                d.LookToward(route[next] + Vector3{0, 1.5f, 0});
            } else if (GameObject* m = Marker(); m && m->activeInHierarchy()) {
                const Rect r = RectTransform::Of(m)->screenRect();
                const float dx = r.x + r.width * 0.5f - Canvas::ScreenPixelRect().width * 0.5f;
                Inject(InputEvent::MouseMove({640, 360}, {std::clamp(dx * 0.2f, -60.0f, 60.0f), 0}));
            }
            d.Frame();
        }
        d.Key(KeyCode::W, false);
        if (sidestep > 0)
            d.Key(side, false);
        d.Frames(2);
        return ok;
    }
};

// From a fresh save, on keys and the mouse: Enter presses PLAY, T answers the phone, Escape
// pauses and resumes; then only the objective
// line, the route on the mini-map and the marker lead the player to Teo and the safe house.
TEST_F(GuidanceTest, ANewcomerFollowingTheHudReachesTheRescueOnFootInUnderThreeMinutes) {
    Load();
    AdvanceTo(0.5);
    ASSERT_TRUE(Shown(ui().landingInstructionPanel));
    EXPECT_FALSE(MapShown()) << "nothing of the HUD over the landing's dimming";
    EXPECT_FALSE(Input::cursorLocked()) << "the pointer is free over a panel";
    // The landing text is typed out letter by letter and nothing else writes into it meanwhile.
    Text* body = nullptr;
    for (Text* t : ui().landingInstructionPanel->GetComponentsInChildren<Text>())
        if (t->gameObject()->name == "Body") body = t;
    ASSERT_NE(body, nullptr);
    std::string before = body->text;
    for (int f = 0; f < 90; ++f) {
        StepFrames(1);
        ASSERT_TRUE(body->text.starts_with(before)) << before << " | " << body->text;
        ASSERT_TRUE(body->text.find("pay.") == std::string::npos || body->text.ends_with("pay.")) << body->text;
        before = body->text;
    }
    EXPECT_TRUE(body->text.starts_with("Roam the streets.")) << body->text;
    TapKey(KeyCode::Return);
    StepFrames(2);
    ASSERT_FALSE(Shown(ui().landingInstructionPanel)) << "Enter presses the landing's PLAY";
    AdvanceTo(40.1);
    ASSERT_TRUE(Ringing());
    EXPECT_EQ(ObjectiveLine(), "") << "no objective before the call";
    EXPECT_TRUE(Input::cursorLocked()) << "the mouse looks around in play";
    TapKey(KeyCode::T);  // the phone's key
    ASSERT_TRUE(StepUntil([&] { return Mission(0)->activeSelf(); }, 30 * 60));
    StepFrames(2);
    // Escape pauses and gives the pointer back; Escape again plays on.
    TapKey(KeyCode::Escape);
    StepFrames(1);
    ASSERT_TRUE(gm().gamePaused);
    EXPECT_FALSE(Input::cursorLocked());
    EXPECT_FALSE(MapShown());
    TapKey(KeyCode::Escape);
    StepFrames(2);
    ASSERT_FALSE(gm().gamePaused);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(Input::cursorLocked());
    EXPECT_TRUE(MapShown());
    const double start = SinceFirstFrame();

    // The first step: its line, a route from the player along the navmesh to Teo, the marker.
    EXPECT_EQ(ObjectiveLine(), "Reach Teo");
    MissionGuidance& g = *MissionGuidance::instance;
    ASSERT_TRUE(g.hasTarget());
    const auto route = MapRoute();
    ASSERT_GE(route.size(), 2u);
    EXPECT_LT(Vector3::Distance(route.front(), Body()->position()), 0.5f);
    EXPECT_LT(std::hypot(route.back().x - g.targetPosition().x, route.back().z - g.targetPosition().z), 3.0f);
    NavMesh* mesh = engine().System<NavSystem>().navMesh();
    ASSERT_NE(mesh, nullptr);
    for (size_t i = 1; i + 1 < route.size(); ++i) {
        NavMeshHit hit;
        EXPECT_TRUE(mesh->SamplePosition(route[i], 0.6f, &hit))
            << "corner " << i << " is on the walkable ground";
    }
    EXPECT_GT(MiniMapCanvas::instance->routeGraphic()->drawnSegments(), 0) << "the route is drawn on the map";
    ASSERT_TRUE(Shown(Marker()));
    {
        // The marker stands on the side of the screen the target is on.
        Transform* eye = Camera::main()->transform();
        const Vector3 to = g.targetPosition() - eye->position();
        const float side = Vector3::Dot(eye->right(), to);
        const Rect r = RectTransform::Of(Marker())->screenRect();
        const float x = r.x + r.width * 0.5f - Canvas::ScreenPixelRect().width * 0.5f;
        std::printf("[ marker ] target side %.1f, ahead %.1f; marker x %.1f from the middle\n", side,
                    Vector3::Dot(eye->forward(), to), x);
        if (std::abs(side) > 20) {
            EXPECT_GT(x * side, 0);
        }
    }
    const std::string metres = g.distanceText->text;
    EXPECT_EQ(metres, std::to_string(int(std::lround(g.distance()))) + " m");

    ASSERT_TRUE(FollowTheHud([&] { return ObjectiveLine() == "Walk him to the safe house"; }, 150));
    // The route is found again from where the player now stands, toward the new target.
    EXPECT_LT(Vector3::Distance(MapRoute().front(), Body()->position()), 0.5f);
    EXPECT_GT(g.distance(), 4);
    ASSERT_TRUE(FollowTheHud([&] { return Shown(gm().Objective(Objectives::Gang)); }, 150));
    const double took = SinceFirstFrame() - start;
    std::printf("[ newcomer ] reached the safe house %.1f s of game time after the call\n", took);
    EXPECT_LT(took, 180);
    ASSERT_TRUE(StepUntil([&] { return ObjectiveLine() == "Deal with the Vipers"; }, 30 * 6));
}

}  // namespace

}  // namespace nh::testing
