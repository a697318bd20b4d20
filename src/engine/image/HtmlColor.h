#pragma once
// HTML colour strings, the form in which colours are stored in records and scene dumps.
#include <optional>
#include <string>
#include <string_view>

#include "engine/image/Color.h"

namespace engine {

// Parses an HTML colour string. Accepted forms:
// - "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA": hexadecimal digits of either case; a one-digit
//   channel d stands for dd (so "#F80" is "#FF8800"); alpha is 1 when not given;
// - the basic colour names, lower case: red, cyan, blue, darkblue, lightblue, purple, yellow,
//   lime, fuchsia, white, silver, grey, gray, black, orange, brown, maroon, green, olive, navy,
//   teal, aqua, magenta (all opaque).
// Anything else gives nullopt: the empty string, a missing '#', another length, a character
// that is not a hexadecimal digit, blanks around the text, an unknown name.
// Each channel of a parsed colour is its byte value divided by 255.
std::optional<Color> parseHtmlColor(std::string_view text);

// "#RRGGBBAA" in upper-case hexadecimal, each channel rounded to the nearest byte (clamped
// to 0..1). parseHtmlColor reads it back to the same bytes.
std::string toHtmlColor(const Color& color);

}  // namespace engine
