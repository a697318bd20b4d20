/*
 * Shows the stored races as a scrolling list, opens a results board for a pressed row and starts
 * replays. BuildHistoryView creates the widgets and the controller; each opening calls fillRows,
 * which reads the races again, groups them into rows and builds those anew. The row listeners hold
 * an index into races_, which therefore has to stay in step with the rows on screen. A replay
 * turns the stored race into a setup, adds course and photos, leaves it with the loading overlay
 * and switches that on. List, lobby panel and board take turns by being switched on and off.
 */
#include "game/scenes/HistoryView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/history/HistoryRows.h"
#include "game/history/RaceHistory.h"
#include "game/history/Replay.h"
#include "game/history/ResultsBoard.h"
#include "game/race/CourseCatalog.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/UiKit.h"
#include "game/shell/LoadingImage.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

// A history row: the title beside the button, then the detail's two lines and, when the
// row has one, the note's three lines (a row with a note is taller), all across the row.
// Every text is at least the small size: a smaller one cannot be read in a landscape
// window.
constexpr float kRowWidth = 900.0f;
// The height without a note: the detail text ends at 212, which leaves 18 below it. fillRows adds
// the note's height on top.
constexpr float kHistoryRowHeight = 230.0f;
// The note's line of replays and its three lines of marbles no longer in the collection.
constexpr float kNoteLine = 42.0f;
// Reserved in full as soon as one marble is missing, however many names there are.
constexpr float kMissingLines = 3.0f;
// The title starts at 40 and so ends at 580, just short of the button, whose left edge is at 900 -
// 28 - 280 = 592.
constexpr float kTitleWidth = 540.0f;
constexpr float kLineWidth = 820.0f;
constexpr engine::Vec2 kWatchSize{280.0f, 96.0f};
constexpr float kBoardRowHeight = 66.0f;

// Places the text by its top left corner, 40 in from the row's edge. Wrapping is off unless the
// caller turns it on through the returned label.
engine::TextLabel& rowText(engine::Scene& s, engine::GameObject& row, const char* name,
                           const std::string& text, float size, engine::Color colour, engine::Vec2 box,
                           float top) {
    engine::GameObject& o = MakeLabel(s, &row, name, text, size, colour);
    engine::rectOf(o)->place({0.0f, 0.0f}, box, {40, top}, {0.0f, 0.0f});
    auto* label = o.getComponent<engine::TextLabel>();
    label->align = engine::TextLabel::Align::left;
    label->wrap = false;
    return *label;
}

// Loads the saved marbles on each call, so a marble added or removed since the last one is taken
// into account. No saved list counts as an empty one.
MarbleList collectionNow() {
    MarbleListPtr marbles = SaveSystem::LoadMarbles();
    return marbles ? *marbles : MarbleList{};
}

}  // namespace

// Coming back from a replay can ask for the history, which then opens without a press.
void HistoryView::onStart() {
    if (Replay::TakeReturnToHistory()) OnHistoryButtonClicked();
}

// The rows are rebuilt on each opening, so new races and changes to the collection show. A board
// left open is closed, or it would cover the fresh list.
void HistoryView::OnHistoryButtonClicked() {
    fillRows();
    if (board) board->setActive(false);
    if (lobbyPanel) lobbyPanel->setActive(false);
    if (historyView) historyView->setActive(true);
}

void HistoryView::OnBackButtonClicked() {
    if (historyView) historyView->setActive(false);
    if (lobbyPanel) lobbyPanel->setActive(true);
}

