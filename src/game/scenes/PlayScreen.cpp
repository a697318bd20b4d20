/*
 * Builds the race roster view and the add-marbles view inside one panel and wires their objects
 * into a RacingMarblesManager. BuildPlayScreen makes the manager first, then lends it to one
 * helper per view, which fills in its fields while creating the objects; the shared back button
 * and refs.racingMarblesManager follow last. The course picker is made within the roster view,
 * passed on to the chances component and given the start button once that exists. Sizes are in
 * reference units, and the areas above the button rows are stacked by their distance from the top.
 */
#include "game/scenes/PlayScreen.h"

#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/collection/MarbleLook.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/scenes/CoursePicker.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/MarbleTile.h"
#include "game/scenes/RaceWorkers.h"
#include "game/scenes/RosterChances.h"
#include "game/scenes/SimulateCommand.h"
#include "game/scenes/UiKit.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;

// Two buttons of this width and one theme::spacing between them fill the content width exactly;
// the delete button's left edge is worked out from the same sum.
constexpr float kHalfButton = (screen::contentWidth - theme::spacing) * 0.5f;

// Adds a new RectTransform rather than looking one up, so it is meant for objects just made with
// createObject. Objects that already have one, such as those from MakeButton, go through
// engine::rectOf instead.
engine::RectTransform& rectAt(GameObject& o) {
    return o.addComponent<engine::RectTransform>();
}

// Makes a text line as wide as the content, with its top edge at `top`. The returned reference
// lets a caller keep the label, as the roster view does for the favourite's caption.
engine::TextLabel& label(engine::Scene& scene, GameObject* parent, const std::string& name,
                         const std::string& text, float top, float height, float fontSize,
                         engine::Color color, bool bold) {
    GameObject& o = scene.createObject(name, parent);
    PlaceTop(o, top, {screen::contentWidth, height});
    auto& t = o.addComponent<engine::TextLabel>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    return t;
}

// A rounded panel at `top` with a scrolling grid of marble tiles; returns the grid.
GameObject& tileGrid(engine::Scene& scene, GameObject* parent, const std::string& areaName,
                     const std::string& containerName, float top, float height) {
    TileGridStyle style;
    style.cell = kMarbleTileCell;
    style.spacing = {theme::spacing * 0.5f, theme::spacing};
    style.centreRows = true;
    GameObject& grid = MakeTileGrid(scene, parent, areaName, containerName, style);
    // MakeTileGrid returns the inner container, and the area that has to be placed is two levels
    // above it. The pivot at the top centre makes `top` the area's upper edge, not its middle.
    engine::rectOf(*grid.parent()->parent())
        ->place({0.5f, 0.0f}, {screen::contentWidth, height}, {0, top}, {0.5f, 0.0f});
    return grid;
}

constexpr float kCoursePickerHeight = 130;
// The most threads the proving of a random course takes: 40 races of about 40 ms each
// are proven in about half a second on four.
constexpr int kProvingWorkers = 4;

// The course button at `top`: the chosen course's name and times above its thumbnail.
CoursePicker& buildCoursePicker(engine::Scene& scene, GameObject& view, float top) {
    // The button is made with an empty text, and its own label child is then reused as the
    // picker's caption instead of adding a second label.
    ButtonStyle style;
    style.size = {screen::contentWidth, kCoursePickerHeight};
    style.fill = theme::panelLight;
    style.textColor = theme::text;
    style.fontSize = theme::fontSmall;
    style.cornerRadius = theme::radiusSmall;
    GameObject& button = MakeButton(scene, &view, "courseButton", "", style);
    engine::rectOf(button)->place({0.5f, 0.0f}, style.size, {0, top}, {0.5f, 0.0f});
    auto& picker = button.addComponent<CoursePicker>();
    for (GameObject* child : button.children())
        if (auto* text = child->getComponent<engine::TextLabel>()) {
            // The label is found by its component, not by its name, so it still works if the child
            // is renamed.
            picker.caption = text;
            text->wrap = false;
            engine::rectOf(*child)->place({0.5f, 0.0f}, {screen::contentWidth - 40, 64}, {0, 8},
                                          {0.5f, 0.0f});
        }
    GameObject& thumb = scene.createObject("courseThumbnail", &button);
    // Anchored and pivoted at the bottom edge: 12 units up in a button 130 high, the 48 unit strip
    // covers 70 to 118 from the top.
    rectAt(thumb).place({0.5f, 1.0f}, {880, 48}, {0, -12}, {0.5f, 1.0f});
    auto& image = thumb.addComponent<engine::Image>();
    // The thumbnail must not catch taps, or the button beneath it would miss them.
    image.raycastTarget = false;
    picker.thumbnail = &image;
    // The listener keeps a reference to the picker, which sits on the same object as the button.
    button.getComponent<engine::Button>()->onClick.addListener([&picker] { picker.OnCourseButtonClicked(); });
    // The random course is proven with the races simulate runs, beside the game's frames.
    picker.provingRunner = SimulateOneRace;
    picker.provingWorkers = BackgroundWorkers(kProvingWorkers);
    return picker;
}

