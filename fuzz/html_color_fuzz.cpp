// Fuzzes the HTML colour parser: no crash, and whatever parses writes back as
// "#RRGGBBAA" text that parses to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/image/HtmlColor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto color = engine::parseHtmlColor(text);
    if (!color) return 0;
    if (color->r < 0.0f || color->r > 1.0f || color->a < 0.0f || color->a > 1.0f) std::abort();
    const std::string written = engine::toHtmlColor(*color);
    const auto again = engine::parseHtmlColor(written);
    if (written.size() != 9 || !again || again->toColor32() != color->toColor32()) std::abort();
    return 0;
}
