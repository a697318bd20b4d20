#pragma once
// The play screen's course picker: one button (courseButton) that shows the chosen course
// (a thumbnail of the whole course, its name, and the median winner time of the player's
// own races on it) and moves on to the next course of the game with each press. The
// choice is stored at once under SelectedCourse, which the next race reads.
//
// After the course files comes "Random course": each time the picker reaches it, a fresh
// seed's course is proven on worker threads (RandomCourseProver) while the frames go on.
// Until a course has passed, the caption says so, there is no thumbnail and the start
// button (`startButton`) takes no press; the proven course is then stored as
// "random:SEED" and drawn. When no course passes, the caption says it could not make one.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/history/RaceEntry.h"
#include "game/history/WinnerTimes.h"
#include "game/scenes/RandomCourseProver.h"

namespace engine {
class Button;
class Image;
class Sprite;
class TextLabel;
}  // namespace engine

namespace game {

// The picker's caption: "Canyon · median 57.9 s over 12 races" or "Canyon · not raced yet".
std::string CoursePickerCaption(const std::string& displayName, const std::optional<CourseTimes>& times);

class CoursePicker : public engine::Component {
public:
    // Scene set-up.
    engine::TextLabel* caption = nullptr;
    engine::Image* thumbnail = nullptr;
    engine::Button* startButton = nullptr;  // takes no press while no random course is ready
    // Runs the proving races; safe on worker threads beside the game. None: the picker
    // offers no random course.
    RaceSimulator provingRunner;
    int provingWorkers = 1;

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;
    // The button's press: the next course, stored.
    void OnCourseButtonClicked();

    // The course shown: a course file's name, or "random:SEED" once proven (while
    // proving, or when none passed, kRandomCoursePrefix alone).
    const std::string& course() const { return course_; }

private:
    void show();
    void startProving();
    bool showsRandom() const;
    void allowStart(bool allowed);

    std::vector<std::string> courses_;
    std::string course_;
    // Each course's thumbnail and name, read when the course is first shown.
    struct Look {
        std::shared_ptr<engine::Sprite> thumbnail;
        std::string name;
    };
    std::map<std::string, Look> looks_;
    std::unique_ptr<RandomCourseProver> prover_;
    bool failed_ = false;  // the last proving found no course
};

}  // namespace game
