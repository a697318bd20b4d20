// Fuzzes the reader of the pictures-folder setting (a user-dirs.dirs text): no crash, and
// what it finds is either nothing or an absolute path, with or without a home folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/PictureFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path home = "/home/player";
    const std::filesystem::path found = engine::parsePicturesDir(text, home);
    if (!found.empty() && !found.is_absolute()) std::abort();
    // Without a home folder a "$HOME/..." entry gives nothing, never a relative path.
    const std::filesystem::path homeless = engine::parsePicturesDir(text, {});
    if (!homeless.empty() && !homeless.is_absolute()) std::abort();
    return 0;
}
