/*
 * Checks materials, procedural textures and the 2D batcher by changing them and reading their
 * state back; no drawn image is compared. The Materials tests run on the engine fixture because
 * they need game objects or the render system, while the texture access and overlay tests work on
 * bare objects. Material edits are followed from the shared material to a renderer's own copy, and
 * overlay quads from the draw calls to the batches they end up in.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderer2D.hpp"
#include "tests/support/EngineFixture.hpp"

namespace nh {
namespace {

class Materials : public testing::EngineFixture {};

TEST_F(Materials, MainTexOffsetAndUnknownProperties) {
    auto m = Material::Create(Color::red(), Texture::Checker(8, 2, Color::white(), Color::black()));
    m->SetTextureOffset("_MainTex", {0.25f, 0.5f});
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vector2(0.25f, 0.5f));
    m->SetColor("_EmissionColor", Color::green());
    EXPECT_EQ(m->emission, Color::green());
    Log::Capture log;
    // Set twice on purpose: the log must name the unknown property once, not once per call. The
    // offset given here must not land on _MainTex either.
    m->SetTextureOffset("_BumpMap", {1, 1});
    m->SetTextureOffset("_BumpMap", {1, 1});
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vector2(0.25f, 0.5f));
    EXPECT_EQ(log.Count("_BumpMap"), 1);
}

TEST_F(Materials, RendererMaterialIsItsOwnCopy) {
    auto shared = Material::Create(Color::white());
    auto* a = Make("A")->AddComponent<MeshRenderer>(Mesh::Box(), shared);
    auto* b = Make("B")->AddComponent<MeshRenderer>(Mesh::Box(), shared);
    // Asking for material() gives this renderer its own copy, which its sharedMaterial() returns
    // from then on. So a turns red while b and the original stay as they were.
    a->material()->SetColor(Color::red());
    EXPECT_EQ(a->material(), a->material());  // copied once
    EXPECT_EQ(shared->color, Color::white());
    EXPECT_EQ(b->sharedMaterial(), shared.get());
    EXPECT_EQ(a->sharedMaterial()->color, Color::red());
}

TEST(Textures, ProceduralAndPixelAccess) {
    // Two squares across 8 pixels make each 4 wide: x = 4 starts the black one, and stepping 4 in
    // both directions is white again.
    auto c = Texture::Checker(8, 2, Color::white(), Color::black());
    EXPECT_EQ(c->GetPixel(0, 0), Color::white());
    EXPECT_EQ(c->GetPixel(4, 0), Color::black());
    EXPECT_EQ(c->GetPixel(4, 4), Color::white());
    // Each facade cell takes 16 by 16 pixels, so 4 by 6 cells give 64 by 96.
    auto f = Texture::WindowsFacade(4, 6, Color::gray(), Color::yellow(), Color::black());
    EXPECT_EQ(f->width(), 64);
    EXPECT_EQ(f->height(), 96);
    auto n = Texture::Noise(32, 4, Color::black(), Color::white());
    // Tileable: the left and right edges are neighbours.
    EXPECT_NEAR(n->GetPixel(0, 5).r, n->GetPixel(31, 5).r, 0.12f);
    uint8_t alpha[4] = {0, 64, 128, 255};
    auto a = Texture::FromAlpha(2, 2, alpha);
    EXPECT_EQ(a->format(), TextureFormat::R8);
    // Pixel (1, 1) of a 2 by 2 sheet is the fourth byte, 255, read back as alpha 1.
    EXPECT_NEAR(a->GetPixel(1, 1).a, 1.0f, 1e-6f);
    uint32_t v = a->version();
    // Writing the same bytes still has to raise the version.
    a->SetPixels(alpha);
    EXPECT_GT(a->version(), v);
}

// Headless, a painted texture is left blank until its pixels are read; read, it holds what was
// painted, and an edit before the first read lands on the painted pixels, not a blank sheet.
TEST_F(Materials, PaintedTextureWaitsForItsFirstReadHeadless) {
    engine().System<RenderSystem>();
    int paints = 0;
    // The painter calls SetPixel on the very texture being painted, which must not start another
    // paint; the count of 1 below checks that.
    auto paint = [&paints](Texture& t) {
        ++paints;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, Color::red());
    };
    auto t = Texture::Painted(4, 2, TextureFormat::RGBA8, paint);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(paints, 0);
    t->SetPixel(1, 1, Color::blue());
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(t->GetPixel(0, 0), Color::red());
    EXPECT_EQ(t->GetPixel(1, 1), Color::blue());
    EXPECT_EQ(t->pixels().size(), 4u * 2 * 4);
    EXPECT_EQ(paints, 1);

    auto u = Texture::Painted(2, 2, TextureFormat::R8, paint);
    u->Resize(3, 3);  // replaced before anyone looked: never painted
    EXPECT_EQ(u->GetPixel(0, 0).a, 0.0f);
    EXPECT_EQ(paints, 1);
}

TEST(Overlay, BatchesKeepOrderAndSplitOnTextureOrClip) {
    Renderer2D r;
    auto t = Texture::Checker(4, 2, Color::white(), Color::black());
    r.DrawQuad({0, 0, 10, 10}, Color::red());
    r.DrawQuad({10, 0, 10, 10}, Color::green());
    r.DrawQuad({0, 10, 10, 10}, Color::white(), t.get());
    r.PushScissor({0, 0, 50, 50});
    // Nested clips intersect: 0 to 50 and 25 to 125 leave 25 to 50 on both axes, hence the 25 by
    // 25 rectangle in the last batch.
    r.PushScissor({25, 25, 100, 100});
    r.DrawQuad({0, 0, 100, 100}, Color::white(), t.get());
    r.PopScissor();
    r.PopScissor();
    // Red and green share the untextured batch, the texture starts the second, and the clip starts
    // the third although the texture is unchanged.
    ASSERT_EQ(r.batches().size(), 3u);
    EXPECT_EQ(r.batches()[0].quadCount, 2u);
    EXPECT_EQ(r.batches()[2].clip, Rect(25, 25, 25, 25));
    EXPECT_EQ(r.quadCount(), 4);
    EXPECT_GT(r.DrawText(0, 0, "Draw calls 12", Color::white()), 0);
    EXPECT_GT(r.quadCount(), 10);
    r.Clear();
    EXPECT_EQ(r.quadCount(), 0);
}

}  // namespace
}  // namespace nh