// The pre-race chances: the labels on the roster tiles and, beside the big preview, how
// many races they come from.
void buildChances(engine::Scene& scene, GameObject& view, RacingMarblesManager& m, CoursePicker& picker,
                  GameObject* loadingOverlay) {
    // This component sits on a root object of its own, outside the view it serves, and is handed
    // the view as rosterView.
    auto& chances = scene.createObject("rosterChances").addComponent<RosterChances>();
    chances.manager = &m;
    chances.coursePicker = &picker;
    chances.rosterView = &view;
    chances.loadingOverlay = loadingOverlay;
    chances.runner = SimulateOneRace;
    // hardware_concurrency may return 0 when the number of threads is not known, so
    // ChanceWorkerCount has to accept 0 as an input.
    chances.workers = ChanceWorkerCount(std::thread::hardware_concurrency());
    for (const char* name : {"chanceProgress", "chanceNote"}) {
        GameObject& o = scene.createObject(name, &view);
        // Right of the big preview, level with its lower half.
        rectAt(o).place({1.0f, 0.0f}, {270, 180}, {-theme::margin, 400}, {1.0f, 0.0f});
        auto& text = o.addComponent<engine::TextLabel>();
        text.fontSize = theme::fontSmall;
        text.color = theme::textDim;
        text.raycastTarget = false;
        // The progress text and the note share one rectangle, so both start hidden; with both
        // active, their texts would lie on top of each other.
        o.setActive(false);
        (std::string(name) == "chanceNote" ? chances.note : chances.progress) = &text;
    }
}

void buildRacingView(engine::Scene& scene, GameObject& view, RacingMarblesManager& m,
                     GameObject* loadingOverlay) {
    // The title belongs to the roster view: the add view has headings of its own.
    GameObject& title = MakeLabel(scene, &view, "titleText", "Race roster", theme::fontHeading, theme::text);
    // Without a pivot argument the offset places the centre: 70 is half of the height of 140,
    // which puts the top edge at theme::margin.
    engine::rectOf(title)->place({0.5f, 0.0f}, {1000, 140}, {0, theme::margin + 70});

    GameObject& big = scene.createObject("bigMarbleImage", &view);
    PlaceTop(big, 190, {400, 400});
    auto& halo = big.addComponent<engine::Image>();
    halo.shape = engine::Image::Shape::circle;
    halo.tint = theme::panelLight;
    halo.raycastTarget = false;
    GameObject& bigDisc = scene.createObject(std::string(kImageChild), &big);
    // An inset of 24 on each side leaves a disc of 352 in the halo of 400, so the halo shows as a
    // rim. The manager is given the halo object, and the picture is its child named kImageChild.
    rectAt(bigDisc).stretch(24, 24, 24, 24);
    auto& bigImage = bigDisc.addComponent<engine::Image>();
    bigImage.shape = engine::Image::Shape::circle;
    bigImage.glossy = true;
    bigImage.tint = theme::panelLight;
    bigImage.raycastTarget = false;
    m.bigMarbleImage = &big;
    m.favouriteCaption =
        &label(scene, &view, "favouriteCaption", "", 600, 64, theme::fontBody, theme::text, false);
    m.selectionRing = theme::accent;
    // The caption above starts at 600 and is 64 high, so it ends at 664 and leaves 12 units before
    // the course button. Moving the button means changing rosterTop too, which repeats the 676.
    CoursePicker& picker = buildCoursePicker(scene, view, 676);
    buildChances(scene, view, m, picker, loadingOverlay);

    constexpr float rosterTop = 676 + kCoursePickerHeight + theme::spacing;
    // Above three rows of buttons: the Grand Prix row, then the roster's two.
    constexpr float rosterHeight =
        engine::kReferenceHeight - rosterTop - screen::upperRow - 2 * (theme::buttonHeight + theme::spacing);
    m.racingMarblesContainer =
        &tileGrid(scene, &view, "rosterArea", "racingMarblesContainer", rosterTop, rosterHeight);
    // The message hangs on the area around the scroll view, not on the tile container, so that it
    // is not one of the container's children among the tiles.
    GameObject& area = *m.racingMarblesContainer->parent()->parent();
    GameObject& error = scene.createObject("error", &area);
    rectAt(error).place({0.5f, 0.5f}, {screen::contentWidth - 80, 240});
    auto& errorText = error.addComponent<engine::TextLabel>();
    errorText.text = "Add marbles to the race";
    errorText.fontSize = theme::fontBody;
    errorText.color = theme::textDim;
    m.error = &errorText;

    m.addMarblesButton = &MakeRowButton(scene, &view, "addMarblesButton", "Add marbles", theme::margin,
                                        screen::upperRow, kHalfButton, theme::secondary, theme::textOnAccent);
    m.deleteButton =
        &MakeRowButton(scene, &view, "deleteButton", "Remove", theme::margin + kHalfButton + theme::spacing,
                       screen::upperRow, kHalfButton, theme::danger, theme::text);
    // Starts one spacing to the right of a gap as wide as the back button, which BuildPlayScreen
    // adds to the panel later because both views share it.
    m.startRaceButton = &MakeRowButton(scene, &view, "startRaceButton", "Start race",
                                       theme::margin + screen::backWidth + theme::spacing, screen::lowerRow,
                                       screen::wideButton, theme::accent, theme::textOnAccent);
    // The picker was built before this button existed, so the link can only be made here.
    picker.startButton = m.startRaceButton;
}

