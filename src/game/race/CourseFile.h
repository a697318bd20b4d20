#pragma once
// Course files: a race course as JSON (the format is described in assets/courses/README.md).
// Reading checks everything the race scene relies on; a file that cannot be used gives one
// error line naming the file and the place in it, and no course.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/race/CourseDef.h"

namespace game {

struct CourseLoad {
    std::optional<CourseDef> course;
    std::string error;  // the logged line when there is no course
};

// The most colliders (wall segments, pegs, pads, obstacles) a course file may make, and
// the largest file read: a course beyond them is refused with one line.
inline constexpr std::size_t kMaxCoursePieces = 5000;
inline constexpr std::size_t kMaxCourseFileBytes = 8 * 1024 * 1024;

// The course the race runs: courses/marble-run.json in the game's asset folder.
std::filesystem::path DefaultCoursePath();

// Reads the bytes of a course file without blocking: anything but a regular file (a FIFO,
// a device), and a file over kMaxCourseFileBytes, is refused before it is read. False with
// `why` (the reason for the error line) when it cannot be had.
bool ReadCourseBytes(const std::filesystem::path& path, std::string& bytes, std::string& why);

// Reads and checks a course file; logs the error line on failure.
CourseLoad LoadCourseFile(const std::filesystem::path& path);

// The same for a text already read; `fileName` names it in the error line. Logs nothing.
CourseLoad ParseCourse(std::string_view text, const std::string& fileName);

}  // namespace game
