#pragma once
// Text that must be shown as UTF-8 though it came from elsewhere (a row another program
// wrote, a stored name): its bad bytes become U+FFFD, the way the JSON writer's
// replacing mode writes them, so a table and a document of the same rows agree.
#include <string>
#include <string_view>

namespace engine {

// `text` with each ill-formed sequence (a stray or out-of-range byte, a sequence cut
// short, an overlong form, a surrogate, a code point past U+10FFFF) replaced by one
// U+FFFD: the longest start of a sequence that could still have been valid goes as one,
// and the byte that broke it is read again. Valid text comes back unchanged.
std::string validUtf8(std::string_view text);

}  // namespace engine