void buildAddView(engine::Scene& scene, GameObject& view, RacingMarblesManager& m) {
    label(scene, &view, "pickHeading", "Pick marbles", theme::margin, 100, theme::fontHeading, theme::text,
          true);
    // The pool covers 180 to 980. The next heading runs from 1000 to 1090, and the picks start at
    // 1100, so a change to one of these heights shifts the others.
    m.addMarbleContainer = &tileGrid(scene, &view, "poolArea", "addMarbleContainer", 180, 800);
    label(scene, &view, "pickedHeading", "Picked", 1000, 90, theme::fontHeading, theme::text, true);
    constexpr float pickedTop = 1100;
    // Only one row of buttons lies below this area, so a single button height is taken off, where
    // the roster takes off two.
    constexpr float pickedHeight =
        engine::kReferenceHeight - pickedTop - screen::lowerRow - theme::buttonHeight - theme::spacing * 2;
    m.currentlyRacingContainer =
        &tileGrid(scene, &view, "pickedArea", "currentlyRacingContainer", pickedTop, pickedHeight);
    m.addToRaceButton = &MakeRowButton(scene, &view, "addToRaceButton", "Add to race",
                                       theme::margin + screen::backWidth + theme::spacing, screen::lowerRow,
                                       screen::wideButton, theme::success, theme::textOnAccent);
}

}  // namespace

void BuildPlayScreen(engine::Scene& scene, LobbyRefs& refs) {
    // On this early return refs.racingMarblesManager keeps the value it had before the call.
    if (!refs.playScreenPanel) {
        engine::log::error("BuildPlayScreen: build refs.playScreenPanel first; the play screen is not built");
        return;
    }
    // The manager's set-up reads the wired fields: it must not run before they are all set.
    engine::Scene::BuildScope scope(scene);
    GameObject& panel = *refs.playScreenPanel;

    // A panel that already has an Image keeps its tint; the background colour is set only on one
    // added here.
    if (!panel.getComponent<engine::Image>()) panel.addComponent<engine::Image>().tint = theme::background;

    GameObject& owner = scene.createObject("racingMarblesManager");
    auto& m = owner.addComponent<RacingMarblesManager>();
    m.marbleTileTemplate = MarbleTileTemplate();
    m.lobbyPanel = refs.lobbyPanel;
    m.PlayScreenPanel = refs.playScreenPanel;
    m.LoadingImage = refs.loadingOverlay;

    // Both views stretch over the whole panel and so cover the same space; the manager gets a
    // pointer to each.
    GameObject& racingView = scene.createObject("racingMarblesView", &panel);
    rectAt(racingView).stretch();
    m.racingMarblesView = &racingView;
    buildRacingView(scene, racingView, m, refs.loadingOverlay);

    GameObject& addView = scene.createObject("addMarblesView", &panel);
    rectAt(addView).stretch();
    m.addMarblesView = &addView;
    buildAddView(scene, addView, m);

    // One back button for both views: on the add-marbles view it leads back to the roster.
    m.backButton = &MakeRowButton(scene, &panel, "backButton", "Back", theme::margin, screen::lowerRow,
                                  screen::backWidth, theme::panelLight, theme::text);
    // Handed out last, so that whoever reads it from refs finds a manager with its fields already
    // wired.
    refs.racingMarblesManager = &m;
}

}  // namespace game
