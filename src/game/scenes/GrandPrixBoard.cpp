/*
 * Builds and drives the standings screen that ends a Grand Prix race. BuildGrandPrixBoard lays out
 * the panel, podium and table, and makes StoreRace the recorder's way of storing. OnContinue makes
 * sure the race is recorded, reads the Grand Prix's races back, adds those the history did not
 * take, and gives the computed standings to show, which fills the table and picks the next or the
 * finish button. The board's own copy of the Grand Prix carries the state: storing a race moves it
 * on, so storing has to come before the standings are read.
 */
#include "game/scenes/GrandPrixBoard.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/history/RaceHistory.h"
#include "game/history/RaceHistoryRecorder.h"
#include "game/history/Replay.h"
#include "game/race/BallSpawner.h"
#include "game/race/FinishLine.h"
#include "game/scenes/UiKit.h"

namespace game {
namespace {

// The distance from one row to the next. A row is drawn 6 units lower than this, which leaves the
// gap between rows.
constexpr float kRowHeight = 62.0f;
// Below the ids a history gives the races it keeps in memory (-1, -2, ...).
constexpr std::int64_t kUnstoredIds = -1'000'000'000;
constexpr float kTableWidth = 960.0f;
constexpr float kTableTopAfterRace = 330.0f;
// The podium starts at 300 and is 560 tall, so the table begins right where it ends.
constexpr float kTableTopAfterLast = 860.0f;
// The table ends above the bottom button: after the last race, under the podium, a large
// roster's rows are made lower to fit.
constexpr float kTableBottom = 1920.0f - theme::margin - 150.0f - theme::buttonHeight / 2.0f - theme::spacing;

// `rows` counts the header too, and a count of 0 never reaches the division. Rows shrink only
// after the last race, and only once their full height no longer fits between the podium and the
// button.
float rowHeightFor(std::size_t rows, bool last) {
    if (!last || rows == 0) return kRowHeight;
    return std::min(kRowHeight, (kTableBottom - kTableTopAfterLast) / static_cast<float>(rows));
}

// Puts the row's centre in the middle of its band, measured down from the table's top. At height
// 62, index 2 covers the band 124 to 186, has its centre at 155 and is 56 tall.
void placeRow(engine::GameObject& row, std::size_t index, float height) {
    if (auto* rect = engine::rectOf(row))
        rect->place({0.5f, 0.0f}, {kTableWidth, height - 6.0f},
                    {0.0f, height * (static_cast<float>(index) + 0.5f)});
}

engine::TextLabel& cell(engine::Scene& scene, engine::GameObject& row, const std::string& name, float left,
                        float width, engine::TextLabel::Align align) {
    engine::GameObject& o = MakeLabel(scene, &row, name, "", theme::fontSmall, theme::text);
    // The box is placed by its centre, hence left plus half the width. It keeps the full row
    // height in a lowered row too, and being centred it stays on the row's middle.
    engine::rectOf(o)->place({0.0f, 0.5f}, {width, kRowHeight}, {left + width / 2.0f, 0.0f});
    auto* text = o.getComponent<engine::TextLabel>();
    text->align = align;
    text->wrap = false;
    return *text;
}

// One row of the table: place, name, change, this race's points, total.
engine::GameObject& tableRow(engine::Scene& scene, engine::GameObject& table, const std::string& name,
                             std::size_t index) {
    engine::GameObject& row = scene.createObject(name, &table);
    row.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {kTableWidth, kRowHeight - 6.0f},
                                                    {0.0f, kRowHeight * (static_cast<float>(index) + 0.5f)});
    auto& back = row.addComponent<engine::Image>();
    back.shape = engine::Image::Shape::rounded;
    back.cornerRadius = theme::radiusSmall;
    back.raycastTarget = false;
    // The header (index 0) has no back of its own; the rows below alternate between a stronger and
    // a fainter one so that a line is easy to follow.
    back.tint = index == 0 ? engine::Color{0, 0, 0, 0}
                           : engine::Color{theme::panelLight.r, theme::panelLight.g, theme::panelLight.b,
                                           index % 2 ? 0.8f : 0.55f};
    // These names are the keys setCell looks up, for the header and the standings alike. The
    // columns must stay inside kTableWidth: the last one ends at 940 of 960.
    cell(scene, row, "place", 10, 80, engine::TextLabel::Align::right);
    cell(scene, row, "name", 120, 420, engine::TextLabel::Align::left);
    cell(scene, row, "change", 540, 130, engine::TextLabel::Align::centre);
    cell(scene, row, "racePoints", 670, 130, engine::TextLabel::Align::right);
    cell(scene, row, "points", 810, 130, engine::TextLabel::Align::right);
    return row;
}

// Looks at the row's direct children and takes the first of that name; null when there is none.
engine::TextLabel* cellOf(engine::GameObject& row, const std::string& name) {
    for (engine::GameObject* child : row.children())
        if (child->name() == name) return child->getComponent<engine::TextLabel>();
    return nullptr;
}

// A name the row does not have is skipped without a word, so a misspelt one shows as an empty
// cell.
void setCell(engine::GameObject& row, const std::string& name, const std::string& text,
             engine::Color colour) {
    if (engine::TextLabel* label = cellOf(row, name)) {
        label->text = text;
        label->color = colour;
    }
}

}  // namespace

