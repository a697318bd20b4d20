/*
 * Converts between colour text and Color, going through Color32 bytes both ways. Parsing branches
 * on the first character: '#' leads to a length check and then parseHex, anything else to a search
 * of the name table. Writing gives the eight-digit form only, never a name.
 */
#include "engine/image/HtmlColor.h"

#include <array>
#include <cstdint>
#include <utility>

namespace engine {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    Color32 value;
};

// The names and values of the web's basic colour keywords (plus the few extra names that
// colour pickers commonly offer, such as darkblue and lightblue).
constexpr std::array<NamedColor, 23> namedColors{{
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 139, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},  {"black", {0, 0, 0, 255}},           {"orange", {255, 165, 0, 255}},
    {"brown", {165, 42, 42, 255}},   {"maroon", {128, 0, 0, 255}},        {"green", {0, 128, 0, 255}},
    {"olive", {128, 128, 0, 255}},   {"navy", {0, 0, 128, 255}},          {"teal", {0, 128, 128, 255}},
    {"aqua", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
}};

// The caller must pass 3, 4, 6 or 8 digits: more than 8 would overrun `values`, and an odd length
// above 3 would silently lose its last digit.
std::optional<Color> parseHex(std::string_view digits) {
    std::array<int, 8> values{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        values[i] = hexValue(digits[i]);
        if (values[i] < 0) return std::nullopt;
    }
    // Alpha starts at 255, so forms with only three channels come out opaque.
    std::array<std::uint8_t, 4> bytes{0, 0, 0, 255};
    const bool shortForm = digits.size() == 3 || digits.size() == 4;
    const std::size_t channels = shortForm ? digits.size() : digits.size() / 2;
    for (std::size_t c = 0; c < channels; ++c) {
        // Multiplying by 17 doubles a digit: 8 gives 136, which is 0x88, and F gives 255. In the
        // long form "A5" gives 10 * 16 + 5 = 165.
        const int value = shortForm ? values[c] * 17 : values[2 * c] * 16 + values[2 * c + 1];
        bytes[c] = static_cast<std::uint8_t>(value);
    }
    return Color32{bytes[0], bytes[1], bytes[2], bytes[3]}.toColor();
}

}  // namespace

std::optional<Color> parseHtmlColor(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() == '#') {
        const std::string_view digits = text.substr(1);
        switch (digits.size()) {
            case 3:
            case 4:
            case 6:
            case 8:
                return parseHex(digits);
            default:
                return std::nullopt;
        }
    }
    for (const NamedColor& named : namedColors) {
        // The match is exact, so "Red" or "red " finds nothing.
        if (named.name == text) return named.value.toColor();
    }
    return std::nullopt;
}

std::string toHtmlColor(const Color& color) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // Rounding to bytes loses precision: 0.5 becomes 128, written "80", and parses back as 128 /
    // 255, about 0.502.
    const Color32 bytes = color.toColor32();
    std::string text = "#";
    for (std::uint8_t value : {bytes.r, bytes.g, bytes.b, bytes.a}) {
        // High four bits first, the order parseHex reads: 165 is written as "A5".
        text += digits[value >> 4];
        text += digits[value & 0x0F];
    }
    return text;
}

}  // namespace engine
