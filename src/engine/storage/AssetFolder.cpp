/*
 * Probes a fixed order of candidate folders and returns the first that is a directory.
 * assetFolder() collects the environment value, the program's path and the compiled-in source
 * path, and assetFolderFor() decides from those arguments and the file system.
 */
#include "engine/storage/AssetFolder.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {
bool isFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}
}  // namespace

fs::path programPath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

fs::path assetFolderFor(const fs::path& program, const std::string& environment,
                        const fs::path& sourceAssets) {
    // Set but empty counts as unset.
    if (!environment.empty()) return environment;
    if (!program.empty()) {
        // For /opt/g/bin/marble-race, bin is /opt/g/bin and installed is /opt/g/share/marble-race.
        const fs::path bin = program.parent_path();
        const fs::path installed = bin.parent_path() / "share" / "marble-race";
        if (isFolder(installed)) return installed;
        if (isFolder(bin / "assets")) return bin / "assets";
    }
    if (isFolder(sourceAssets)) return sourceAssets;
    return {};
}

fs::path assetFolder() {
    const char* env = std::getenv("MR_ASSETS");
#ifdef MR_SOURCE_ASSETS
    const fs::path source = MR_SOURCE_ASSETS;
#else
    const fs::path source;
#endif
    return assetFolderFor(programPath(), env ? env : "", source);
}

}  // namespace engine
