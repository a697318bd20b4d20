#pragma once
// Course files: a race course as JSON (the format is described in assets/courses/README.md).
// Reading checks everything the race scene relies on; a file that cannot be used gives one
// error line naming the file and the place in it, and no course.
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

// The course the race runs: courses/marble-run.json in the game's asset folder.
std::filesystem::path DefaultCoursePath();

// Reads and checks a course file; logs the error line on failure.
CourseLoad LoadCourseFile(const std::filesystem::path& path);

// The same for a text already read; `fileName` names it in the error line. Logs nothing.
CourseLoad ParseCourse(std::string_view text, const std::string& fileName);

}  // namespace game
