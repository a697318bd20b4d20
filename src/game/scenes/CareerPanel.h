#pragma once
// The selected marble's career beside the collection screen's big preview: races,
// wins, podiums (top three) and best time on the left, and on the right a chart of its
// places in its last 20 races, one bar each, oldest on the left (a win is the tallest,
// gold bar; a podium place is blue; a race it did not finish is a short red stub).
// Follows the collection's selection every frame; the history is read again only when
// the selection changes. The course button under the chart narrows the figures to the
// races of one course: it cycles from all courses through each course, today's first and
// then any others the history knows.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/history/Career.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace game {

class MarbleManager;
struct LobbyRefs;

class CareerPanel : public engine::Component {
public:
    static constexpr float chartHeight = 250.0f;
    static constexpr float barWidth = 11.0f;
    static constexpr float barStep = 13.0f;

    // Scene set-up.
    MarbleManager* manager = nullptr;
    engine::TextLabel* racesText = nullptr;
    engine::TextLabel* winsText = nullptr;
    engine::TextLabel* podiumsText = nullptr;
    engine::TextLabel* bestTimeText = nullptr;
    engine::GameObject* chart = nullptr;  // holds the bars "bar1" .. "bar20"
    std::array<engine::Image*, Career::recentLimit> bars{};
    engine::TextLabel* courseText = nullptr;  // the course button's caption

    void onFrame() override;

    // The next course of the cycle (after the last, all courses again).
    void OnCourseButtonClicked();
    // The course the figures count; none: every course.
    const std::optional<std::string>& course() const { return course_; }
    // The cycle of the course button: every course of `today` in order, then those of
    // `raced` that are not among them.
    static std::vector<std::string> CourseCycle(const std::vector<std::string>& today,
                                                const std::vector<std::string>& raced);

    // Shows `career` now.
    void Show(const Career& career);
    // The bar's height as a share of the chart for a place (none: not finished).
    static float BarShare(std::optional<int> place);

private:
    const void* shownRecord_ = nullptr;
    std::string shownName_;
    bool shownOnce_ = false;
    std::optional<std::string> course_;
};

// Builds the panel on the collection's view screen and moves careers along with renames.
void BuildCareerPanel(engine::Scene& scene, engine::GameObject& viewScreen, MarbleManager& manager);

}  // namespace game
