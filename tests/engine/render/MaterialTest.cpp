#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/render/MeshRenderer.hpp"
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
    m->SetTextureOffset("_BumpMap", {1, 1});
    m->SetTextureOffset("_BumpMap", {1, 1});
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vector2(0.25f, 0.5f));
    EXPECT_EQ(log.Count("_BumpMap"), 1);
}

TEST_F(Materials, RendererMaterialIsItsOwnCopy) {
    auto shared = Material::Create(Color::white());
    auto* a = Make("A")->AddComponent<MeshRenderer>(Mesh::Box(), shared);
    auto* b = Make("B")->AddComponent<MeshRenderer>(Mesh::Box(), shared);
    a->material()->SetColor(Color::red());
    EXPECT_EQ(a->material(), a->material());  // copied once
    EXPECT_EQ(shared->color, Color::white());
    EXPECT_EQ(b->sharedMaterial(), shared.get());
    EXPECT_EQ(a->sharedMaterial()->color, Color::red());
}

TEST(Textures, ProceduralAndPixelAccess) {
    auto c = Texture::Checker(8, 2, Color::white(), Color::black());
    EXPECT_EQ(c->GetPixel(0, 0), Color::white());
    EXPECT_EQ(c->GetPixel(4, 0), Color::black());
    EXPECT_EQ(c->GetPixel(4, 4), Color::white());
    auto f = Texture::WindowsFacade(4, 6, Color::gray(), Color::yellow(), Color::black());
    EXPECT_EQ(f->width(), 64);
    EXPECT_EQ(f->height(), 96);
    auto n = Texture::Noise(32, 4, Color::black(), Color::white());
    // Tileable: the left and right edges are neighbours.
    EXPECT_NEAR(n->GetPixel(0, 5).r, n->GetPixel(31, 5).r, 0.12f);
    uint8_t alpha[4] = {0, 64, 128, 255};
    auto a = Texture::FromAlpha(2, 2, alpha);
    EXPECT_EQ(a->format(), TextureFormat::R8);
    EXPECT_NEAR(a->GetPixel(1, 1).a, 1.0f, 1e-6f);
    uint32_t v = a->version();
    a->SetPixels(alpha);
    EXPECT_GT(a->version(), v);
}

TEST(Overlay, BatchesKeepOrderAndSplitOnTextureOrClip) {
    Renderer2D r;
    auto t = Texture::Checker(4, 2, Color::white(), Color::black());
    r.DrawQuad({0, 0, 10, 10}, Color::red());
    r.DrawQuad({10, 0, 10, 10}, Color::green());
    r.DrawQuad({0, 10, 10, 10}, Color::white(), t.get());
    r.PushScissor({0, 0, 50, 50});
    r.PushScissor({25, 25, 100, 100});
    r.DrawQuad({0, 0, 100, 100}, Color::white(), t.get());
    r.PopScissor();
    r.PopScissor();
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
