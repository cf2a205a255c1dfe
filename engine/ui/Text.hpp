#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.hpp"
#include "engine/ui/Graphic.hpp"

namespace nh {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A string (UTF-8) drawn in the object's rectangle with DejaVu Sans. Add an Outline or a
// Shadow to the object to keep it readable over the city.
class Text : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;  // null: the default font
    // Canvas units.
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Picks the largest size from resizeTextMinSize to resizeTextMaxSize that fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    Text() { raycastTarget = false; }

    // The width of the whole text on one line at fontSize, canvas units.
    float preferredWidth();
    // The lines the text breaks into in its rectangle now.
    std::vector<std::string> Lines();
    // The size used at the last draw (the best-fit result), canvas units.
    int fontSizeUsed() const { return usedSize_; }

    void PopulateMesh(UIMesh& mesh, const Rect& pixels, float scale) override;
    // Rasterises the font at the size this text draws at on its canvas now (best fit: the
    // size its text fits at), so showing it later does not.
    void PrepareFont();
    const Texture* mainTexture() const override { return atlasTexture_; }

private:
    struct Line {
        size_t begin, end;  // code point range
        float width;        // pixels
    };
    Font& ResolvedFont();
    std::vector<Line> Break(const std::vector<uint32_t>& cps, const FontAtlas& atlas, float glyphScale,
                            float maxWidth) const;
    bool Fits(const std::vector<uint32_t>& cps, int size, const Rect& pixels, float scale);
    int FitSize(const std::vector<uint32_t>& cps, const Rect& pixels, float scale);
    static constexpr int kMeasureSize = 64;
    const Texture* atlasTexture_ = nullptr;
    int usedSize_ = 0;
};

}  // namespace nh
