/*
 * Shows the career of the marble selected in the collection: four figures, a bar chart of its
 * latest places and a button that narrows the count to one course. BuildCareerPanel makes the
 * objects and hands them to the CareerPanel component. Each frame the component compares the
 * selection with what it last showed and asks the race history for new figures only when they
 * differ. A press on the course button changes the filter and clears shownOnce_, which forces a
 * new count on the next frame.
 */
#include "game/scenes/CareerPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/collection/MarbleManager.h"
#include "game/history/HistoryCommands.h"
#include "game/history/RaceHistory.h"
#include "game/race/CourseCatalog.h"
#include "game/scenes/UiKit.h"

namespace game {
namespace {

constexpr float kTop = 200.0f;        // level with the big preview
constexpr float kSideWidth = 260.0f;  // beside the 400-wide preview
constexpr float kSideInset = 60.0f;   // the screen's margin
constexpr float kFigureHeight = 100.0f;

// Each row takes 100 units: a value 58 high with a caption of 36 right below it. Row 2 starts at
// 200 + 2 * 100 = 400, so its caption sits at 458.
engine::TextLabel& figure(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                          const std::string& caption, int row) {
    const float top = kTop + kFigureHeight * static_cast<float>(row);
    engine::GameObject& value = MakeLabel(scene, &parent, name, "0", theme::fontHeading * 0.75f, theme::text);
    engine::rectOf(value)->place({0.0f, 0.0f}, {kSideWidth, 58}, {kSideInset, top}, {0.0f, 0.0f});
    auto* text = value.getComponent<engine::TextLabel>();
    text->bold = true;
    text->wrap = false;
    engine::GameObject& label =
        MakeLabel(scene, &parent, name + "Caption", caption, theme::fontSmall, theme::textDim);
    engine::rectOf(label)->place({0.0f, 0.0f}, {kSideWidth, 36}, {kSideInset, top + 58}, {0.0f, 0.0f});
    label.getComponent<engine::TextLabel>()->wrap = false;
    return *text;
}

}  // namespace

float CareerPanel::BarShare(std::optional<int> place) {
    if (!place) return 0.06f;
    // First place fills the chart; each place lower takes a fourteenth off, the most
    // marbles a race can have, so that every place stays tall enough to see.
    return std::max(0.12f, 1.0f - static_cast<float>(*place - 1) / 14.0f);
}

void CareerPanel::Show(const Career& career) {
    if (racesText) racesText->text = std::to_string(career.races);
    if (winsText) winsText->text = std::to_string(career.wins);
    if (podiumsText) podiumsText->text = std::to_string(career.podiums);
    if (bestTimeText) bestTimeText->text = career.bestTime ? FormatRaceTime(*career.bestTime) + " s" : "-";
    // The latest race at the right end.
    const std::size_t first = Career::recentLimit - career.recentPlaces.size();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        engine::Image* bar = bars[i];
        if (!bar) continue;
        const bool raced = i >= first;
        bar->gameObject().setActive(raced);
        if (!raced) continue;
        const std::optional<int> place = career.recentPlaces[i - first];
        const float height = chartHeight * BarShare(place);
        // The centre is raised by half the height, so bars of different heights all stand on the
        // bottom edge of the chart.
        if (auto* rect = engine::rectOf(bar->gameObject()))
            rect->place({0.0f, 1.0f}, {barWidth, height},
                        {barStep * static_cast<float>(i) + barWidth / 2.0f, -height / 2.0f});
        // The missing place is tested first, since the later tests read the value.
        bar->tint = !place        ? theme::danger
                    : *place == 1 ? theme::accent
                    : *place <= 3 ? theme::secondary
                                  : theme::textDim;
    }
}

// Today's courses keep their order and come first; raced courses that are not among them follow,
// each once. Today A, B with raced B, C gives A, B, C.
std::vector<std::string> CareerPanel::CourseCycle(const std::vector<std::string>& today,
                                                  const std::vector<std::string>& raced) {
    std::vector<std::string> cycle = today;
    for (const std::string& name : raced)
        if (std::find(cycle.begin(), cycle.end(), name) == cycle.end()) cycle.push_back(name);
    return cycle;
}

// Steps through all courses, then each course of the cycle, then all courses again; an empty
// course_ stands for all. With A and B the presses give A, B, all. The cycle is built anew at each
// press, and a chosen course that is no longer in it also leads back to all.
void CareerPanel::OnCourseButtonClicked() {
    HistoryStore* history = RaceHistory::get();
    const auto cycle =
        CourseCycle(CourseNames(), history ? history->coursesRaced() : std::vector<std::string>{});
    auto at = course_ ? std::find(cycle.begin(), cycle.end(), *course_) : cycle.end();
    // Tested before the position, because without a chosen course the position is the end as well,
    // and the next branch would keep the filter at all courses for good.
    if (!course_)
        course_ = cycle.empty() ? std::nullopt : std::optional<std::string>(cycle.front());
    else if (at == cycle.end() || at + 1 == cycle.end())
        course_.reset();
    else
        course_ = *(at + 1);
    if (courseText) courseText->text = course_ ? *course_ : "All courses";
    shownOnce_ = false;  // counted again at the next frame
}

