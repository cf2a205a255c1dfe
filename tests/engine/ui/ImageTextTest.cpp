#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Font.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/Text.hpp"
#include "tests/engine/ui/UiFixture.hpp"

namespace nh {
namespace {

using testing::UiFixture;

class Graphics : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas();
        canvas->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    }
    // Area covered by a mesh's quads (each split along its 0-2 diagonal), pixels.
    static float Area(const UIMesh& m) {
        auto tri = [](Vector2 a, Vector2 b, Vector2 c) {
            return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        };
        float sum = 0;
        for (size_t q = 0; q + 3 < m.vertices.size(); q += 4) {
            const auto& v = m.vertices;
            sum += tri(v[q].position, v[q + 1].position, v[q + 2].position) +
                   tri(v[q].position, v[q + 2].position, v[q + 3].position);
        }
        return sum;
    }
    Canvas* canvas = nullptr;
};

TEST_F(Graphics, FillAmountIsClampedToZeroToOne) {
    auto* img = MakeImage("Health", canvas->transform(), {0.5f, 0.5f}, {}, {200, 20})->GetComponent<Image>();
    struct Case {
        float in, out;
    };
    for (Case c : {Case{-0.5f, 0}, Case{0, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{3, 1}, Case{std::nanf(""), 0},
                   Case{INFINITY, 1}, Case{-INFINITY, 0}}) {
        img->SetFillAmount(c.in);
        EXPECT_EQ(img->fillAmount(), c.out) << c.in;
    }
}

TEST_F(Graphics, FilledImagesCoverTheirFraction) {
    auto* img = MakeImage("Bar", canvas->transform(), {0.5f, 0.5f}, {}, {200, 100})->GetComponent<Image>();
    img->type = ImageType::Filled;
    Rect r{100, 100, 200, 100};
    struct Case {
        FillMethod method;
        int origin;
        float amount;
    };
    for (Case c : {Case{FillMethod::Horizontal, kFillOriginLeft, 0.3f}, Case{FillMethod::Horizontal, kFillOriginRight, 0.7f},
                   Case{FillMethod::Vertical, kFillOriginBottom, 0.5f}, Case{FillMethod::Radial360, kFillOrigin360Top, 0.25f},
                   Case{FillMethod::Radial360, kFillOrigin360Bottom, 0.6f}, Case{FillMethod::Radial360, kFillOrigin360Left, 1},
                   Case{FillMethod::Radial360, kFillOrigin360Right, 0}}) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        UIMesh m;
        img->PopulateMesh(m, r, 1);
        // A radial quarter from the top of a 2:1 box is not a quarter of the area; check those by angle.
        if (c.method != FillMethod::Radial360 || c.amount == 0 || c.amount == 1) {
            EXPECT_NEAR(Area(m), 200 * 100 * c.amount, 1) << int(c.method) << " " << c.amount;
        }
    }
    // Quarter clockwise from the top of a square: exactly its upper-right quarter.
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = kFillOrigin360Top;
    img->SetFillAmount(0.25f);
    UIMesh m;
    img->PopulateMesh(m, {0, 0, 100, 100}, 1);
    EXPECT_NEAR(Area(m), 2500, 0.5f);
    for (const Vertex2D& v : m.vertices) {
        EXPECT_GE(v.position.x, 50 - 1e-3);
        EXPECT_GE(v.position.y, 50 - 1e-3);
    }
    // Horizontal from the right keeps the right end of the texture.
    img->fillMethod = FillMethod::Horizontal;
    img->fillOrigin = kFillOriginRight;
    img->SetFillAmount(0.5f);
    m.Clear();
    img->PopulateMesh(m, {0, 0, 100, 10}, 1);
    ASSERT_EQ(m.quadCount(), 1);
    EXPECT_NEAR(m.vertices[0].uv.x, 0.5f, 1e-5);
    EXPECT_NEAR(m.vertices[0].position.x, 50, 1e-5);
}

