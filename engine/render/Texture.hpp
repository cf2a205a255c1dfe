#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Color.hpp"

namespace nh {

enum class TextureFormat { RGBA8, R8 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

// Pixels in memory, uploaded to the GPU when first drawn and after Apply.
// Row 0 is the bottom row (uv v = 0). An R8 texture samples as white with alpha = its value (font atlases).
class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba);
    static std::shared_ptr<Texture> FromAlpha(int width, int height, const uint8_t* alpha);
    // A texture whose pixels `paint` fills in: at once where a GPU draws (so no frame of play
    // waits on it), otherwise when first read, which a headless run never does.
    static std::shared_ptr<Texture> Painted(int width, int height, TextureFormat format,
                                            std::function<void(Texture&)> paint);

    // Procedural textures, `size` pixels square unless noted.
    static std::shared_ptr<Texture> Checker(int size, int cells, const Color& a, const Color& b);
    // Smooth value noise between two colours; `scale` is the number of noise cells across.
    static std::shared_ptr<Texture> Noise(int size, float scale, const Color& a, const Color& b, uint32_t seed = 1);
    // A facade of columns x rows windows on a wall; some windows lit.
    static std::shared_ptr<Texture> WindowsFacade(int columns, int rows, const Color& wall, const Color& lit,
                                                  const Color& dark, uint32_t seed = 1, int cellPixels = 16);
    static std::shared_ptr<Texture> Stripes(int size, int count, const Color& a, const Color& b, bool horizontal = true);
    // A soft round spot for particles.
    static std::shared_ptr<Texture> SoftDisc(int size = 64);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }
    const std::vector<uint8_t>& pixels() const {
        Paint();
        return pixels_;
    }
    std::vector<uint8_t>& pixels() {
        Paint();
        return pixels_;
    }
    // Replaces every pixel (width * height * bytesPerPixel bytes) and marks the texture for upload.
    void SetPixels(const uint8_t* data);
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    // Marks the pixels for upload after direct edits.
    void Apply() { ++version_; }
    // Resizes, clearing the pixels to transparent.
    void Resize(int width, int height);

    FilterMode filterMode = FilterMode::Trilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    uint64_t uid() const { return uid_; }
    uint32_t version() const { return version_; }
    static void (*onDestroyed)(uint64_t uid);

private:
    void Paint() const {
        if (painter_) PaintNow();
    }
    void PaintNow() const;
    int width_, height_;
    TextureFormat format_;
    mutable std::vector<uint8_t> pixels_;
    mutable std::function<void(Texture&)> painter_;
    uint64_t uid_;
    uint32_t version_ = 1;
};

}  // namespace nh
