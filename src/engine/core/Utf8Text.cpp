#include "engine/core/Utf8Text.h"

namespace engine {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// How long the sequence that `lead` begins is, and the range its second byte must fall
// in (narrower than 80..BF where a wider one would be overlong, a surrogate or past
// U+10FFFF); 0 for a byte that begins none.
struct Lead {
    int length;
    unsigned char low, high;
};

Lead leadOf(unsigned char c) {
    if (c < 0x80) return {1, 0, 0};
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Lead lead = leadOf(static_cast<unsigned char>(text[i]));
        if (lead.length == 1) {
            out += text[i++];
            continue;
        }
        if (lead.length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // The bytes after the lead that still fit; a sequence cut short ends at the first
        // that does not, which is read again as the start of what follows.
        std::size_t fit = 1;
        while (fit < static_cast<std::size_t>(lead.length) && i + fit < text.size()) {
            const auto c = static_cast<unsigned char>(text[i + fit]);
            const bool fits = fit == 1 ? c >= lead.low && c <= lead.high : c >= 0x80 && c <= 0xBF;
            if (!fits) break;
            ++fit;
        }
        if (fit == static_cast<std::size_t>(lead.length))
            out.append(text.substr(i, fit));
        else
            out += kReplacement;
        i += fit;
    }
    return out;
}

}  // namespace engine
