#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.hpp"

namespace nh {

// One glyph of a baked size: its box from the pen on the baseline (pixels, y down) and its
// place in the atlas (uv, v = 0 at the atlas's first row).
struct FontGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

// The glyphs of one font at one pixel size, in an R8 atlas texture.
struct FontAtlas {
    int pixelSize = 0;
    // The Latin-1 and Latin Extended-A glyphs are baked too (else ASCII and the symbols only).
    bool extended = false;
    float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
    std::shared_ptr<Texture> texture;
    std::unordered_map<uint32_t, FontGlyph> glyphs;
    // Textures of earlier, smaller bakes of this size: meshes built on them stay drawable.
    std::vector<std::shared_ptr<Texture>> retired;
    // The glyph for a code point, or the replacement glyph (null when the font has none).
    const FontGlyph* Find(uint32_t codePoint) const;
    float lineHeight() const { return ascent - descent + lineGap; }
};

// A TrueType font rasterised with stb_truetype, baked lazily per pixel size: ASCII, general
// punctuation, the euro sign and arrows first; Latin-1 and Extended-A only once a text of that
// size needs them (most texts never do, and they are two thirds of the glyphs).
class Font {
public:
    // DejaVu Sans, loaded once. When the file is missing this logs once and gives a font
    // with no glyphs (texts lay out with rough metrics and draw nothing).
    static std::shared_ptr<Font> Default();
    // Null (logged) when the file cannot be read or is not a font.
    static std::shared_ptr<Font> Load(const std::string& path);

    bool valid() const { return !data_.empty(); }
    // The atlas nearest `pixelSize` (4 to 160 pixels are baked exactly), with the Latin-1 and
    // Extended-A glyphs when `extended`. The atlas stays where it is when it grows.
    const FontAtlas* Atlas(int pixelSize, bool extended = false);
    // Whether any of these code points is only in an extended atlas.
    static bool NeedsExtended(const std::vector<uint32_t>& codePoints);

    Font() = default;
    ~Font();

private:
    std::unique_ptr<FontAtlas> Bake(int pixelSize, bool extended) const;
    std::vector<unsigned char> data_;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace nh