// Prepares the race in steps that build on each other: the setup from the history, then a course
// if it has none, then the photos. A race with fewer than two runners is refused before any of
// this.
void HistoryView::OnWatchAgainButtonClicked(const RaceEntry& race) {
    if (race.runners.size() < 2) {
        engine::log::error("Cannot replay the race of seed " + std::to_string(race.seed) + ": it has " +
                           MarbleCountText(race.runners.size()));
        return;
    }
    engine::log::info("Replaying the race of seed " + std::to_string(race.seed));
    RaceSetup setup = Replay::From(race);
    // A race stored before courses were kept runs on the player's course.
    if (setup.course.empty()) setup.course = SelectedCourseName();
    // The history keeps names and colours only: the photos come from the collection.
    const std::vector<std::string> missing = Replay::UseCollectionPhotos(setup, race, collectionNow());
    for (const std::string& name : missing)
        engine::log::info(name + " is no longer in the collection: it replays in its colour");
    if (!loadingOverlay) return;
    // The setup has to be with the loader before the overlay is switched on below. It is moved, so
    // it must not be read after this line.
    if (auto* loader = loadingOverlay->getComponent<LoadingImage>()) loader->sceneArgument = std::move(setup);
    loadingOverlay->setActive(true);
}

// Fills the one shared board for this race. The board's old rows go first, since they belong to
// the race shown before.
void HistoryView::OnRowPressed(const RaceEntry& race) {
    if (!board || !boardRows) return;
    for (engine::GameObject* old : boardRows->children()) {
        // Switched off as well as destroyed, so that it is out of sight whenever the destruction
        // takes effect.
        old->setActive(false);
        scene().destroy(*old);
    }
    if (boardTitle) boardTitle->text = "Race of " + LocalDateText(race.date);
    engine::Scene& s = scene();
    // The list holds pointers into race.runners, so the race must not change until the rows are
    // built.
    const std::vector<const RaceRunner*> order = InPlaceOrder(race.runners);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const RaceRunner& r = *order[i];
        // The favourite is the one stored with the race, not today's, and is matched by name.
        const bool favourite = race.favourite && *race.favourite == r.name;
        engine::GameObject& row = s.createObject("boardRow" + std::to_string(i + 1), boardRows);
        // Placed by its top edge: row i starts at 66 times i, so the third starts at 132. The
        // width of 780 is what the card leaves between its side insets of 60.
        row.addComponent<engine::RectTransform>().place(
            {0.5f, 0.0f}, {780, kBoardRowHeight}, {0, kBoardRowHeight * static_cast<float>(i)}, {0.5f, 0.0f});
        auto& back = row.addComponent<engine::Image>();
        back.shape = engine::Image::Shape::rounded;
        back.cornerRadius = theme::radiusSmall;
        back.tint = favourite ? theme::accentDark : engine::Color{0, 0, 0, 0};
        back.raycastTarget = false;
        struct Cell {
            const char* name;
            std::string text;
            float left, width;
            engine::TextLabel::Align align;
        };
        // The columns share the row's 780 units: place from 20 to 110, name from 110 to 530, time
        // from 540 to 760.
        for (const Cell& c :
             {Cell{"place", ResultsBoard::PlaceText(r.place), 20, 90, engine::TextLabel::Align::left},
              Cell{"name", r.name + (favourite ? "  \u2665" : ""), 110, 420, engine::TextLabel::Align::left},
              Cell{"time", ResultsBoard::TimeText(r.place, r.time), 540, 220,
                   engine::TextLabel::Align::right}}) {
            engine::GameObject& cell = MakeLabel(s, &row, c.name, c.text, theme::fontSmall, theme::text);
            engine::rectOf(cell)->place({0.0f, 0.5f}, {c.width, kBoardRowHeight}, {c.left, 0}, {0.0f, 0.5f});
            auto* label = cell.getComponent<engine::TextLabel>();
            label->align = c.align;
            label->wrap = false;
        }
    }
    board->setActive(true);
}

void HistoryView::OnBoardCloseClicked() {
    if (board) board->setActive(false);
}

