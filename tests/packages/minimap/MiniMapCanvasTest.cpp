/*
 * Checks the map picture drawn from MiniMapData and the live map that places markers around a
 * player. The live tests build a player, a map and markers, step frames so the map updates, and
 * compare offsets and marker counts. Markers are never handed to the map; MapMarker keeps a list
 * of them that shrinks as they are destroyed. The turning choice goes through PlayerPrefs and so
 * outlives the map object.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/RectTransform.hpp"
#include "packages/minimap/MapMarker.hpp"
#include "packages/minimap/MiniMapCanvas.hpp"
#include "packages/minimap/MiniMapData.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh::testing {
namespace {

class MiniMapCanvasTest : public UiFixture {
protected:
    // A radius of 100 shown on a size of 200 gives one map unit per world unit, so the tests can
    // read offsets as metres.
    MiniMapCanvas* Map(Transform* player) {
        GameObject* go = Make("MiniMapCanvas");
        auto* m = go->AddComponent<MiniMapCanvas>();
        m->viewRadius = 100;
        m->size = 200;
        m->SetPlayer(player);
        return m;
    }
    MapMarker* Marker(const Vector3& at, MapIcon icon) {
        GameObject* go = Make("Target");
        go->transform()->SetPosition(at);
        auto* mk = go->AddComponent<MapMarker>();
        mk->icon = icon;
        return mk;
    }
};

TEST_F(MiniMapCanvasTest, RendersPolygonsInOrderWithSouthInRowZero) {
    MiniMapData d;
    d.min = {0, 0};
    d.max = {100, 100};
    d.background = Color::black();
    d.AddRect(0, 0, 100, 50, Color{1, 0, 0, 1});     // the south half
    d.AddRect(40, 40, 60, 60, Color{0, 0, 1, 1});    // drawn over it
    // The slope runs from (0, 90) to (10, 100), so a point is inside when y is above 90 + x. (2,
    // 97) passes with 97 over 92; (9, 91) fails with 91 under 99.
    d.AddPolygon({{0, 100}, {10, 100}, {0, 90}}, Color{0, 1, 0, 1});
    // At scale 1 one unit becomes one pixel, so the pixel coordinates below are map coordinates.
    // Row 10 is red and row 80 is background, which pins south to the low rows.
    auto tex = d.Render(1);
    ASSERT_EQ(tex->width(), 100);
    EXPECT_GT(tex->GetPixel(10, 10).r, 0.9f);
    EXPECT_LT(tex->GetPixel(10, 80).r, 0.1f);
    // This pixel lies in both rectangles; blue shows that the one added later wins.
    EXPECT_GT(tex->GetPixel(50, 45).b, 0.9f);
    EXPECT_GT(tex->GetPixel(2, 97).g, 0.9f);
    EXPECT_LT(tex->GetPixel(9, 91).g, 0.1f);  // outside the triangle's slope
}

TEST_F(MiniMapCanvasTest, MarkersFollowThePlayerNorthUpOrTurning) {
    GameObject* player = Make("Player");
    MiniMapCanvas* map = Map(player->transform());
    Marker({50, 0, 0}, MapIcon::DropOff);  // 50 m east: a quarter of the map's width right
    StepFrames(2);
    Vector2 off = map->MapOffset({50, 0, 0});
    EXPECT_NEAR(off.x, 50, 0.01f);
    EXPECT_NEAR(off.y, 0, 0.01f);
    // Facing east with the map turning: east is up.
    player->transform()->SetEulerAngles({0, 90, 0});
    map->SetRotateWithPlayer(true, false);
    // Read with no frame stepped since the turn, so MapOffset must work from the player's current
    // rotation. The same point moves from (50, 0) to (0, 50).
    off = map->MapOffset({50, 0, 0});
    EXPECT_NEAR(off.x, 0, 0.01f);
    EXPECT_NEAR(off.y, 50, 0.01f);
    EXPECT_EQ(map->shownMarkers(), 1);
    EXPECT_EQ(map->edgeMarkers(), 0);
}

TEST_F(MiniMapCanvasTest, FarMarkersSitOnTheRimAndGoWithTheirComponent) {
    GameObject* player = Make("Player");
    MiniMapCanvas* map = Map(player->transform());
    MapMarker* far = Marker({0, 0, 900}, MapIcon::MissionTarget);
    MapMarker* hidden = Marker({-900, 0, 0}, MapIcon::Briefcase);
    // Without clamping, a marker beyond the radius is left out instead of being held at the rim.
    hidden->clampToEdge = false;
    Marker({10, 0, 10}, MapIcon::Vehicle);
    StepFrames(2);
    // Shown markers include those on the rim: the vehicle about 14 units away and the clamped
    // target at 900 make two, of which one is an edge marker.
    EXPECT_EQ(map->shownMarkers(), 2);
    EXPECT_EQ(map->edgeMarkers(), 1);
    // Reached: the game destroys the marker component, and its icon goes.
    engine().Destroy(far);
    StepFrames(2);
    EXPECT_EQ(map->shownMarkers(), 1);
    EXPECT_EQ(map->edgeMarkers(), 0);
    // A destroyed object takes its marker with it.
    engine().Destroy(hidden->gameObject());
    StepFrames(2);
    // Only the vehicle's marker is left, since both ways of destroying a marker take it off the
    // list. The pointers far and hidden must not be used from here on.
    EXPECT_EQ(MapMarker::All().size(), 1u);
    // Without a player the map hides.
    map->SetPlayer(nullptr);
    StepFrames(1);
    EXPECT_FALSE(map->panel()->gameObject()->activeSelf());
}

// A tap on the map flips north-up and turning; the choice is stored and read back.
TEST_F(MiniMapCanvasTest, ATapOnTheMapSwitchesTurningAndIsStored) {
    GameObject* player = Make("Player");
    MiniMapCanvas* map = Map(player->transform());
    StepFrames(2);
    ASSERT_FALSE(map->rotateWithPlayer());
    Tap(map->panel()->gameObject());
    EXPECT_TRUE(map->rotateWithPlayer());
    EXPECT_EQ(PlayerPrefs::GetInt(MiniMapCanvas::kRotateKey), 1);
    Engine::Get().Destroy(map->gameObject());
    // Lets the destruction of the first map finish before a second one is made.
    StepFrames(1);
    // Nothing sets the mode on this new map, so the turning seen below can only come from the
    // stored value.
    MiniMapCanvas* again = Map(player->transform());
    StepFrames(2);
    EXPECT_TRUE(again->rotateWithPlayer()) << "read back from the store";
    Tap(again->panel()->gameObject());
    EXPECT_FALSE(again->rotateWithPlayer());
    EXPECT_EQ(PlayerPrefs::GetInt(MiniMapCanvas::kRotateKey), 0);
}

}  // namespace
}  // namespace nh::testing
