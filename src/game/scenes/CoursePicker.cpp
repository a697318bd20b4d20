#include "game/scenes/CoursePicker.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/history/RaceHistory.h"
#include "game/race/CourseCatalog.h"
#include "game/race/CourseFile.h"
#include "game/race/CourseThumbnail.h"
#include "game/store/PreferenceKeys.h"

namespace game {
namespace {

// The thumbnail's pixels: the course strip as the button shows it.
constexpr int kThumbWidth = 880;
constexpr int kThumbHeight = 48;
// A course file is a few tens of kilobytes; one far larger is no course to draw.
constexpr std::uintmax_t kMostCourseBytes = 4u << 20;

// A regular file's text; empty when it cannot be read or is too large to be a course.
std::string readText(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) ||
        std::filesystem::file_size(path, ec) > kMostCourseBytes || ec)
        return {};
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<CourseTimes> MedianWinnerTime(const std::vector<RaceEntry>& races, const std::string& course) {
    std::vector<double> times;
    for (const RaceEntry& race : races) {
        if (race.replay || race.course != course) continue;
        for (const RaceRunner& runner : race.runners)
            if (runner.place == 1 && runner.time) times.push_back(*runner.time);
    }
    if (times.empty()) return std::nullopt;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) * 0.5;
    return CourseTimes{median, static_cast<int>(n)};
}

std::string CoursePickerCaption(const std::string& displayName, const std::optional<CourseTimes>& times) {
    if (!times) return displayName + " \u00b7 not raced yet";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f s over %d race%s", times->median, times->races,
                  times->races == 1 ? "" : "s");
    return displayName + " \u00b7 median " + text;
}

void CoursePicker::onStart() {
    courses_ = CourseNames();
    // The stored choice as the race will take it; the race says it when it is no course.
    const std::string stored = engine::Preferences::get().getString(kSelectedCourseKey, "");
    course_ = IsKnownCourse(stored) ? stored : kDefaultCourseName;
    if (std::find(courses_.begin(), courses_.end(), course_) == courses_.end())
        courses_.insert(courses_.begin(), course_);
    show();
}

void CoursePicker::OnCourseButtonClicked() {
    if (courses_.empty()) return;
    auto it = std::find(courses_.begin(), courses_.end(), course_);
    const std::size_t next =
        it == courses_.end() ? 0 : (static_cast<std::size_t>(it - courses_.begin()) + 1) % courses_.size();
    course_ = courses_[next];
    engine::Preferences::get().setString(kSelectedCourseKey, course_);
    show();
}

void CoursePicker::show() {
    auto found = looks_.find(course_);
    if (found == looks_.end()) {
        Look look;
        look.name = course_;
        if (std::optional<std::filesystem::path> path = CoursePathOf(course_)) {
            // Quietly: a file that cannot be raced is reported by the race that tries it.
            CourseLoad load = ParseCourse(readText(*path), path->string());
            if (load.course) {
                if (!load.course->name.empty()) look.name = load.course->name;
                look.thumbnail = DrawCourseThumbnail(*load.course, kThumbWidth, kThumbHeight);
            }
        }
        found = looks_.emplace(course_, std::move(look)).first;
    }
    std::optional<CourseTimes> times;
    if (HistoryStore* history = RaceHistory::get()) times = MedianWinnerTime(history->races(), course_);
    if (caption) caption->text = CoursePickerCaption(found->second.name, times);
    if (thumbnail) {
        thumbnail->sprite = found->second.thumbnail;
        thumbnail->gameObject().setActive(found->second.thumbnail != nullptr);
    }
}

}  // namespace game