// The arrow takes the place of the sign, so a loss is negated first: 2 gives an up arrow and 2, -1
// a down arrow and 1.
std::string GrandPrixBoard::ChangeText(int gained) {
    if (gained > 0) return "\u25B2" + std::to_string(gained);
    if (gained < 0) return "\u25BC" + std::to_string(-gained);
    return "-";
}

void GrandPrixBoard::onStart() {
    // The shown_ check keeps a board that was opened before its onStart from being hidden again.
    if (panel && !shown_) panel->setActive(false);
}

// True only when the history reports the race as recorded. Either way out with false still leaves
// the race counted in grandPrix, so the standings and the next race can go on from it.
bool GrandPrixBoard::StoreRace(RaceEntry& race) {
    HistoryStore* history = RaceHistory::get();
    // Taken before the call, because the history may add the race to grandPrix and still return
    // false; the comparison afterwards tells that case from a race it did not take.
    const int before = grandPrix.racesRun();
    if (history && history->recordGrandPrixRace(grandPrix, race)) return true;
    // Kept by the history (one that cannot be written, or a file another program holds,
    // which takes it in its place later): the Grand Prix goes on with the id it got there.
    if (grandPrix.racesRun() > before) return false;
    // Not stored at all (its line is written): the Grand Prix still goes on in this run,
    // its race known by an id no history row has.
    race.id = kUnstoredIds - static_cast<std::int64_t>(unstored_.size());
    unstored_.push_back(race);
    // The history did not add the id, so it is added here; OnContinue later supplies the race
    // itself from unstored_.
    grandPrix.raceIds.push_back(race.id);
    return false;
}

// Works once per board: a second call would add the rows to the table again. Recording comes first
// because StoreRace extends grandPrix.raceIds, which the lookup below reads.
void GrandPrixBoard::OnContinue() {
    if (shown_) return;
    if (recorder && !recorder->recorded()) recorder->Record();
    HistoryStore* history = RaceHistory::get();
    // Only the Grand Prix's own races are read, not the whole history.
    std::vector<RaceEntry> races =
        history ? history->racesWithIds(grandPrix.raceIds) : std::vector<RaceEntry>{};
    races.insert(races.end(), unstored_.begin(), unstored_.end());
    show(StandingsOf(grandPrix, races));
}

// Fills the widgets from standings that are already in order, the leader first. It creates rows
// and removes none, so it relies on OnContinue to call it a single time.
void GrandPrixBoard::show(const std::vector<GrandPrixStanding>& standings) {
    shown_ = true;
    const bool last = grandPrix.racesRun() >= grandPrix.raceCount();
    // At least 1, so that the text and the course lookup hold even when no race is counted.
    const int number = std::max(1, grandPrix.racesRun());
    // Race 2 reads courses[1]. A number beyond raceCount gives an empty name instead of being used
    // as an index.
    const std::string course =
        number <= grandPrix.raceCount() ? grandPrix.courses[static_cast<std::size_t>(number - 1)] : "";
    if (raceText)
        raceText->text = last ? "Final standings after " + std::to_string(grandPrix.raceCount()) + " races"
                              : "Race " + std::to_string(number) + " of " +
                                    std::to_string(grandPrix.raceCount()) + "  \u00B7  " + course;
    if (rows) {
        // One more than the marbles, for the header: 8 marbles make 9 rows, 558 units at full
        // height.
        const float height = rowHeightFor(standings.size() + 1, last);
        if (auto* rect = engine::rectOf(*rows))
            rect->place({0.5f, 0.0f}, {kTableWidth, height * static_cast<float>(standings.size() + 1)},
                        {0.0f, last ? kTableTopAfterLast : kTableTopAfterRace}, {0.5f, 0.0f});
        // The header was built at full height, so it has to follow when the rows are lowered.
        for (engine::GameObject* child : rows->children())
            if (child->name() == "standingsHeader") placeRow(*child, 0, height);
        engine::Scene& s = scene();
        for (std::size_t i = 0; i < standings.size(); ++i) {
            const GrandPrixStanding& st = standings[i];
            // Index 0 belongs to the header, so the first marble takes index 1. tableRow places it
            // at full height and placeRow then corrects that.
            engine::GameObject& row = tableRow(s, *rows, "standingRow" + std::to_string(i + 1), i + 1);
            placeRow(row, i + 1, height);
            const bool liked = favourite && st.name == *favourite;
            // The number comes from the standing, the accent from the order of the list: it marks
            // the first row alone.
            setCell(row, "place", std::to_string(st.position) + ".", i == 0 ? theme::accent : theme::text);
            setCell(row, "name", liked ? st.name + "  \u2665" : st.name, theme::text);
            const int gained = st.PlacesGained();
            setCell(row, "change", ChangeText(gained),
                    gained > 0   ? theme::success
                    : gained < 0 ? theme::danger
                                 : theme::textDim);
            setCell(row, "racePoints", "+" + std::to_string(st.lastRacePoints), theme::textDim);
            setCell(row, "points", std::to_string(st.points), theme::text);
        }
    }
    if (podium) {
        podium->setActive(last);
        // Slot 0 is the winner's. With two marbles the third slot has no standing, so its texts
        // are emptied and its block is hidden.
        for (std::size_t i = 0; i < podiumNames.size(); ++i) {
            const bool has = i < standings.size();
            if (podiumNames[i]) podiumNames[i]->text = has ? standings[i].name : "";
            if (i < podiumPoints.size() && podiumPoints[i])
                podiumPoints[i]->text = has ? std::to_string(standings[i].points) + " pts" : "";
            if (i < podiumBlocks.size() && podiumBlocks[i]) podiumBlocks[i]->setActive(has);
        }
    }
    // Both buttons sit on the same spot, so exactly one of them may be active.
    if (nextButton) nextButton->setActive(!last);
    if (finishButton) finishButton->setActive(last);
    if (panel) panel->setActive(true);
    std::string line = "Grand Prix standings after race " + std::to_string(number) + ":";
    for (const GrandPrixStanding& st : standings) line += " " + st.name + " " + std::to_string(st.points);
    engine::log::info(line);
    // The check for an empty list matters here, since front() needs an element.
    if (last && !standings.empty()) engine::log::info("Grand Prix winner: " + standings.front().name);
}

