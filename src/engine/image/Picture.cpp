/*
 * Keeps a picture as one block of rows without padding, where a pixel starts at y * rowBytes() + x
 * * bytesPerPixel(). reset sets the size and format together with the buffer, and the accessors
 * rely on those agreeing. Positions outside the picture are logged and give an empty or
 * transparent result, while bilinear sampling clamps instead.
 */
#include "engine/image/Picture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

Picture::Picture(int width, int height, PixelFormat format, bool mipChain) : mipChain_(mipChain) {
    reset(width, height, format);
}

void Picture::reset(int width, int height, PixelFormat format) {
    format_ = format;
    // One bad side empties both, so the size and the buffer agree; the format is still taken.
    if (width <= 0 || height <= 0) {
        width_ = 0;
        height_ = 0;
        pixels_.clear();
        pixels_.shrink_to_fit();
        return;
    }
    width_ = width;
    height_ = height;
    // Clears old contents even when the size is unchanged, and invalidates spans handed out
    // earlier by row().
    pixels_.assign(rowBytes() * static_cast<std::size_t>(height), 0);
}

int Picture::mipCount() const {
    if (!mipChain_ || empty()) return 1;
    int levels = 1;
    // Halves the larger side, rounding down, until it is 1: 300x200 gives 300, 150, 75, 37, 18, 9,
    // 4, 2, 1, so 9 levels.
    for (int side = std::max(width_, height_); side > 1; side /= 2) ++levels;
    return levels;
}

bool Picture::contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
}

bool Picture::hasRow(int y) const {
    if (y >= 0 && y < height_) return true;
    log::error("row: index outside the picture; rows run from 0 to height() - 1");
    return false;
}

Color32 Picture::getPixel(int x, int y) const {
    if (!contains(x, y)) {
        log::error("getPixel: position outside the picture; check width() and height() first");
        return Color32{0, 0, 0, 0};
    }
    const std::uint8_t* p = pixels_.data() + static_cast<std::size_t>(y) * rowBytes() +
                            static_cast<std::size_t>(x) * bytesPerPixel();
    // Without alpha there is no fourth byte: p[3] would be the next pixel's red, or past the end
    // at the last pixel.
    return Color32{p[0], p[1], p[2], hasAlpha() ? p[3] : std::uint8_t{255}};
}

void Picture::setPixel(int x, int y, Color32 color) {
    if (!contains(x, y)) {
        log::error("setPixel: position outside the picture; check width() and height() first");
        return;
    }
    std::uint8_t* p = pixels_.data() + static_cast<std::size_t>(y) * rowBytes() +
                      static_cast<std::size_t>(x) * bytesPerPixel();
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    if (hasAlpha()) p[3] = color.a;
}

std::span<std::uint8_t> Picture::row(int y) {
    if (!hasRow(y)) return {};
    return std::span<std::uint8_t>(pixels_.data() + static_cast<std::size_t>(y) * rowBytes(), rowBytes());
}

std::span<const std::uint8_t> Picture::row(int y) const {
    if (!hasRow(y)) return {};
    return std::span<const std::uint8_t>(pixels_.data() + static_cast<std::size_t>(y) * rowBytes(),
                                         rowBytes());
}

namespace {

// Position in pixel units along one axis, clamped to [0, count - 1], split into the lower
// pixel index, the upper one and the weight of the upper one.
struct AxisSample {
    int low;
    int high;
    float weight;
};

// Example: 0.3 over 4 pixels gives position 1.2, so low 1, high 2, weight 0.2. With 0.9, position
// 3.6 is clamped to 3 and both indices are 3 with weight 0.
AxisSample axisSample(float normalised, int count) {
    float position = normalised * static_cast<float>(count);
    const float last = static_cast<float>(count - 1);
    // NaN compares false both ways and lands on the first pixel.
    if (!(position > 0.0f)) position = 0.0f;
    if (position > last) position = last;
    const int low = static_cast<int>(position);
    const int high = std::min(low + 1, count - 1);
    return AxisSample{low, high, position - static_cast<float>(low)};
}

}  // namespace

Color Picture::sampleBilinear(float u, float v) const {
    // A count of 0 would clamp the position to -1 and lead to reads through an empty row.
    if (empty()) return Color{0.0f, 0.0f, 0.0f, 0.0f};
    const AxisSample sx = axisSample(u, width_);
    const AxisSample sy = axisSample(v, height_);
    const int bpp = bytesPerPixel();
    const std::uint8_t* top = row(sy.low).data();
    const std::uint8_t* bottom = row(sy.high).data();
    const std::size_t left = static_cast<std::size_t>(sx.low) * bpp;
    const std::size_t right = static_cast<std::size_t>(sx.high) * bpp;

    // Alpha starts at 1 and stays so for three-byte pixels, whose loop ends before it.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int c = 0; c < bpp; ++c) {
        // Blends along x in both rows, then between the rows: 100 and 200 at weight 0.2 give 120.
        const float upper = top[left + c] + (top[right + c] - top[left + c]) * sx.weight;
        const float lower = bottom[left + c] + (bottom[right + c] - bottom[left + c]) * sx.weight;
        channels[c] = (upper + (lower - upper) * sy.weight) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace engine
