#pragma once
// The courses the game can race: every `*.json` file of the asset folder's `courses`
// folder, known by its file name without the extension ("marble-run"). A course is named
// only from this list, so a name from a stored race or the command line never becomes a
// path of its own.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/race/CourseFile.h"
#include "game/store/RaceSetup.h"  // kDefaultCourseName

namespace game {

// The course names, the default course first and the others in byte order.
std::vector<std::string> CourseNames();

// True when `name` is one of CourseNames().
bool IsKnownCourse(const std::string& name);

// True when `name` names a course a race can run on: a course file's, or a random
// course's ("random:SEED", see RandomCourse.h).
bool NamesACourse(const std::string& name);

// The file of a known course; none for a name that is not in the list.
std::optional<std::filesystem::path> CoursePathOf(const std::string& name);

// The stored choice (SelectedCourse) when it names a course (NamesACourse); otherwise
// marble-run, with one log line when a name is stored that is no course. Needs the
// preferences store.
std::string SelectedCourseName();

// A fingerprint of a course file's bytes (64-bit FNV-1a as 16 lower-case hex digits):
// the history keeps it with each race, so a replay can tell that the file has changed
// since. It tells versions of one file apart; it is no protection against a forger.
std::string CourseContentHash(std::string_view bytes);

// The fingerprint of the file at `path`; none when it cannot be read.
std::optional<std::string> CourseFileHash(const std::filesystem::path& path);

// A course read by its name, as the race reads it: a course file's (the default course's
// file for a name that is no course), or the text a random course's seed makes. Logs the
// error line when it cannot be raced. `hash` is the fingerprint of the text read; none
// when the file cannot be read.
struct NamedCourse {
    CourseLoad load;
    std::optional<std::string> hash;
};
NamedCourse LoadNamedCourse(const std::string& name);

}  // namespace game
