/*
 * Keeps an image in CPU memory and fills it from given bytes, from a postponed paint function, or
 * with procedural patterns. Reads and writes of pixels first run a pending painter, so callers
 * never see an unpainted buffer; Resize drops the painter instead. The uid names the texture for
 * its lifetime, and the version tells a change of content. SetPixel leaves the version alone so
 * that many edits cost one upload, which is why the pattern makers end with Apply.
 */
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/RenderSystem.hpp"

namespace nh {

namespace {
// Atomic, so textures made on different threads get different ids. Counting starts at 1.
std::atomic<uint64_t> nextTextureUid{1};

// Unsigned arithmetic wraps on overflow, so negative coordinates and large products are well
// defined. The low 24 bits are scaled to 0..1, both ends included.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

// Tileable value noise over `period` cells.
float ValueNoise(float x, float y, int period, uint32_t seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - xi, fy = y - yi;
    // The % operator keeps the sign, hence the second step: with period 4, -1 gives -1, then 3. At
    // the far edge cell 4 wraps to 0, which makes the opposite edges meet.
    auto wrap = [&](int v) { return ((v % period) + period) % period; };
    float a = Hash(wrap(xi), wrap(yi), seed), b = Hash(wrap(xi + 1), wrap(yi), seed);
    float c = Hash(wrap(xi), wrap(yi + 1), seed), d = Hash(wrap(xi + 1), wrap(yi + 1), seed);
    // Eases the blend so its slope is zero at cell borders and no creases show: 0.25 becomes
    // 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    return Mathf::LerpUnclamped(Mathf::LerpUnclamped(a, b, fx), Mathf::LerpUnclamped(c, d, fx), fy);
}
}  // namespace

void (*Texture::onDestroyed)(uint64_t) = nullptr;

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format), uid_(nextTextureUid++) {
    // The size_t cast comes first so the product is not computed in int.
    pixels_.assign(size_t(width_) * height_ * bytesPerPixel(), 0);
}

