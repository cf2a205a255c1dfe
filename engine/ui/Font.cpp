/*
 * Reads a TrueType file into memory, bakes its glyphs into one texture per pixel size, and decodes
 * UTF-8 text into the code points used to look them up. A Font keeps the file's bytes because each
 * bake parses them again. Atlas is the way in: it clamps the size, reuses or picks a baked atlas,
 * and calls Bake for a new size or for one that now needs the extended glyphs. Without font data
 * the same path yields atlases that have metrics but no texture or glyphs.
 */
#include "engine/ui/Font.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

// Before stb_truetype, so its rectangles are the packer the library was built with.
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "engine/core/Log.hpp"

#ifndef NH_FONT_PATH
#define NH_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace nh {

namespace {
constexpr int kMinBake = 4, kMaxBake = 160, kMaxAtlases = 32;
constexpr uint32_t kReplacement = 0xFFFD;
struct Range {
    uint32_t first, count;
};
// Each pair is a first code point and a count, so {32, 95} covers 32 to 126 and {0x2010, 0x18}
// covers U+2010 to U+2027.
constexpr Range kRanges[] = {{32, 95}, {0x2010, 0x18}, {0x20AC, 1}, {0x2190, 4}, {kReplacement, 1}};
// Baked only into an extended atlas.
constexpr Range kExtended = {160, 224};
}  // namespace

// A malformed sequence yields one U+FFFD and only its first byte is skipped, so decoding picks up
// again at the next good byte: E2 82 41 gives U+FFFD, U+FFFD, 'A'.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t len = 0;
        // least is the smallest value that needs this length: C0 80 would decode to 0, below 0x80,
        // and is rejected.
        uint32_t cp = 0, least = 0;
        if ((c >> 5) == 6) {
            len = 2, cp = c & 0x1Fu, least = 0x80;
        } else if ((c >> 4) == 14) {
            len = 3, cp = c & 0x0Fu, least = 0x800;
        } else if ((c >> 3) == 30) {
            len = 4, cp = c & 0x07u, least = 0x10000;
        }
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc >> 6) == 2;
            // For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC, the euro sign.
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        if (!ok || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

const FontGlyph* FontAtlas::Find(uint32_t cp) const {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find(kReplacement);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find('?');
    return it != glyphs.end() ? &it->second : nullptr;
}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Font file ", path, " cannot be read");
        return nullptr;
    }
    auto f = std::make_shared<Font>();
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The empty check comes first because the stb calls read the buffer; index 0 picks the first
    // font of a collection.
    if (f->data_.empty() || stbtt_GetNumberOfFonts(f->data_.data()) <= 0 ||
        !stbtt_InitFont(&info, f->data_.data(), stbtt_GetFontOffsetForIndex(f->data_.data(), 0))) {
        Log::Error("Font file ", path, " is not a TrueType font");
        return nullptr;
    }
    return f;
}

std::shared_ptr<Font> Font::Default() {
    // Kept for the whole run (never destroyed at exit, when no renderer is left to free its atlases).
    static auto* cached = new std::shared_ptr<Font>();
    if (*cached) return *cached;
    std::shared_ptr<Font> f;
    if (std::ifstream(NH_FONT_PATH).good()) f = Load(NH_FONT_PATH);
    if (!f) {
        Log::WarningOnce("ui:font", "UI font not found at ", NH_FONT_PATH,
                         ": texts will not be drawn (install fonts-dejavu-core)");
        // The empty font is cached as well, so later calls do not look for the file again.
        f = std::make_shared<Font>();
    }
    *cached = f;
    return f;
}

bool Font::NeedsExtended(const std::vector<uint32_t>& codePoints) {
    return std::any_of(codePoints.begin(), codePoints.end(),
                       [](uint32_t cp) { return cp >= kExtended.first && cp < kExtended.first + kExtended.count; });
}

const FontAtlas* Font::Atlas(int pixelSize, bool extended) {
    int size = std::clamp(pixelSize, kMinBake, kMaxBake);
    auto it = atlases_.find(size);
    if (it == atlases_.end() && int(atlases_.size()) >= kMaxAtlases) {
        // Enough sizes baked (a window dragged through many sizes): use the nearest one.
        it = atlases_.begin();
        // Sizes come in ascending order and only a strictly closer one wins, so with 20 and 24
        // baked a request for 22 takes 20.
        for (auto i = atlases_.begin(); i != atlases_.end(); ++i)
            if (std::abs(i->first - size) < std::abs(it->first - size)) it = i;
    }
    if (it == atlases_.end()) return (atlases_[size] = Bake(size, extended)).get();
    FontAtlas& atlas = *it->second;
    // The new bake uses the atlas's own size, which differs from the requested one when the
    // nearest was chosen. An atlas that is already extended also serves plain requests.
    if (extended && !atlas.extended) {
        // Grown in place: texts hold the atlas and the texture their mesh was built on.
        std::unique_ptr<FontAtlas> fuller = Bake(atlas.pixelSize, true);
        fuller->retired = std::move(atlas.retired);
        // Must come before the assignment below, which would drop the atlas's hold on the old
        // texture.
        if (atlas.texture) fuller->retired.push_back(std::move(atlas.texture));
        atlas = std::move(*fuller);
    }
    return &atlas;
}

