#include "game/scenes/HistoryView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/history/RaceHistory.h"
#include "game/history/Replay.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/UiKit.h"

namespace game {
namespace {

constexpr engine::Vec2 kRowSize{900.0f, 170.0f};

}  // namespace

std::string HistoryView::DateText(const std::string& iso) {
    // "YYYY-MM-DDTHH:MM:SSZ"; anything else is shown as stored.
    if (iso.size() >= 16 && iso[10] == 'T') return iso.substr(0, 10) + " " + iso.substr(11, 5) + " UTC";
    return iso;
}

void HistoryView::OnHistoryButtonClicked() {
    fillRows();
    if (lobbyPanel) lobbyPanel->setActive(false);
    if (historyView) historyView->setActive(true);
}

void HistoryView::OnBackButtonClicked() {
    if (historyView) historyView->setActive(false);
    if (lobbyPanel) lobbyPanel->setActive(true);
}

void HistoryView::OnWatchAgainButtonClicked(const RaceEntry& race) {
    if (race.runners.size() < 2) {
        engine::log::error("Cannot replay the race of seed " + std::to_string(race.seed) + ": it has " +
                           std::to_string(race.runners.size()) + " marbles");
        return;
    }
    engine::log::info("Replaying the race of seed " + std::to_string(race.seed));
    Replay::Request(Replay::From(race));
    if (loadingOverlay) loadingOverlay->setActive(true);
}

void HistoryView::fillRows() {
    for (engine::GameObject* row : rows_) scene().destroy(*row);
    rows_.clear();
    HistoryStore* history = RaceHistory::get();
    races_ = history ? history->races(maxRaces) : std::vector<RaceEntry>{};
    if (emptyText) emptyText->setActive(races_.empty());
    if (!rowContainer) return;
    engine::Scene& s = scene();
    for (std::size_t i = 0; i < races_.size(); ++i) {
        const RaceEntry& race = races_[i];
        engine::GameObject& row = s.createObject("historyRow" + std::to_string(i + 1), rowContainer);
        row.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, kRowSize);
        auto& back = row.addComponent<engine::Image>();
        back.shape = engine::Image::Shape::rounded;
        back.cornerRadius = theme::radius;
        back.tint = theme::panelLight;
        const std::string winner = race.winner().value_or("-");
        engine::GameObject& title = MakeLabel(
            s, &row, "winnerLabel", winner + (race.replay ? "  (replay)" : ""), theme::fontBody, theme::text);
        engine::rectOf(title)->place({0.0f, 0.0f}, {580, 80}, {40, 22}, {0.0f, 0.0f});
        auto* titleText = title.getComponent<engine::TextLabel>();
        titleText->align = engine::TextLabel::Align::left;
        titleText->bold = true;
        titleText->wrap = false;
        engine::GameObject& detail =
            MakeLabel(s, &row, "detailLabel",
                      DateText(race.date) + "  \u00B7  " + std::to_string(race.runners.size()) + " marbles",
                      theme::fontSmall * 0.82f, theme::textDim);
        engine::rectOf(detail)->place({0.0f, 0.0f}, {590, 60}, {40, 98}, {0.0f, 0.0f});
        auto* detailText = detail.getComponent<engine::TextLabel>();
        detailText->align = engine::TextLabel::Align::left;
        detailText->wrap = false;
        ButtonStyle style;
        style.size = {230.0f, 110.0f};
        style.fontSize = theme::fontSmall * 0.9f;
        engine::GameObject& watch = MakeButton(s, &row, "watchAgainButton", "Watch again", style);
        engine::rectOf(watch)->place({1.0f, 0.5f}, style.size, {-30.0f - style.size.x / 2.0f, 0.0f});
        watch.getComponent<engine::Button>()->onClick.addListener([this, i] {
            if (i < races_.size()) OnWatchAgainButtonClicked(races_[i]);
        });
        rows_.push_back(&row);
    }
}

void BuildHistoryView(engine::Scene& scene, LobbyRefs& refs) {
    engine::GameObject& view = scene.createObject("historyView", refs.canvas);
    view.addComponent<engine::RectTransform>().stretch();
    view.addComponent<engine::Image>().tint = engine::Color{0, 0, 0, 0};
    view.setActive(false);
    refs.historyView = &view;
    engine::GameObject& title =
        MakeLabel(scene, &view, "historyTitle", "Race history", theme::fontHeading, theme::accent);
    engine::rectOf(title)->place({0.5f, 0.0f}, {1000, 140}, {0.0f, theme::margin + 70.0f});
    title.getComponent<engine::TextLabel>()->bold = true;

    engine::GameObject& area = scene.createObject("historyArea", &view);
    area.addComponent<engine::RectTransform>().stretch(theme::margin, 230.0f, theme::margin, 290.0f);
    engine::GameObject& rows = MakeTileGrid(
        scene, &area, "historyList", "historyRows",
        TileGridStyle{kRowSize, {theme::spacing * 0.5f, theme::spacing * 0.5f}, theme::spacing * 0.5f, true});
    engine::GameObject& empty =
        MakeLabel(scene, &area, "historyEmptyText", "No races yet. Race your marbles and they show up here.",
                  theme::fontBody, theme::textDim);
    engine::rectOf(empty)->place({0.5f, 0.3f}, {860, 240});

    engine::GameObject& back = MakeButton(scene, &view, "historyBackButton", "Back");
    engine::rectOf(back)->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight},
                                {0.0f, -theme::margin - theme::buttonHeight / 2.0f});

    auto& controller = scene.createObject("HistoryView").addComponent<HistoryView>();
    controller.historyView = &view;
    controller.lobbyPanel = refs.lobbyPanel;
    controller.rowContainer = &rows;
    controller.emptyText = &empty;
    controller.loadingOverlay = refs.loadingOverlay;
    back.getComponent<engine::Button>()->onClick.addListener(
        [&controller] { controller.OnBackButtonClicked(); });

    engine::GameObject& open = MakeButton(scene, refs.lobbyPanel, "historyButton", "History");
    engine::rectOf(open)->place({0.5f, 0.82f}, {theme::buttonWidth, theme::buttonHeight});
    open.getComponent<engine::Button>()->onClick.addListener(
        [&controller] { controller.OnHistoryButtonClicked(); });
}

}  // namespace game
