#pragma once
// Colours in the two forms the runtime uses: `Color`, four floats from 0 to 1, for tints,
// blending and sampling; `Color32`, four bytes, for stored pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Color32;

// A colour with straight (not premultiplied) alpha, each channel from 0 to 1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    // The nearest byte colour; channels outside 0..1 are clamped first.
    Color32 toColor32() const;

    friend bool operator==(const Color&, const Color&) = default;
};

// A pixel: red, green, blue and alpha bytes (255 = opaque).
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    // Each byte divided by 255.
    Color toColor() const;

    friend bool operator==(const Color32&, const Color32&) = default;
};

// A channel from 0..1 to the nearest byte (clamped).
inline std::uint8_t channelToByte(float value) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

// The colour as one number, 0xRRGGBBAA: a key for what is made in that colour.
inline std::uint32_t packRgba(Color32 c) {
    return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
           static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

inline float byteToChannel(std::uint8_t value) {
    return static_cast<float>(value) / 255.0f;
}

inline Color32 Color::toColor32() const {
    return Color32{channelToByte(r), channelToByte(g), channelToByte(b), channelToByte(a)};
}

inline Color Color32::toColor() const {
    return Color{byteToChannel(r), byteToChannel(g), byteToChannel(b), byteToChannel(a)};
}

}  // namespace engine