std::unique_ptr<FontAtlas> Font::Bake(int size, bool extended) const {
    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = size;
    atlas->extended = extended;
    if (!valid()) {
        // Rough metrics that add up to the size: at 20 pixels, 16 above the baseline and 4 below.
        atlas->ascent = float(size) * 0.8f;
        atlas->descent = -float(size) * 0.2f;
        return atlas;
    }
    stbtt_fontinfo info;
    stbtt_InitFont(&info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
    float s = stbtt_ScaleForPixelHeight(&info, float(size));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    atlas->ascent = float(asc) * s;
    atlas->descent = float(desc) * s;
    atlas->lineGap = float(gap) * s;

    std::vector<Range> wanted(std::begin(kRanges), std::end(kRanges));
    if (extended) wanted.insert(wanted.begin() + 1, kExtended);
    const size_t kRangeCount = wanted.size();
    // Both vectors get their full length now: ranges keep raw pointers into chars, whose storage
    // must not move before the glyphs are rendered.
    std::vector<std::vector<stbtt_packedchar>> chars(kRangeCount);
    std::vector<stbtt_pack_range> ranges(kRangeCount);
    size_t glyphCount = 0;
    for (size_t r = 0; r < kRangeCount; ++r) {
        chars[r].resize(wanted[r].count);
        ranges[r] = {};
        ranges[r].font_size = float(size);
        ranges[r].first_unicode_codepoint_in_range = int(wanted[r].first);
        ranges[r].num_chars = int(wanted[r].count);
        ranges[r].chardata_for_range = chars[r].data();
        glyphCount += wanted[r].count;
    }
    // The glyphs' boxes are measured once and packed into ever larger atlases until they all
    // fit; only then is anything rasterised, once.
    std::vector<stbrp_rect> rects(glyphCount);
    int w = 128, h = 128;
    std::vector<unsigned char> pixels;
    stbtt_pack_context pc;
    bool begun = false;
    int rectCount = 0;
    for (bool measured = false;;) {
        // One pixel of padding keeps bilinear sampling off neighbouring glyphs. No pixels are
        // passed yet, since packing needs only the dimensions.
        begun = stbtt_PackBegin(&pc, nullptr, w, h, 0, 1, nullptr) != 0;
        if (!begun) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        if (!measured) {
            rectCount = stbtt_PackFontRangesGatherRects(&pc, &info, ranges.data(), int(kRangeCount), rects.data());
            measured = true;
        }
        stbtt_PackFontRangesPackRects(&pc, rects.data(), rectCount);
        const bool packed =
            std::all_of(rects.begin(), rects.begin() + rectCount, [](const stbrp_rect& r) { return r.was_packed != 0; });
        if (packed || w >= 4096) break;
        stbtt_PackEnd(&pc);
        begun = false;
        // Width doubles first, then height: 128x128, 256x128, 256x256 and so on, up to 4096x2048,
        // where the search stops whatever has been packed.
        if (w == h)
            w *= 2;
        else
            h *= 2;
    }
    pixels.assign(size_t(w) * size_t(h), 0);
    if (begun) {
        // Rendered into the context the rectangles were packed in, now given its pixels.
        pc.pixels = pixels.data();
        if (rectCount > 0) stbtt_PackFontRangesRenderIntoRects(&pc, &info, ranges.data(), int(kRangeCount), rects.data());
        stbtt_PackEnd(&pc);
    }
    atlas->texture = Texture::FromAlpha(w, h, pixels.data());
    atlas->texture->filterMode = FilterMode::Bilinear;
    atlas->texture->wrapMode = TextureWrapMode::Clamp;
    for (size_t r = 0; r < kRangeCount; ++r)
        for (uint32_t i = 0; i < wanted[r].count; ++i) {
            const stbtt_packedchar& ch = chars[r][i];
            // Characters the font lacks are left out so that Find falls back to the replacement
            // glyph; the space stays for its advance.
            if (stbtt_FindGlyphIndex(&info, int(wanted[r].first + i)) == 0 && wanted[r].first + i != ' ') continue;
            FontGlyph g;
            g.x0 = ch.xoff;
            g.y0 = ch.yoff;
            g.x1 = ch.xoff2;
            g.y1 = ch.yoff2;
            g.u0 = float(ch.x0) / float(w);
            g.v0 = float(ch.y0) / float(h);
            g.u1 = float(ch.x1) / float(w);
            g.v1 = float(ch.y1) / float(h);
            g.advance = ch.xadvance;
            atlas->glyphs[wanted[r].first + i] = g;
        }
    return atlas;
}

}  // namespace nh