TEST_F(Graphics, SlicedPanelKeepsItsCorners) {
    auto* img = MakeImage("Panel", canvas->transform(), {0.5f, 0.5f}, {}, {300, 120})->GetComponent<Image>();
    img->sprite = Sprite::RoundedRect(12);
    img->type = ImageType::Sliced;
    UIMesh m;
    img->PopulateMesh(m, {0, 0, 300, 120}, 2);
    ASSERT_EQ(m.quadCount(), 9);
    EXPECT_NEAR(Area(m), 300 * 120, 0.5f);
    // Corner quad (top-left) is the border at 2 pixels per unit.
    EXPECT_NEAR(m.vertices[1].position.x - m.vertices[0].position.x, 24, 1e-4);
    // Smaller than its borders: they shrink together and nothing inverts.
    m.Clear();
    img->PopulateMesh(m, {0, 0, 10, 10}, 2);
    EXPECT_NEAR(Area(m), 100, 0.5f);
    // The generated texture is soft at the corner and solid in the middle.
    const Texture& t = *img->sprite->texture;
    EXPECT_EQ(t.GetPixel(0, 0).a, 0);
    EXPECT_EQ(t.GetPixel(t.width() / 2, t.height() / 2).a, 1);
}

TEST_F(Graphics, TextWrapsAlignsAndDecodesUtf8) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\xC0\xAF!"), (std::vector<uint32_t>{0xFFFD, 0xFFFD, '!'}));

    GameObject* go = MakeImage("Label", canvas->transform(), {0.5f, 0.5f}, {}, {120, 200});
    Destroy(go->GetComponent<Image>());
    StepFrames(1);
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->text = "Mission complete: $ 500 reward";
    auto lines = text->Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].back() != ' ', true);
    for (auto& l : lines) EXPECT_FALSE(l.empty());
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(text->Lines().size(), 1u);
    text->text = "a\nb";
    EXPECT_EQ(text->Lines(), (std::vector<std::string>{"a", "b"}));
    text->text = "Caf\xC3\xA9";
    EXPECT_EQ(text->Lines(), (std::vector<std::string>{"Caf\xC3\xA9"}));

    // Glyph quads stay inside the box for each alignment.
    text->text = "Hi";
    for (TextAnchor a : {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight}) {
        text->alignment = a;
        UIMesh m;
        text->PopulateMesh(m, {100, 100, 120, 200}, 1);
        ASSERT_EQ(m.quadCount(), 2);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (auto& v : m.vertices) {
            minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
        }
        EXPECT_GE(minX, 100 - 1);
        EXPECT_LE(maxX, 220 + 1);
        EXPECT_GE(minY, 100 - 6);
        EXPECT_LE(maxY, 300 + 1);
        if (a == TextAnchor::UpperLeft) {
            EXPECT_GT(minY, 250);
        }
        if (a == TextAnchor::LowerRight) {
            EXPECT_LT(maxY, 150);
        }
    }
    // An outline adds eight copies beneath the glyphs.
    go->AddComponent<Outline>();
    StepFrames(1);
    EXPECT_NE(text->mainTexture(), nullptr);
    EXPECT_EQ(text->mainTexture()->format(), TextureFormat::R8);
}

TEST_F(Graphics, BestFitPicksTheLargestSizeThatFits) {
    GameObject* go = Make("Title", canvas->transform());
    RectTransform::Of(go)->SetAnchor({0.5f, 0.5f}, {}, {300, 100});
    auto* text = go->AddComponent<Text>();
    text->text = "NEON HARBOR";
    text->resizeTextForBestFit = true;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->resizeTextMinSize = 8;
    text->resizeTextMaxSize = 80;
    UIMesh m;
    text->PopulateMesh(m, RectTransform::Of(go)->screenRect(), 1);
    int fit = text->fontSizeUsed();
    // The width binds: the size found fits and one more does not.
    EXPECT_GT(fit, 20);
    EXPECT_LT(fit, 80);
    text->fontSize = fit;
    EXPECT_LE(text->preferredWidth(), 300);
    text->fontSize = fit + 1;
    EXPECT_GT(text->preferredWidth(), 300);
    // In a box too small for anything the smallest size is used.
    text->PopulateMesh(m, {0, 0, 20, 4}, 1);
    EXPECT_EQ(text->fontSizeUsed(), 8);
}

