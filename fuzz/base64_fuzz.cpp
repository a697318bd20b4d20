// Fuzzes Base64: no crash; every text the strict decoder accepts is the one text that
// encodes its bytes, and every byte string survives an encode and a decode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/storage/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto bytes = engine::base64Decode(text)) {
        if (engine::base64Encode(*bytes) != text) std::abort();
        if (bytes->size() != text.size() / 4 * 3 - (text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0))
            std::abort();
    }
    const std::string encoded = engine::base64Encode(std::span<const std::uint8_t>(data, size));
    const auto decoded = engine::base64Decode(encoded);
    if (!decoded || decoded->size() != size || !std::equal(decoded->begin(), decoded->end(), data))
        std::abort();
    return 0;
}
