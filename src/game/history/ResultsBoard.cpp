/*
 * Lists every marble of the race with its place and time once the podium has had its turn. onFrame
 * decides whether the board is visible and calls refresh() while it is. refresh() gets the runners
 * from RaceRunners, has buildRows() create the rows the first time, and rewrites them in the order
 * given by InPlaceOrder. rows_ holds pointers to the widgets of each row, and shownFinishes_
 * remembers how many finishers the texts stand for.
 */
#include "game/history/ResultsBoard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/history/HistoryCommands.h"
#include "game/history/Podium.h"
#include "game/history/RaceResults.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceRecord.h"

namespace game {
namespace {

constexpr float kTitleHeight = 80.0f;

engine::TextLabel& label(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                         engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset,
                         engine::TextLabel::Align align) {
    engine::GameObject& o = scene.createObject(name, &parent);
    o.addComponent<engine::RectTransform>().place(anchor, size, offset);
    auto& text = o.addComponent<engine::TextLabel>();
    text.fontSize = theme::fontSmall;
    text.color = theme::text;
    text.align = align;
    text.wrap = false;
    return text;
}

}  // namespace

std::string ResultsBoard::PlaceText(std::optional<int> place) {
    return place ? std::to_string(*place) + "." : "-";
}

// Both values are needed; if either is missing the row reads as not finished.
std::string ResultsBoard::TimeText(std::optional<int> place, std::optional<double> time) {
    return place && time ? FormatRaceTime(*time) + " s" : "not finished";
}

void ResultsBoard::onStart() {
    if (board) board->setActive(false);
}

// Called once, when rows_ is empty, with one row per runner. The height grows with the count, and
// the offset of half the height keeps the top edge at the same spot for a board of any size.
void ResultsBoard::buildRows(std::size_t count) {
    engine::Scene& s = scene();
    const float height = kTitleHeight + rowHeight * static_cast<float>(count) + 30.0f;
    if (auto* rect = engine::rectOf(*board))
        rect->place({0.5f, 0.27f}, {width, height}, {0.0f, height / 2.0f});
    engine::TextLabel& title = label(s, *board, "resultsTitle", {0.5f, 0.0f}, {width, kTitleHeight},
                                     {0.0f, kTitleHeight / 2.0f + 10.0f}, engine::TextLabel::Align::centre);
    title.text = "Results";
    title.bold = true;
    title.color = theme::accent;
    for (std::size_t i = 0; i < count; ++i) {
        engine::GameObject& row = s.createObject("resultRow" + std::to_string(i + 1), board);
        // Centre of row i below the title: the first lies at 90 plus half a row. The last row's
        // slot ends 20 above the board's bottom edge, because the height adds 30 and the rows
        // start 10 lower. Making the background 8 shorter than the slot leaves a gap between rows.
        const float y = kTitleHeight + rowHeight * (static_cast<float>(i) + 0.5f) + 10.0f;
        row.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {width - 40.0f, rowHeight - 8.0f},
                                                        {0.0f, y});
        RowView view;
        view.back = &row.addComponent<engine::Image>();
        view.back->shape = engine::Image::Shape::rounded;
        view.back->cornerRadius = theme::radiusSmall;
        view.back->raycastTarget = false;
        // Offsets are label centres. The place spans 15 to 105 from the row's left edge and the
        // name 130 to 650, while the time is anchored to the right edge and spans 20 to 260 in
        // from it.
        view.place =
            &label(s, row, "place", {0.0f, 0.5f}, {90, rowHeight}, {60, 0}, engine::TextLabel::Align::right);
        view.name =
            &label(s, row, "name", {0.0f, 0.5f}, {520, rowHeight}, {390, 0}, engine::TextLabel::Align::left);
        view.time = &label(s, row, "time", {1.0f, 0.5f}, {240, rowHeight}, {-140, 0},
                           engine::TextLabel::Align::right);
        rows_.push_back(view);
    }
}

void ResultsBoard::refresh() {
    // Shown every frame once the winner is in, but changed only when another marble
    // crosses: the runners are gathered only then.
    if (!rows_.empty() && record->finishes().size() == shownFinishes_) return;
    const auto runners = RaceRunners(*record, *spawner);
    if (rows_.empty()) buildRows(runners.size());
    if (record->finishes().size() == shownFinishes_) return;
    // Stored before the rows are written, so the next frames return early until another marble
    // crosses.
    shownFinishes_ = record->finishes().size();
    const auto order = InPlaceOrder(runners);
    // Rows are tied to positions, not to marbles: when one more crosses, every row is rewritten,
    // as the unfinished ones below it may move down.
    for (std::size_t i = 0; i < rows_.size() && i < order.size(); ++i) {
        const RaceRunner& r = *order[i];
        const bool liked = favourite && r.name == *favourite;
        RowView& v = rows_[i];
        v.place->text = PlaceText(r.place);
        v.name->text = liked ? r.name + "  \u2665" : r.name;
        v.time->text = TimeText(r.place, r.time);
        // The favourite's row gets the accent tint in place of the alternating shades, which are
        // 0.8 opaque for the first row, 0.55 for the second and so on.
        v.back->tint = liked ? engine::Color{theme::accent.r, theme::accent.g, theme::accent.b, 0.28f}
                             : engine::Color{theme::panelLight.r, theme::panelLight.g, theme::panelLight.b,
                                             i % 2 ? 0.55f : 0.8f};
        const engine::Color ink = r.place ? theme::text : theme::textDim;
        // An empty place compares unequal to 1, so an unfinished marble falls through to the dim
        // ink.
        v.place->color = r.place == 1 ? theme::accent : ink;
        v.name->color = ink;
        v.time->color = ink;
    }
}

void ResultsBoard::onFrame() {
    if (!board || !continueButton || !record || !spawner) return;
    const bool results = continueButton->activeSelf();
    // Without a podium the board appears together with the button. When the button hides, the
    // board hides too, and it comes back with it as over() stays true.
    const bool shown = results && (!podium || podium->over());
    if (board->activeSelf() != shown) board->setActive(shown);
    if (shown) refresh();
    // Until the results first appear the board stays hidden, frame after frame: the whole
    // race long, nothing here has anything to do.
    if (results)
        resultsSeen_ = true;
    else if (!resultsSeen_)
        stopFrameTicksUntilShown(*continueButton);
}

}  // namespace game
