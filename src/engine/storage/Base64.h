#pragma once
// Base64 (RFC 4648, section 4: the standard alphabet with '+' and '/', padded with '=').
// Marble pictures travel as this text inside the stored marble documents.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The padded Base64 text of `bytes`, on one line (no line breaks). Empty input gives "".
std::string base64Encode(std::span<const std::uint8_t> bytes);

// The bytes of a padded Base64 text, or nullopt when the text is not one:
// - a character outside the alphabet (blanks and line breaks included);
// - a length that is not a multiple of 4;
// - '=' anywhere but in the last one or two places of the text;
// - unused low bits of the last character that are not zero (no other encoder writes
//   them, so such a text is damaged rather than merely written differently).
// "" decodes to no bytes.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace engine
