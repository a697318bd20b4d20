#pragma once
// A fingerprint of one frame's drawing: every draw call of a frame mixes what it would
// draw (textures, rectangles, colours, texts, vertices) into it. Two frames with the same
// fingerprint put the same pixels on screen, so the second need not be drawn at all.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace engine {

class FrameHash {
public:
    void reset() { value_ = kOffset; }
    std::uint64_t value() const { return value_; }

    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= kPrime;
        }
    }
    // Plain values (numbers, pointers, trivially copyable structs without padding).
    template <class... T>
    void mix(const T&... values) {
        (mixOne(values), ...);
    }

private:
    template <class T>
    void mixOne(const T& v) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            const std::string_view s = v;
            mixOne(s.size());
            bytes(s.data(), s.size());
        } else {
            static_assert(std::is_trivially_copyable_v<T>, "FrameHash mixes plain values only");
            bytes(&v, sizeof v);
        }
    }

    // 64-bit FNV-1a.
    static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::uint64_t value_ = kOffset;
};

}  // namespace engine
