/*
 * Text is decoded to code points, given a size, broken into lines and turned into one textured
 * quad per visible glyph. Break does the line layout for measuring, for Lines and for drawing
 * alike, so all three agree on the wrapping rules. Glyph metrics are in atlas pixels, and each
 * caller passes the factor that scales them to its own unit: screen pixels, or canvas units in
 * preferredWidth. FitSize picks the font size before an atlas is requested for drawing.
 */
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace nh {

namespace {

float Advance(const FontAtlas& atlas, uint32_t cp, float glyphScale) {
    if (const FontGlyph* g = atlas.Find(cp)) return g->advance * glyphScale;
    return float(atlas.pixelSize) * 0.55f * glyphScale;  // no glyphs at all: rough metrics
}

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

}  // namespace

Font& Text::ResolvedFont() {
    // The default is stored in the member on first use, so later calls reuse it.
    if (!font) font = Font::Default();
    return *font;
}

// Greedy wrapping into half-open index ranges; the newline or space that ends a line belongs to no
// line. For "ab cd" with advances of 10 and maxWidth 35, the c would reach 40, so the first line
// is [0, 2) with width 20 and the second starts at index 3.
std::vector<Text::Line> Text::Break(const std::vector<uint32_t>& cps, const FontAtlas& atlas, float gs,
                                    float maxWidth) const {
    std::vector<Line> lines;
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && maxWidth > 0;
    size_t lineStart = 0;
    float width = 0;
    size_t lastBreak = SIZE_MAX;  // index of the last space on this line
    float widthAtBreak = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        uint32_t cp = cps[i];
        if (cp == '\n') {
            lines.push_back({lineStart, i, width});
            lineStart = i + 1;
            width = 0;
            lastBreak = SIZE_MAX;
            continue;
        }
        float a = Advance(atlas, cp, gs);
        // A space never forces a wrap, so it may hang over the edge. Requiring i > lineStart puts
        // at least one character on a line, however narrow the box is.
        if (wrap && !IsSpace(cp) && width + a > maxWidth && i > lineStart) {
            if (lastBreak != SIZE_MAX) {
                // Break at the last space; the word moves down.
                lines.push_back({lineStart, lastBreak, widthAtBreak});
                lineStart = lastBreak + 1;
                width = 0;
                // The part of the word already passed is measured again for its new line; the
                // current character is added below.
                for (size_t k = lineStart; k < i; ++k) width += Advance(atlas, cps[k], gs);
            } else {
                // One word wider than the line: break inside it.
                lines.push_back({lineStart, i, width});
                lineStart = i;
                width = 0;
            }
            lastBreak = SIZE_MAX;
        }
        if (IsSpace(cp)) {
            lastBreak = i;
            // Width before the space, which is what the line measures if it breaks here.
            widthAtBreak = width;
        }
        width += a;
    }
    // Added even when the range is empty, so empty text or a trailing newline still yields a last
    // line.
    lines.push_back({lineStart, cps.size(), width});
    // Trailing spaces take no room when aligning.
    for (Line& l : lines)
        while (l.end > l.begin && IsSpace(cps[l.end - 1])) {
            // A break after several spaces leaves the earlier ones in the range, so their width is
            // taken off along with them.
            l.width -= Advance(atlas, cps[l.end - 1], gs);
            --l.end;
        }
    return lines;
}

bool Text::Fits(const std::vector<uint32_t>& cps, int size, const Rect& pixels, float scale) {
    // Glyph metrics scale linearly (no hinting), so one baked size measures them all.
    float px = float(size) * scale;
    const FontAtlas* atlas = ResolvedFont().Atlas(kMeasureSize, Font::NeedsExtended(cps));
    float gs = px / float(atlas->pixelSize);
    auto lines = Break(cps, *atlas, gs, pixels.width);
    float h = atlas->lineHeight() * gs * lineSpacing * float(lines.size());
    // Half a pixel of slack keeps rounding errors from rejecting a size that fits exactly.
    if (h > pixels.height + 0.5f) return false;
    for (const Line& l : lines)
        if (l.width > pixels.width + 0.5f) return false;
    return true;
}

int Text::FitSize(const std::vector<uint32_t>& cps, const Rect& pixels, float scale) {
    if (!resizeTextForBestFit) return fontSize;
    // Swapped limits are accepted, and the lower one is at least 1.
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
    int hi = std::max(resizeTextMinSize, resizeTextMaxSize);
    if (Fits(cps, hi, pixels, scale)) return hi;
    // Largest size that fits; the smallest is used even when nothing fits.
    while (hi - lo > 1) {
        // hi is known not to fit, and lo is the best answer so far. With limits 10 and 40 and
        // sizes up to 22 fitting, it tries 25, 17, 21, 23 and 22, then stops at 22.
        int mid = (lo + hi) / 2;
        (Fits(cps, mid, pixels, scale) ? lo : hi) = mid;
    }
    return lo;
}

float Text::preferredWidth() {
    const auto cps = DecodeUtf8(text);
    const FontAtlas* atlas = ResolvedFont().Atlas(kMeasureSize, Font::NeedsExtended(cps));
    float gs = float(fontSize) / float(atlas->pixelSize);
    float best = 0;
    // A maxWidth of 0 turns wrapping off, so just newlines split the text. No canvas scale is
    // applied, so the result is in canvas units.
    for (const Line& l : Break(cps, *atlas, gs, 0)) best = std::max(best, l.width);
    return best;
}

