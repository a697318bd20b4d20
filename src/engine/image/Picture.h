#pragma once
// A picture: a rectangle of pixels in memory, the thing that codecs fill, image processing
// reads and writes, and the renderer uploads as a texture.
//
// Row 0 is the top row of the image. Pixel (x, y) is column x of row y. Rows are stored
// tightly packed, one after another, so `row(y)` is a contiguous span of
// width * bytesPerPixel bytes (R, G, B[, A] per pixel).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/image/Color.h"

namespace engine {

enum class PixelFormat {
    rgb24,   // 3 bytes a pixel: red, green, blue; reads as opaque
    rgba32,  // 4 bytes a pixel: red, green, blue, alpha (straight alpha)
};

constexpr int bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::rgb24 ? 3 : 4;
}
constexpr bool hasAlphaChannel(PixelFormat format) {
    return format == PixelFormat::rgba32;
}

class Picture {
public:
    // An empty (0 x 0) picture in rgba32 without a mip chain.
    Picture() = default;

    // A width x height picture, every pixel zero (black; transparent where there is alpha).
    // A side of 0 or less gives an empty picture (0 x 0) of that format.
    Picture(int width, int height, PixelFormat format, bool mipChain = false);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0; }
    PixelFormat format() const { return format_; }
    bool hasAlpha() const { return hasAlphaChannel(format_); }
    int bytesPerPixel() const { return engine::bytesPerPixel(format_); }
    std::size_t rowBytes() const { return static_cast<std::size_t>(width_) * bytesPerPixel(); }

    // Whether the renderer should build a full mip chain when it uploads this picture.
    // The levels themselves are made from the top level at upload time (they depend only
    // on it), so the picture holds just the top level.
    bool hasMipChain() const { return mipChain_; }
    void setMipChain(bool mipChain) { mipChain_ = mipChain; }
    // Number of mip levels the uploaded texture has: 1 without a chain, otherwise
    // 1 + floor(log2(max(width, height))) (down to 1 x 1); 1 for an empty picture.
    int mipCount() const;

    // Gives the picture a new size and format, all pixels zero. Keeps the mip chain flag.
    // Decoders call this; the version counter is not bumped (call finish()).
    void reset(int width, int height, PixelFormat format);

    // The pixel at (x, y); a picture without alpha reads alpha 255. Out of range is a
    // misuse: an error line, and it reads transparent black.
    Color32 getPixel(int x, int y) const;
    // Writes the pixel at (x, y); the alpha byte is dropped in a format without alpha.
    // Out of range is a misuse: an error line, and the write is ignored.
    void setPixel(int x, int y, Color32 color);

    // Row y (0 = top), width * bytesPerPixel() bytes. Out of range is a misuse: an error
    // line and an empty span.
    std::span<std::uint8_t> row(int y);
    std::span<const std::uint8_t> row(int y) const;
    // All rows, top to bottom.
    std::span<std::uint8_t> pixels() { return pixels_; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }

    // A bilinear sample at normalised position (u, v): in pixel units the position is
    // (u * width, v * height) with pixel i lying exactly at position i (no half-pixel
    // offset), so (0, 0) is pixel (0, 0) itself. The sample blends the up to four pixels
    // around that position by their distances. Positions before the first pixel or past the
    // last one are clamped to the edge. Channels are in 0..1; a picture without alpha
    // samples alpha 1; an empty picture samples transparent black.
    Color sampleBilinear(float u, float v) const;

    // Marks the pixel writes as complete: bumps version(), which tells the renderer to
    // upload the picture again (and rebuild its mip levels when it has a chain).
    void finish() { ++version_; }
    std::uint64_t version() const { return version_; }

private:
    bool contains(int x, int y) const;
    // Whether y is a row; writes the error line when not.
    bool hasRow(int y) const;

    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::rgba32;
    bool mipChain_ = false;
    std::uint64_t version_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
