#pragma once
// A course as a course file's text (the format of assets/courses/README.md): what
// ParseCourse reads back to the same course (its colours to the byte, as a course file
// gives them). Every number is written in its shortest form that reads back to the same
// float, so the text of a course is the same on every machine and its fingerprint tells
// versions of it apart.
#include <string>

#include "game/race/CourseDef.h"

namespace game {

std::string WriteCourse(const CourseDef& course);

}  // namespace game