// Replaces the list with the latest races, up to maxRaces. races_ and the rows are renewed
// together, because the rows' listeners find their race by its index.
void HistoryView::fillRows() {
    for (engine::GameObject* row : rows_) scene().destroy(*row);
    rows_.clear();
    HistoryStore* history = RaceHistory::get();
    races_ = history ? history->races(maxRaces) : std::vector<RaceEntry>{};
    if (emptyText) emptyText->setActive(races_.empty());
    // The text for an empty history is already up to date at this point; only the rows need the
    // container.
    if (!rowContainer) return;
    // Loaded once for the whole list, not once per row.
    const MarbleList collection = collectionNow();
    engine::Scene& s = scene();
    const std::vector<HistoryRow> rows = GroupHistoryRows(races_);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RaceEntry& race = *rows[i].race;
        // Grouping can put a race and its replays into one row, so the row number need not be the
        // race's index. The difference of the two addresses gives it, which holds because the
        // row's pointer leads into races_.
        const std::size_t index = static_cast<std::size_t>(&race - races_.data());
        const std::vector<std::string> missing = MissingFromCollection(race, collection);
        const std::string note = HistoryRowNote(rows[i], missing);
        // One line for replays and three for missing marbles: with both, 42 x 4 = 168. The row is
        // then 230 + 168 + 16 = 414 high, and with replays alone 230 + 42 + 16 = 288.
        const float noteHeight =
            kNoteLine * ((rows[i].replays.empty() ? 0.0f : 1.0f) + (missing.empty() ? 0.0f : kMissingLines));
        engine::GameObject& row = s.createObject("historyRow" + std::to_string(i + 1), rowContainer);
        row.addComponent<engine::RectTransform>().place(
            {0.5f, 0.5f}, {kRowWidth, kHistoryRowHeight + noteHeight + (note.empty() ? 0.0f : 16.0f)});
        auto& back = row.addComponent<engine::Image>();
        back.shape = engine::Image::Shape::rounded;
        back.cornerRadius = theme::radius;
        back.tint = theme::panelLight;
        // A press on the row (not on its button) opens the race's results board.
        row.addComponent<engine::Button>().onClick.addListener([this, index] {
            // An index is kept, not a pointer or reference, since fillRows assigns races_ anew and
            // would leave those dangling. The bound covers a list that has become shorter.
            if (index < races_.size()) OnRowPressed(races_[index]);
        });
        // The texts are stacked by fixed tops: title 20 to 104, detail 116 to 212, note from 218.
        // A taller box needs the ones below moved, and the row height with them.
        rowText(s, row, "winnerLabel", HistoryRowTitle(race), theme::fontBody, theme::text, {kTitleWidth, 84},
                20)
            .bold = true;
        // A favourite with a long name breaks onto a further line rather than shrinking.
        rowText(s, row, "detailLabel", HistoryRowDetail(race), theme::fontSmall, theme::textDim,
                {kLineWidth, 96}, 116)
            .wrap = true;
        if (!note.empty())
            rowText(s, row, "noteLabel", note, theme::fontSmall, theme::accent, {kLineWidth, noteHeight}, 218)
                .wrap = true;
        ButtonStyle style;
        style.size = kWatchSize;
        style.fontSize = theme::fontSmall;
        engine::GameObject& watch = MakeButton(s, &row, "watchAgainButton", "Watch again", style);
        // Placed by its centre from the top right corner: 28 + 140 = 168 to the left and 14 + 48 =
        // 62 down, so the margins hold if kWatchSize changes.
        engine::rectOf(watch)->place({1.0f, 0.0f}, style.size,
                                     {-28.0f - style.size.x / 2.0f, 14.0f + style.size.y / 2.0f});
        watch.getComponent<engine::Button>()->onClick.addListener([this, index] {
            if (index < races_.size()) OnWatchAgainButtonClicked(races_[index]);
        });
        // Remembered so that the next fillRows can destroy exactly the rows made here.
        rows_.push_back(&row);
    }
}