void CareerPanel::onFrame() {
    if (!manager) return;
    const MarbleRef& selected = manager->rules().selectedMarble;
    const std::string name = selected ? selected->name : std::string();
    // Both the record and its name are compared: the name catches a rename of the same record, the
    // pointer a switch to another record of the same name.
    if (shownOnce_ && selected.get() == shownRecord_ && name == shownName_) return;
    shownOnce_ = true;
    shownRecord_ = selected.get();
    shownName_ = name;
    HistoryStore* history = RaceHistory::get();
    if (!selected || !history) {
        Show(Career{});
        return;
    }
    Show(history->career(name, course_));
}

void BuildCareerPanel(engine::Scene& scene, engine::GameObject& viewScreen, MarbleManager& manager) {
    engine::GameObject& panel = scene.createObject("careerPanel", &viewScreen);
    panel.addComponent<engine::RectTransform>().stretch();
    auto& career = panel.addComponent<CareerPanel>();
    career.manager = &manager;
    career.racesText = &figure(scene, panel, "careerRaces", "races", 0);
    career.winsText = &figure(scene, panel, "careerWins", "wins", 1);
    career.podiumsText = &figure(scene, panel, "careerPodiums", "podiums", 2);
    career.bestTimeText = &figure(scene, panel, "careerBestTime", "best time", 3);

    // The chart: a rounded card right of the preview, its caption under the bars.
    const float chartWidth = CareerPanel::barStep * static_cast<float>(Career::recentLimit);
    engine::GameObject& card = scene.createObject("careerChart", &panel);
    card.addComponent<engine::RectTransform>().place({1.0f, 0.0f}, {kSideWidth, 330}, {-kSideInset, kTop},
                                                     {1.0f, 0.0f});
    auto& back = card.addComponent<engine::Image>();
    back.shape = engine::Image::Shape::rounded;
    back.cornerRadius = theme::radiusSmall;
    back.tint = theme::panel;
    back.raycastTarget = false;
    engine::GameObject& bars = scene.createObject("careerBars", &card);
    bars.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {chartWidth, CareerPanel::chartHeight},
                                                     {0.0f, 20.0f}, {0.5f, 0.0f});
    career.chart = &bars;
    // The bars are made hidden and without a position; Show gives each its place, height and
    // colour once there is a race for it.
    for (std::size_t i = 0; i < Career::recentLimit; ++i) {
        engine::GameObject& bar = scene.createObject("bar" + std::to_string(i + 1), &bars);
        bar.addComponent<engine::RectTransform>();
        auto& image = bar.addComponent<engine::Image>();
        image.shape = engine::Image::Shape::rounded;
        image.cornerRadius = 4.0f;
        image.raycastTarget = false;
        bar.setActive(false);
        career.bars[i] = &image;
    }
    engine::GameObject& caption =
        MakeLabel(scene, &card, "careerChartCaption", "last 20 places", theme::fontSmall, theme::textDim);
    engine::rectOf(caption)->place({0.5f, 1.0f}, {kSideWidth, 44}, {0.0f, -32.0f});
    caption.getComponent<engine::TextLabel>()->wrap = false;

    ButtonStyle style;
    style.size = {kSideWidth, 70.0f};
    style.fontSize = theme::fontSmall;
    style.fill = theme::panelLight;
    style.textColor = theme::text;
    style.cornerRadius = theme::radiusSmall;
    engine::GameObject& courseButton = MakeButton(scene, &panel, "careerCourseButton", "All courses", style);
    engine::rectOf(courseButton)
        ->place({1.0f, 0.0f}, style.size, {-kSideInset, kTop + 330.0f + 16.0f}, {1.0f, 0.0f});
    // The button's label is kept so that a press can write the chosen course on it.
    for (engine::GameObject* child : courseButton.children())
        if (auto* text = child->getComponent<engine::TextLabel>()) career.courseText = text;
    if (career.courseText) career.courseText->wrap = false;
    // The reference stays valid for as long as the button can be pressed, since the component sits
    // on the panel that is the button's parent.
    courseButton.getComponent<engine::Button>()->onClick.addListener(
        [&career] { career.OnCourseButtonClicked(); });

    // Careers are looked up by marble name, so a rename has to be carried into the history or the
    // marble would lose its figures. The store is fetched at the time of the rename, and nothing
    // happens when there is none.
    manager.onMarbleRenamed = [](const std::string& oldName, const std::string& newName) {
        if (HistoryStore* history = RaceHistory::get()) history->renameCareer(oldName, newName);
    };
}

}  // namespace game
