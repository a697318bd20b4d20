#pragma once
// Courses made from a seed: the same seed gives the same course on every machine. A
// course is laid out from the top down out of sections of the kinds the hand-made courses
// are built of (peg fields, fans, zigzag ramps, a boost ramp, split lanes onto pads,
// chambers with a spinner, a slider, a shuttling block or a spawner's slot) in one of a
// few themes, between the opening under the cage and the last funnel onto the finish.
//
// A random course is known by the name "random:SEED" (SEED in decimal, 0 to 2^64 - 1).
// It has no file: its text is the course file the generated course writes, so that it is
// read, checked and fingerprinted exactly as a course file is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/race/CourseDef.h"
#include "game/race/CourseFile.h"

namespace game {

inline constexpr std::string_view kRandomCoursePrefix = "random:";

// "random:SEED".
std::string RandomCourseName(std::uint64_t seed);

// The seed of a random course's name; none for any other text (a course file's name, a
// seed out of range, a sign, blanks or leading zeros: one seed has one name).
std::optional<std::uint64_t> RandomCourseSeed(std::string_view name);

// The course of `seed`, within the bounds and piece limits of a course file.
CourseDef GenerateCourse(std::uint64_t seed);

// The course of `seed` as a course file's text.
std::string RandomCourseText(std::uint64_t seed);

// The course of `seed` read back from its text, as the race reads a course file, and the
// text's fingerprint (CourseContentHash): a change of the generator changes it.
struct RandomCourseLoad {
    CourseLoad load;
    std::string hash;
};
RandomCourseLoad LoadRandomCourse(std::uint64_t seed);

}  // namespace game