// Does nothing without the marbles that raced, or when no course is left. pressed_ is never
// cleared, so a board hands over one race at most.
void GrandPrixBoard::OnNextRaceButtonPressed() {
    if (pressed_ || !spawner || !spawner->racingMarbles) return;
    if (grandPrix.racesRun() >= grandPrix.raceCount()) return;
    pressed_ = true;
    if (handOver) handOver(Replay::NextOfGrandPrix(grandPrix, spawner->racingMarbles));
    // racesRun counts finished races, which makes it the index of the next course: after 2 races
    // this logs race 3 and reads courses[2].
    engine::log::info("Grand Prix race " + std::to_string(grandPrix.racesRun() + 1) + " of " +
                      std::to_string(grandPrix.raceCount()) + " on " +
                      grandPrix.courses[static_cast<std::size_t>(grandPrix.racesRun())]);
    if (nextButton) nextButton->setActive(false);
    if (showAd) showAd();
}

// Loads the lobby directly; with no race to follow there is nothing to hand over and no ad to
// show.
void GrandPrixBoard::OnFinishButtonPressed() {
    engine::Runtime::current().loadScene(FinishLine::lobbyBuildIndex);
}

// The listeners and the recorder's store keep a reference to the returned board, so it has to live
// as long as they can be called.
GrandPrixBoard& BuildGrandPrixBoard(engine::Scene& scene, const GrandPrixBoardRefs& refs,
                                    const GrandPrixEntry& grandPrix) {
    engine::GameObject& panel = MakePanel(scene, refs.canvas, "grandPrixStandings", theme::background);
    panel.getComponent<engine::Image>()->sprite = nullptr;

    engine::GameObject& title =
        MakeLabel(scene, &panel, "grandPrixTitle", "Grand Prix", theme::fontHeading, theme::accent);
    engine::rectOf(title)->place({0.5f, 0.0f}, {1000, 120}, {0.0f, theme::margin + 70.0f});
    title.getComponent<engine::TextLabel>()->bold = true;
    engine::GameObject& race =
        MakeLabel(scene, &panel, "grandPrixRaceText", "", theme::fontBody * 0.8f, theme::textDim);
    engine::rectOf(race)->place({0.5f, 0.0f}, {1000, 80}, {0.0f, theme::margin + 160.0f});

    // The podium: second, first and third side by side, the first the tallest.
    engine::GameObject& podium = scene.createObject("grandPrixPodium", &panel);
    podium.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {960, 560}, {0.0f, 300.0f},
                                                       {0.5f, 0.0f});
    struct Step {
        float x, height;
        engine::Color colour;
        const char* place;
    };
    // Listed by place, not from left to right: the loop fills the podium vectors in this order and
    // show indexes them by standing. Blocks 290 wide at 320 from the centre leave gaps of 30.
    const Step steps[] = {{0.0f, 300.0f, theme::accent, "1"},
                          {-320.0f, 220.0f, theme::secondary, "2"},
                          {320.0f, 160.0f, theme::danger, "3"}};
    // The component has an object of its own, apart from the panel that is switched off at the
    // end.
    auto& board = scene.createObject("GrandPrixBoard").addComponent<GrandPrixBoard>();
    for (const Step& step : steps) {
        engine::GameObject& block = scene.createObject(std::string("podium") + step.place, &podium);
        // Anchored to the podium's bottom edge: a step 300 high has its centre 150 above it, so
        // the three stand on one line whatever their heights.
        block.addComponent<engine::RectTransform>().place({0.5f, 1.0f}, {290, step.height},
                                                          {step.x, -step.height / 2.0f});
        auto& image = block.addComponent<engine::Image>();
        image.shape = engine::Image::Shape::rounded;
        image.cornerRadius = theme::radiusSmall;
        image.tint = step.colour;
        image.raycastTarget = false;
        engine::GameObject& number =
            MakeLabel(scene, &block, "podiumPlace", step.place, theme::fontHeading, theme::textOnAccent);
        engine::rectOf(number)->place({0.5f, 0.0f}, {280, 100}, {0.0f, 60.0f});
        number.getComponent<engine::TextLabel>()->bold = true;
        // Name and points hang on the podium, not on the block, so hiding a block does not hide
        // them; show empties their texts instead.
        engine::GameObject& name = MakeLabel(scene, &podium, std::string("podiumName") + step.place, "",
                                             theme::fontBody * 0.85f, theme::text);
        engine::rectOf(name)->place({0.5f, 1.0f}, {300, 70}, {step.x, -step.height - 90.0f});
        auto* nameText = name.getComponent<engine::TextLabel>();
        nameText->bold = true;
        nameText->wrap = false;
        engine::GameObject& points = MakeLabel(scene, &podium, std::string("podiumPoints") + step.place, "",
                                               theme::fontSmall, theme::textDim);
        engine::rectOf(points)->place({0.5f, 1.0f}, {300, 50}, {step.x, -step.height - 35.0f});
        board.podiumNames.push_back(nameText);
        board.podiumBlocks.push_back(&block);
        board.podiumPoints.push_back(points.getComponent<engine::TextLabel>());
    }
    podium.setActive(false);

    engine::GameObject& table = scene.createObject("grandPrixTable", &panel);
    // One row tall for now; show gives the table its real height and place.
    table.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {kTableWidth, kRowHeight},
                                                      {0.0f, kTableTopAfterRace}, {0.5f, 0.0f});
    engine::GameObject& header = tableRow(scene, table, "standingsHeader", 0);
    for (auto [cellName, text] :
         {std::pair{"place", "#"}, std::pair{"name", "Marble"}, std::pair{"change", "+/-"},
          std::pair{"racePoints", "Race"}, std::pair{"points", "Points"}})
        setCell(header, cellName, text, theme::textDim);

    const ButtonStyle style{.fill = theme::accent};
    engine::GameObject& next = MakeButton(scene, &panel, "nextRaceButton", "Next race", style);
    engine::rectOf(next)->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight},
                                {0, -theme::margin - 150});
    engine::GameObject& finish = MakeButton(scene, &panel, "grandPrixFinishButton", "Finish", style);
    engine::rectOf(finish)->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight},
                                  {0, -theme::margin - 150});

    // A copy: StoreRace adds races to the board's entry, and the caller's stays as it was.
    board.grandPrix = grandPrix;
    board.recorder = refs.recorder;
    board.spawner = refs.spawner;
    board.panel = &panel;
    board.podium = &podium;
    board.nextButton = &next;
    board.finishButton = &finish;
    board.raceText = race.getComponent<engine::TextLabel>();
    board.rows = &table;
    board.showAd = refs.showAd;
    board.favourite = refs.favourite;
    board.handOver = refs.handOver;
    next.getComponent<engine::Button>()->onClick.addListener([&board] { board.OnNextRaceButtonPressed(); });
    finish.getComponent<engine::Button>()->onClick.addListener([&board] { board.OnFinishButtonPressed(); });
    // Takes the place of whatever store the recorder had. The race goes by reference, so the id
    // StoreRace gives it reaches the recorder's own entry.
    if (refs.recorder) refs.recorder->store = [&board](RaceEntry& race) { return board.StoreRace(race); };
    if (refs.continueButton) {
        // The continue of a Grand Prix race stays where the race's own continue was.
        engine::rectOf(*refs.continueButton)
            ->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight}, {0, -theme::margin - 150});
        for (engine::GameObject* child : refs.continueButton->children())
            if (auto* text = child->getComponent<engine::TextLabel>()) text->text = "Standings";
    }
    panel.setActive(false);
    return board;
}

}  // namespace game