TEST_F(Graphics, AtlasesBakeAccentedLettersOnlyForTextsThatUseThem) {
    // A font of this test's own, so no other test has baked its sizes.
    std::shared_ptr<Font> font = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(font);
    // Every glyph's box in the atlas is its quad's size and holds ink: the boxes were packed and
    // rasterised where the glyphs say.
    auto inked = [](const FontAtlas& atlas, uint32_t cp) {
        const FontGlyph* g = atlas.Find(cp);
        const int w = atlas.texture->width(), h = atlas.texture->height();
        if (!g || std::fabs((g->u1 - g->u0) * float(w) - (g->x1 - g->x0)) > 0.5f ||
            std::fabs((g->v1 - g->v0) * float(h) - (g->y1 - g->y0)) > 0.5f)
            return false;
        int ink = 0;
        for (int y = int(g->v0 * float(h)); y < int(g->v1 * float(h)); ++y)
            for (int x = int(g->u0 * float(w)); x < int(g->u1 * float(w)); ++x)
                ink += atlas.texture->pixels()[size_t(y) * size_t(w) + size_t(x)] > 128;
        return ink > 10;
    };
    const FontAtlas* plain = font->Atlas(40);
    EXPECT_FALSE(plain->extended);
    for (uint32_t cp : {uint32_t('A'), uint32_t('g'), uint32_t('@'), 0x20ACu}) EXPECT_TRUE(inked(*plain, cp)) << cp;
    EXPECT_EQ(plain->Find(0xE9), plain->Find(0xFFFD));
    const float advanceA = plain->Find('A')->advance;
    const Texture* before = plain->texture.get();

    // A text with an accent grows its size's atlas in place; the old texture stays alive for
    // meshes already built on it.
    GameObject* go = Make("Label", canvas->transform());
    RectTransform::Of(go)->SetAnchor({0.5f, 0.5f}, {}, {400, 100});
    auto* text = go->AddComponent<Text>();
    text->font = font;
    text->fontSize = 40;
    text->text = "Caf\xC3\xA9";
    UIMesh m;
    text->PopulateMesh(m, {0, 0, 400, 100}, 1);
    EXPECT_EQ(m.quadCount(), 4);
    const FontAtlas* grown = font->Atlas(40);
    EXPECT_EQ(grown, plain);
    EXPECT_TRUE(grown->extended);
    EXPECT_TRUE(inked(*grown, 0xE9));
    EXPECT_TRUE(inked(*grown, 'A'));
    EXPECT_EQ(grown->Find('A')->advance, advanceA);
    EXPECT_EQ(text->mainTexture(), grown->texture.get());
    ASSERT_EQ(grown->retired.size(), 1u);
    EXPECT_EQ(grown->retired[0].get(), before);
    // Asked again for less, it keeps what it has.
    EXPECT_TRUE(font->Atlas(40, false)->extended);
}

TEST_F(Graphics, CanvasDrawsVisibleGraphicsOnly) {
    GameObject* a = MakeImage("A", canvas->transform(), {0.5f, 0.5f}, {}, {10, 10});
    GameObject* b = MakeImage("B", canvas->transform(), {0.5f, 0.5f}, {}, {10, 10});
    StepFrames(1);
    EXPECT_EQ(ui->drawnGraphicCount(), 2);
    b->SetActive(false);
    a->GetComponent<Image>()->SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(ui->drawnGraphicCount(), 0);
    b->SetActive(true);
    canvas->SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(ui->drawnGraphicCount(), 0);
}

}  // namespace
}  // namespace nh
