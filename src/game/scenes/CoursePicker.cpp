#include "game/scenes/CoursePicker.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/history/RaceHistory.h"
#include "game/race/CourseCatalog.h"
#include "game/race/CourseFile.h"
#include "game/race/CourseThumbnail.h"
#include "game/race/RandomCourse.h"
#include "game/store/PreferenceKeys.h"

namespace game {
namespace {

// The thumbnail's pixels: the course strip as the button shows it.
constexpr int kThumbWidth = 880;
constexpr int kThumbHeight = 48;
// A course file is a few tens of kilobytes; one far larger is no course to draw.
constexpr std::uintmax_t kMostCourseBytes = 4u << 20;
constexpr const char* kRandomCourseTitle = "Random course";

// The picker's entry for the random course, shown while its course is not yet proven.
const std::string& randomEntry() {
    static const std::string entry(kRandomCoursePrefix);
    return entry;
}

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
    course_ = IsKnownCourse(stored) || RandomCourseSeed(stored) ? stored : kDefaultCourseName;
    if (!showsRandom() && std::find(courses_.begin(), courses_.end(), course_) == courses_.end())
        courses_.insert(courses_.begin(), course_);
    // A stored random course was proven before it was stored.
    if (provingRunner || showsRandom()) courses_.push_back(randomEntry());
    show();
}

void CoursePicker::onFrame() {
    if (!prover_ || course_ != randomEntry() || failed_) return;
    const std::optional<RandomCourseProver::Outcome> outcome = prover_->outcome();
    if (!outcome) return;
    if (outcome->seed) {
        course_ = RandomCourseName(*outcome->seed);
        engine::Preferences::get().setString(kSelectedCourseKey, course_);
        allowStart(true);
    } else {
        failed_ = true;
    }
    show();
}

void CoursePicker::onDestroy() {
    // Stops the races under way and waits for the one each worker is in.
    prover_.reset();
}

bool CoursePicker::showsRandom() const {
    return course_.rfind(kRandomCoursePrefix, 0) == 0;
}

void CoursePicker::allowStart(bool allowed) {
    if (startButton) startButton->interactable = allowed;
}

void CoursePicker::startProving() {
    course_ = randomEntry();
    failed_ = false;
    allowStart(false);
    if (!provingRunner) {
        failed_ = true;
        return;
    }
    if (!prover_) prover_ = std::make_unique<RandomCourseProver>(provingRunner, provingWorkers);
    // A fresh course each time the picker comes to it.
    prover_->start(static_cast<std::uint64_t>(engine::random::range(1, 1000000000)));
}

void CoursePicker::OnCourseButtonClicked() {
    if (courses_.empty()) return;
    const std::string& current = showsRandom() ? randomEntry() : course_;
    auto it = std::find(courses_.begin(), courses_.end(), current);
    const std::size_t next =
        it == courses_.end() ? 0 : (static_cast<std::size_t>(it - courses_.begin()) + 1) % courses_.size();
    if (courses_[next] == randomEntry()) {
        startProving();
    } else {
        if (prover_) prover_->cancel();
        failed_ = false;
        allowStart(true);
        course_ = courses_[next];
        engine::Preferences::get().setString(kSelectedCourseKey, course_);
    }
    show();
}

void CoursePicker::show() {
    if (course_ == randomEntry()) {
        if (caption)
            caption->text = std::string(kRandomCourseTitle) +
                            (failed_ ? " \u00b7 could not make one" : " \u00b7 proving a course\u2026");
        if (thumbnail) {
            thumbnail->sprite = nullptr;
            thumbnail->gameObject().setActive(false);
        }
        return;
    }
    auto found = looks_.find(course_);
    if (found == looks_.end()) {
        Look look;
        look.name = course_;
        if (const std::optional<std::uint64_t> seed = RandomCourseSeed(course_)) {
            look.name = kRandomCourseTitle;
            const RandomCourseLoad random = LoadRandomCourse(*seed);
            if (random.load.course)
                look.thumbnail = DrawCourseThumbnail(*random.load.course, kThumbWidth, kThumbHeight);
        } else if (std::optional<std::filesystem::path> path = CoursePathOf(course_)) {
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
    if (HistoryStore* history = RaceHistory::get()) times = history->medianWinnerTime(course_);
    if (caption) caption->text = CoursePickerCaption(found->second.name, times);
    if (thumbnail) {
        thumbnail->sprite = found->second.thumbnail;
        thumbnail->gameObject().setActive(found->second.thumbnail != nullptr);
    }
}

}  // namespace game