std::vector<std::string> Text::Lines() {
    RectTransform* rt = rectTransform();
    Canvas* c = canvas();
    float scale = c ? c->scaleFactor() : 1;
    Rect r = rt->screenRect();
    auto cps = DecodeUtf8(text);
    // Size, atlas and width are chosen as in PopulateMesh, so the strings match the lines it lays
    // out.
    float px = float(FitSize(cps, r, scale)) * scale;
    const FontAtlas* atlas = ResolvedFont().Atlas(int(std::lround(px)), Font::NeedsExtended(cps));
    std::vector<std::string> out;
    for (const Line& l : Break(cps, *atlas, px / float(atlas->pixelSize), r.width)) {
        std::string s;
        for (size_t i = l.begin; i < l.end; ++i) {
            uint32_t cp = cps[i];
            if (cp < 0x80) {
                s += char(cp);
            } else if (cp < 0x800) {
                // UTF-8 encoding: the lead byte marks the length and each following byte carries
                // six bits. Code point 0xE9 becomes 0xC3 0xA9.
                s += char(0xC0 | (cp >> 6));
                s += char(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                s += char(0xE0 | (cp >> 12));
                s += char(0x80 | ((cp >> 6) & 0x3F));
                s += char(0x80 | (cp & 0x3F));
            } else {
                s += char(0xF0 | (cp >> 18));
                s += char(0x80 | ((cp >> 12) & 0x3F));
                s += char(0x80 | ((cp >> 6) & 0x3F));
                s += char(0x80 | (cp & 0x3F));
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

void Text::PrepareFont() {
    Canvas* c = canvas();
    const float scale = c ? c->scaleFactor() : 1;
    const auto cps = DecodeUtf8(text);
    const int size = resizeTextForBestFit ? FitSize(cps, rectTransform()->screenRect(), scale) : fontSize;
    const float px = float(size) * scale;
    // Requests the atlas that PopulateMesh will ask for and drops the result. Size and rounding
    // must stay the same in both, or a different atlas is requested here.
    if (px >= 1) ResolvedFont().Atlas(int(std::lround(px)), Font::NeedsExtended(cps));
}

void Text::PopulateMesh(UIMesh& mesh, const Rect& r, float scale) {
    // Cleared first, so the early returns leave no texture from an earlier call.
    atlasTexture_ = nullptr;
    if (text.empty()) return;
    auto cps = DecodeUtf8(text);
    const int size = FitSize(cps, r, scale);
    usedSize_ = size;
    float px = float(size) * scale;
    if (px < 1) return;
    const FontAtlas* atlas = ResolvedFont().Atlas(int(std::lround(px)), Font::NeedsExtended(cps));
    // The atlas is requested at a whole pixel size and gs makes up the difference: 20.4 pixels
    // from an atlas of size 20 gives 1.02.
    const float gs = px / float(atlas->pixelSize);
    atlasTexture_ = atlas->texture.get();
    auto lines = Break(cps, *atlas, gs, r.width);

    const float lineH = atlas->lineHeight() * gs * lineSpacing;
    // The extra spacing after the last line is left out so that it doesn't shift the block. With a
    // line height of 20, spacing 1.5 and three lines, 90 - 10 = 80.
    const float total = lineH * float(lines.size()) - (lineSpacing - 1) * atlas->lineHeight() * gs;
    const int a = int(alignment);
    // Relies on the enum running row by row, three to a row: 5 gives row 1 and column 2, middle
    // right.
    const int row = a / 3, col = a % 3;  // row 0 upper, 1 middle, 2 lower; col 0 left, 1 centre, 2 right
    // Y points up, so this is the block's upper edge. A block of 80 centred in a height of 100
    // starts at 90, leaving 10 above and below.
    float top = row == 0 ? r.yMax() : row == 1 ? r.y + (r.height + total) / 2 : r.y + total;
    const Color c = drawColor();
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float lineTop = top - lineH * float(li);
        float mid = lineTop - lineH / 2;
        // Whole lines are dropped by their midpoint. The loop goes on, because middle or lower
        // alignment can push the first lines above the box while later ones are inside.
        if (verticalOverflow == VerticalWrapMode::Truncate && (mid < r.y - 0.5f || mid > r.yMax() + 0.5f)) continue;
        float baseline = std::round(lineTop - atlas->ascent * gs);
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.width) / 2 : r.xMax() - l.width;
        x = std::round(x);
        if (!atlas->texture) continue;
        for (size_t i = l.begin; i < l.end; ++i) {
            const FontGlyph* g = atlas->Find(cps[i]);
            if (!g) continue;
            // A glyph with an empty box adds no quad but still moves x on.
            if (g->x1 > g->x0 && g->y1 > g->y0) {
                // Just the quad's left edge is rounded; x keeps its fraction, so errors don't
                // build up along the line. Glyph y runs down from the baseline, so y1 gives the
                // bottom edge.
                Rect q{std::round(x + g->x0 * gs), baseline - g->y1 * gs, (g->x1 - g->x0) * gs, (g->y1 - g->y0) * gs};
                mesh.AddRect(q, c, {g->u0, g->v0, g->u1 - g->u0, g->v1 - g->v0});
            }
            x += g->advance * gs;
        }
    }
}

}  // namespace nh
