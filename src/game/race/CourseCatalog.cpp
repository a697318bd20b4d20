/*
 * Maps course names to files or random seeds, and loads and fingerprints what a name stands for.
 * CourseNames reads the folder anew on each call, and the lookups go through it, so a file added
 * or removed while the game runs counts at the next call. LoadNamedCourse tries the name as a
 * random seed first, then as a listed file, and falls back to the default course's path.
 */
#include "game/race/CourseCatalog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/AssetFolder.h"
#include "engine/storage/Preferences.h"
#include "game/race/CourseFile.h"
#include "game/race/RandomCourse.h"
#include "game/store/PreferenceKeys.h"

namespace game {

std::vector<std::string> CourseNames() {
    std::vector<std::string> names;
    std::error_code ec;
    const std::filesystem::path folder = engine::assetFolder() / "courses";
    // A folder that cannot be opened leaves the list empty, without an exception. An entry whose
    // type cannot be read is just skipped, since increment() sets ec afresh.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() == ".json" && it->is_regular_file(ec)) names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Decides only when exactly one of the two is the default; otherwise plain byte order
        // applies, which keeps the ordering strict.
        if ((a == kDefaultCourseName) != (b == kDefaultCourseName)) return a == kDefaultCourseName;
        return a < b;
    });
    return names;
}

bool IsKnownCourse(const std::string& name) {
    const auto names = CourseNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool NamesACourse(const std::string& name) {
    return RandomCourseSeed(name).has_value() || IsKnownCourse(name);
}

std::optional<std::filesystem::path> CoursePathOf(const std::string& name) {
    if (!IsKnownCourse(name)) return std::nullopt;
    return engine::assetFolder() / "courses" / (name + ".json");
}

std::string SelectedCourseName() {
    const std::string stored = engine::Preferences::get().getString(kSelectedCourseKey, "");
    if (stored.empty()) return kDefaultCourseName;
    // The default name is accepted even when its file is not listed, so a missing file shows up
    // later as a load error.
    if (stored == kDefaultCourseName || NamesACourse(stored)) return stored;
    engine::log::error("The chosen course \"" + engine::log::escapeControls(stored.substr(0, 64)) +
                       "\" is not a course of the game; racing " + kDefaultCourseName);
    return kDefaultCourseName;
}

std::string CourseContentHash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    // Sixteen digits and the closing zero; %016llx pads a small hash with leading zeros.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::optional<std::string> CourseFileHash(const std::filesystem::path& path) {
    // Read as the course itself is: a FIFO or a device never blocks or floods the race.
    std::string bytes;
    std::string why;
    if (!ReadCourseBytes(path, bytes, why)) return std::nullopt;
    return CourseContentHash(bytes);
}

NamedCourse LoadNamedCourse(const std::string& name) {
    NamedCourse out;
    if (const std::optional<std::uint64_t> seed = RandomCourseSeed(name)) {
        RandomCourseLoad random = LoadRandomCourse(*seed);
        if (!random.load.course) engine::log::error(random.load.error);
        out.load = std::move(random.load);
        out.hash = std::move(random.hash);
        return out;
    }
    const std::optional<std::filesystem::path> path = CoursePathOf(name);
    const std::filesystem::path file = path ? *path : DefaultCoursePath();
    out.load = LoadCourseFile(file);
    out.hash = CourseFileHash(file);
    return out;
}

}  // namespace game