namespace {

// Builds the empty board once; OnRowPressed fills it for each race. It hands the controller the
// cover to switch on and off, the container for the rows and the title.
void buildBoard(engine::Scene& scene, engine::GameObject& view, HistoryView& controller) {
    engine::GameObject& cover = MakePanel(scene, &view, "historyBoard", theme::overlayDim);
    // Going back closes the board only, just as its close button does, and leaves the history
    // open.
    cover.addComponent<engine::ModalLayer>().onBack = [&controller] { controller.OnBoardCloseClicked(); };
    engine::GameObject& card = scene.createObject("historyBoardCard", &cover);
    card.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, {900, 1500});
    auto& cardImage = card.addComponent<engine::Image>();
    cardImage.shape = engine::Image::Shape::rounded;
    cardImage.cornerRadius = theme::radiusLarge;
    cardImage.tint = theme::panel;
    engine::GameObject& title =
        MakeLabel(scene, &card, "historyBoardTitle", "", theme::fontBody, theme::text);
    engine::rectOf(title)->place({0.5f, 0.0f}, {820, 100}, {0, 40}, {0.5f, 0.0f});
    title.getComponent<engine::TextLabel>()->bold = true;
    engine::GameObject& rows = scene.createObject("historyBoardRows", &card);
    rows.addComponent<engine::RectTransform>().stretch(60, 160, 60, 220);
    engine::GameObject& close = MakeButton(scene, &card, "historyBoardCloseButton", "Close");
    engine::rectOf(close)->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight}, {0, -40},
                                 {0.5f, 1.0f});
    close.getComponent<engine::Button>()->onClick.addListener(
        [&controller] { controller.OnBoardCloseClicked(); });
    controller.board = &cover;
    controller.boardRows = &rows;
    controller.boardTitle = title.getComponent<engine::TextLabel>();
    cover.setActive(false);
}

}  // namespace

// refs.canvas, refs.lobbyPanel and refs.loadingOverlay are read here and must be set before the
// call, while refs.historyView is set by it. The listeners keep a reference to the controller,
// which has to outlive the buttons.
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
    engine::GameObject& rows = MakeTileGrid(scene, &area, "historyList", "historyRows",
                                            TileGridStyle{{kRowWidth, kHistoryRowHeight},
                                                          {theme::spacing * 0.5f, theme::spacing * 0.5f},
                                                          theme::spacing * 0.5f,
                                                          true});
    // Rows with a note are taller: a stack takes each row's own height.
    rows.getComponent<engine::LayoutGroup>()->kind = engine::LayoutGroup::Kind::vertical;
    engine::GameObject& empty =
        MakeLabel(scene, &area, "historyEmptyText", "No races yet. Race your marbles and they show up here.",
                  theme::fontBody, theme::textDim);
    engine::rectOf(empty)->place({0.5f, 0.3f}, {860, 240});

    engine::GameObject& back = MakeButton(scene, &view, "historyBackButton", "Back");
    engine::rectOf(back)->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight},
                                {0.0f, -theme::margin - theme::buttonHeight / 2.0f});

    // The controller sits on an object of its own, apart from the view, which is switched off
    // until the history opens.
    auto& controller = scene.createObject("HistoryView").addComponent<HistoryView>();
    controller.historyView = &view;
    controller.lobbyPanel = refs.lobbyPanel;
    controller.rowContainer = &rows;
    controller.emptyText = &empty;
    controller.loadingOverlay = refs.loadingOverlay;
    back.getComponent<engine::Button>()->onClick.addListener(
        [&controller] { controller.OnBackButtonClicked(); });
    buildBoard(scene, view, controller);

    // The way in is a button on the lobby panel, so it disappears with that panel while the
    // history is open.
    engine::GameObject& open = MakeButton(scene, refs.lobbyPanel, "historyButton", "History");
    engine::rectOf(open)->place({0.5f, 0.82f}, {theme::buttonWidth, theme::buttonHeight});
    open.getComponent<engine::Button>()->onClick.addListener(
        [&controller] { controller.OnHistoryButtonClicked(); });
}

}  // namespace game
