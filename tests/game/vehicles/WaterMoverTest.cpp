/*
 * Scrolls one of two water planes that start from the same material and checks that the offset
 * lands on a private copy. The second plane's shared material has to stay at zero, and a time
 * scale of zero has to freeze the scroll.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/vehicles/WaterMover.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh::testing {

namespace {

class WaterMoverTest : public EngineFixture {};

TEST_F(WaterMoverTest, ScrollsItsOwnCopySidewaysByTheFrameTime) {
    auto shared = Material::Create();
    GameObject* a = Make("Harbour");
    auto* ra = a->AddComponent<MeshRenderer>(Mesh::Plane(), shared);
    GameObject* b = Make("River");
    b->AddComponent<MeshRenderer>(Mesh::Plane(), shared);
    a->AddComponent<WaterMover>();
    StepFrames(60);
    const Vector2 o = ra->material()->GetTextureOffset("_MainTex");
    EXPECT_NEAR(o.x, 60 * frameTime * 0.05f, 1e-5f);
    EXPECT_EQ(o.y, 0);
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), (Vector2{0, 0})) << "the other water keeps its own texture";
    // A paused game leaves the water still.
    Time::timeScale = 0;
    StepFrames(10);
    EXPECT_NEAR(ra->material()->GetTextureOffset("_MainTex").x, o.x, 1e-6f);
    // The time scale is static, so the test puts it back to 1 itself instead of leaving time
    // stopped.
    Time::timeScale = 1;
}

}  // namespace

}  // namespace nh::testing
