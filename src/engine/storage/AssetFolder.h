#pragma once
// Where the game's read-only data (course files) lives, so that a built game and an
// installed one both find it without being started from a particular folder.
#include <filesystem>
#include <string>

namespace engine {

// The first that exists of:
//   $MR_ASSETS (an explicit choice: used even when it does not exist, so a wrong value
//              shows up as a missing file rather than silently reading other data);
//   <prefix>/share/marble-race, when the running program is <prefix>/bin/marble-race
//              (an installed game, wherever its prefix);
//   <program folder>/assets (a folder copied next to the program);
//   the source tree's assets folder that the build was made from (a development build).
// Empty when none exists.
std::filesystem::path assetFolder();

// The folder above for a given program location and source folder (tests).
std::filesystem::path assetFolderFor(const std::filesystem::path& program, const std::string& environment,
                                     const std::filesystem::path& sourceAssets);

// The running program's own file, from /proc/self/exe; empty when it cannot be read.
std::filesystem::path programPath();

}  // namespace engine