Texture::~Texture() {
    if (onDestroyed) onDestroyed(uid_);
}

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, const uint8_t* rgba) {
    auto t = std::make_shared<Texture>(w, h, TextureFormat::RGBA8);
    // A null source leaves the pixels zero. Otherwise it must hold the full clamped size: even w =
    // 0 and h = 0 read 4 bytes.
    if (rgba) t->SetPixels(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::FromAlpha(int w, int h, const uint8_t* alpha) {
    auto t = std::make_shared<Texture>(w, h, TextureFormat::R8);
    if (alpha) t->SetPixels(alpha);
    t->filterMode = FilterMode::Bilinear;
    t->wrapMode = TextureWrapMode::Clamp;
    return t;
}

std::shared_ptr<Texture> Texture::Painted(int w, int h, TextureFormat format, std::function<void(Texture&)> paint) {
    // Starts at 1x1 and sets the real size afterwards, so a postponed painting holds no full
    // buffer.
    auto t = std::make_shared<Texture>(1, 1, format);
    t->width_ = std::max(1, w);
    t->height_ = std::max(1, h);
    t->pixels_.clear();
    t->painter_ = std::move(paint);
    Engine* e = Engine::TryGet();
    RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
    // Painting is put off only when a render system exists and has no GPU; without a render system
    // it happens at once.
    if (!rs || rs->hasGpu()) t->PaintNow();
    return t;
}

void Texture::PaintNow() const {
    // The painter is taken out before it runs, because its own SetPixel calls come back through
    // Paint and would otherwise start it again. A moved-from std::function has no specified
    // content, hence the explicit null.
    auto paint = std::move(painter_);
    painter_ = nullptr;
    auto* self = const_cast<Texture*>(this);
    self->pixels_.assign(size_t(width_) * height_ * bytesPerPixel(), 0);
    paint(*self);
}

void Texture::SetPixels(const uint8_t* data) {
    // Running a pending painter first gives the buffer its full size and keeps the painter from
    // covering the new data later.
    Paint();
    std::memcpy(pixels_.data(), data, pixels_.size());
    ++version_;
}

void Texture::SetPixel(int x, int y, const Color& c) {
    // Writes outside the image are dropped, while GetPixel clamps to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Paint();
    size_t i = (size_t(y) * width_ + x) * bytesPerPixel();
    if (format_ == TextureFormat::R8) {
        // R8 keeps only the alpha, rounded to nearest: 0.5 is stored as 128.
        pixels_[i] = uint8_t(Mathf::Clamp01(c.a) * 255 + 0.5f);
        return;
    }
    uint32_t v = c.ToRGBA8();
    std::memcpy(&pixels_[i], &v, 4);
}

Color Texture::GetPixel(int x, int y) const {
    x = Mathf::Clamp(x, 0, width_ - 1);
    y = Mathf::Clamp(y, 0, height_ - 1);
    Paint();
    size_t i = (size_t(y) * width_ + x) * bytesPerPixel();
    if (format_ == TextureFormat::R8) return {1, 1, 1, pixels_[i] / 255.0f};
    return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

void Texture::Resize(int w, int h) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    // A painter left here would run at the next read and paint over the cleared pixels.
    painter_ = nullptr;
    pixels_.assign(size_t(width_) * height_ * bytesPerPixel(), 0);
    ++version_;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, const Color& a, const Color& b) {
    auto t = std::make_shared<Texture>(size, size);
    cells = std::max(1, cells);
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x)
            t->SetPixel(x, y, ((x * cells / t->width() + y * cells / t->height()) & 1) ? b : a);
    t->Apply();
    return t;
}

std::shared_ptr<Texture> Texture::Noise(int size, float scale, const Color& a, const Color& b, uint32_t seed) {
    auto t = std::make_shared<Texture>(size, size);
    // The period must be whole for the noise to tile, so a scale of 8.7 gives 8 cells.
    int period = std::max(1, int(scale));
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            // The second octave doubles the coordinates and the period together, so it wraps at
            // the same edges. The weights 0.65 and 0.35 sum to 1, keeping n within 0..1.
            float u = float(x) / t->width() * period, v = float(y) / t->height() * period;
            // Two octaves keep it from looking blobby.
            float n = ValueNoise(u, v, period, seed) * 0.65f + ValueNoise(u * 2, v * 2, period * 2, seed + 7) * 0.35f;
            t->SetPixel(x, y, Color::Lerp(a, b, n));
        }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> Texture::WindowsFacade(int columns, int rows, const Color& wall, const Color& lit,
                                                const Color& dark, uint32_t seed, int cell) {
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    cell = std::max(4, cell);
    auto t = std::make_shared<Texture>(columns * cell, rows * cell);
    // With cell 16 the margin is 3: the window covers x 3..12 and y 4..12, with its sill at y 3.
    // The smallest cell, 4, still leaves a window 2 wide and 1 high.
    int margin = std::max(1, cell / 5);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // One hash per window decides lit or dark, about 28% being lit; brighter hashes lean
            // further to white, 0.92 by 0.3.
            float h = Hash(c, r, seed);
            Color win = h > 0.72f ? Color::Lerp(lit, Color::white(), (h - 0.72f) * 1.5f)
                                  : Color::Lerp(dark, wall, Hash(c + 31, r, seed) * 0.25f);
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) {
                    bool inWindow = x >= margin && x < cell - margin && y >= margin + 1 && y < cell - margin;
                    Color px = inWindow ? win : wall;
                    // A slight sill shade under each window.
                    if (!inWindow && y == margin && x >= margin && x < cell - margin) px = wall * 0.8f;
                    px.a = 1;
                    t->SetPixel(c * cell + x, r * cell + y, px);
                }
        }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> Texture::Stripes(int size, int count, const Color& a, const Color& b, bool horizontal) {
    auto t = std::make_shared<Texture>(size, size);
    count = std::max(1, count);
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            int p = horizontal ? y : x;
            // Each colour pair takes size / count pixels: size 64 and count 4 give bands 8 pixels
            // wide.
            t->SetPixel(x, y, ((p * count * 2 / size) & 1) ? b : a);
        }
    t->Apply();
    return t;
}

std::shared_ptr<Texture> Texture::SoftDisc(int size) {
    auto t = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the disc symmetric: for size 64 the outer columns
            // lie at -0.984 and 0.984.
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float d = Mathf::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
            t->SetPixel(x, y, {1, 1, 1, d * d * (3 - 2 * d)});
        }
    // Repeat would blend in the opposite edge when filtering at the border.
    t->wrapMode = TextureWrapMode::Clamp;
    t->Apply();
    return t;
}

}  // namespace nh
