#include "game/scenes/PlayScreen.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/collection/MarbleLook.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/MarbleTile.h"
#include "game/scenes/UiKit.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kContentWidth = engine::kReferenceWidth - 2 * theme::margin;
// Bottom edges of the two button rows, measured upwards from the screen's bottom edge.
constexpr float kLowerRow = theme::margin;
constexpr float kUpperRow = theme::margin + theme::buttonHeight + theme::spacing;
constexpr float kBackWidth = 300.0f;
constexpr float kWideButton = kContentWidth - kBackWidth - theme::spacing;
constexpr float kHalfButton = (kContentWidth - theme::spacing) * 0.5f;

engine::RectTransform& rectAt(GameObject& o) {
    return o.addComponent<engine::RectTransform>();
}

// A block whose top edge sits `top` pixels below the parent's top, centred across.
engine::RectTransform& placeTop(GameObject& o, float top, Vec2 size) {
    return rectAt(o).place({0.5f, 0.0f}, size, {0, top}, {0.5f, 0.0f});
}

engine::TextLabel& label(engine::Scene& scene, GameObject* parent, const std::string& name,
                         const std::string& text, float top, float height, float fontSize,
                         engine::Color color, bool bold) {
    GameObject& o = scene.createObject(name, parent);
    placeTop(o, top, {kContentWidth, height});
    auto& t = o.addComponent<engine::TextLabel>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    return t;
}

engine::Button& button(engine::Scene& scene, GameObject* parent, const std::string& name,
                       const std::string& text, float left, float bottom, float width, engine::Color fill,
                       engine::Color ink) {
    ButtonStyle style;
    style.size = {width, theme::buttonHeight};
    style.fill = fill;
    style.textColor = ink;
    GameObject& o = MakeButton(scene, parent, name, text, style);
    engine::rectOf(o)->place({0.0f, 1.0f}, style.size, {left, -bottom}, {0.0f, 1.0f});
    return *o.getComponent<engine::Button>();
}

// A rounded panel at `top` with a scrolling grid of marble tiles; returns the grid.
GameObject& tileGrid(engine::Scene& scene, GameObject* parent, const std::string& areaName,
                     const std::string& containerName, float top, float height) {
    GameObject& area = scene.createObject(areaName, parent);
    placeTop(area, top, {kContentWidth, height});
    auto& backdrop = area.addComponent<engine::Image>();
    backdrop.shape = engine::Image::Shape::rounded;
    backdrop.cornerRadius = theme::radiusLarge;
    backdrop.tint = theme::panel;

    GameObject& viewport = scene.createObject(areaName + "Scroll", &area);
    rectAt(viewport).stretch(theme::spacing * 0.5f, theme::spacing * 0.5f, theme::spacing * 0.5f,
                             theme::spacing * 0.5f);
    GameObject& grid = scene.createObject(containerName, &viewport);
    rectAt(grid).stretch();
    auto& layout = grid.addComponent<engine::LayoutGroup>();
    layout.kind = engine::LayoutGroup::Kind::grid;
    layout.cellSize = kMarbleTileCell;
    layout.spacing = {theme::spacing * 0.5f, theme::spacing};
    layout.paddingLeft = layout.paddingRight = layout.paddingTop = layout.paddingBottom =
        theme::spacing * 0.5f;
    layout.centreRows = false;
    // Created after its content so that its first layout already sees the grid.
    viewport.addComponent<engine::ScrollView>().content = &grid;
    return grid;
}

void buildRacingView(engine::Scene& scene, GameObject& view, RacingMarblesManager& m) {
    // The title belongs to the roster view: the add view has headings of its own.
    GameObject& title = MakeLabel(scene, &view, "titleText", "Race roster", theme::fontHeading, theme::text);
    engine::rectOf(title)->place({0.5f, 0.0f}, {1000, 140}, {0, theme::margin + 70});

    GameObject& big = scene.createObject("bigMarbleImage", &view);
    placeTop(big, 200, {460, 460});
    auto& halo = big.addComponent<engine::Image>();
    halo.shape = engine::Image::Shape::circle;
    halo.tint = theme::panelLight;
    halo.raycastTarget = false;
    GameObject& bigDisc = scene.createObject(std::string(kImageChild), &big);
    rectAt(bigDisc).stretch(24, 24, 24, 24);
    auto& bigImage = bigDisc.addComponent<engine::Image>();
    bigImage.shape = engine::Image::Shape::circle;
    bigImage.glossy = true;
    bigImage.tint = theme::panelLight;
    bigImage.raycastTarget = false;
    m.bigMarbleImage = &big;
    label(scene, &view, "favouriteCaption", "Favourite: the selected marble", 672, 56, theme::fontSmall,
          theme::textDim, false);

    constexpr float rosterTop = 750;
    constexpr float rosterHeight =
        engine::kReferenceHeight - rosterTop - kUpperRow - theme::buttonHeight - theme::spacing;
    m.racingMarblesContainer =
        &tileGrid(scene, &view, "rosterArea", "racingMarblesContainer", rosterTop, rosterHeight);
    GameObject& area = *m.racingMarblesContainer->parent()->parent();
    GameObject& error = scene.createObject("error", &area);
    rectAt(error).place({0.5f, 0.5f}, {kContentWidth - 80, 240});
    auto& errorText = error.addComponent<engine::TextLabel>();
    errorText.text = "Add marbles to the race";
    errorText.fontSize = theme::fontBody;
    errorText.color = theme::textDim;
    m.error = &errorText;

    m.addMarblesButton = &button(scene, &view, "addMarblesButton", "Add marbles", theme::margin, kUpperRow,
                                 kHalfButton, theme::secondary, theme::textOnAccent);
    m.deleteButton =
        &button(scene, &view, "deleteButton", "Remove", theme::margin + kHalfButton + theme::spacing,
                kUpperRow, kHalfButton, theme::danger, theme::text);
    m.startRaceButton =
        &button(scene, &view, "startRaceButton", "Start race", theme::margin + kBackWidth + theme::spacing,
                kLowerRow, kWideButton, theme::accent, theme::textOnAccent);
}

void buildAddView(engine::Scene& scene, GameObject& view, RacingMarblesManager& m) {
    label(scene, &view, "pickHeading", "Pick marbles", theme::margin, 100, theme::fontHeading, theme::text,
          true);
    m.addMarbleContainer = &tileGrid(scene, &view, "poolArea", "addMarbleContainer", 180, 800);
    label(scene, &view, "pickedHeading", "Picked", 1000, 90, theme::fontHeading, theme::text, true);
    constexpr float pickedTop = 1100;
    constexpr float pickedHeight =
        engine::kReferenceHeight - pickedTop - kLowerRow - theme::buttonHeight - theme::spacing * 2;
    m.currentlyRacingContainer =
        &tileGrid(scene, &view, "pickedArea", "currentlyRacingContainer", pickedTop, pickedHeight);
    m.addToRaceButton =
        &button(scene, &view, "addToRaceButton", "Add to race", theme::margin + kBackWidth + theme::spacing,
                kLowerRow, kWideButton, theme::success, theme::textOnAccent);
}

}  // namespace

void BuildPlayScreen(engine::Scene& scene, LobbyRefs& refs) {
    if (!refs.playScreenPanel) {
        engine::log::error("BuildPlayScreen: build refs.playScreenPanel first; the play screen is not built");
        return;
    }
    // The manager's set-up reads the wired fields: it must not run before they are all set.
    engine::Scene::BuildScope scope(scene);
    GameObject& panel = *refs.playScreenPanel;

    if (!panel.getComponent<engine::Image>()) panel.addComponent<engine::Image>().tint = theme::background;

    GameObject& owner = scene.createObject("racingMarblesManager");
    auto& m = owner.addComponent<RacingMarblesManager>();
    m.marbleTileTemplate = MarbleTileTemplate();
    m.lobbyPanel = refs.lobbyPanel;
    m.PlayScreenPanel = refs.playScreenPanel;
    m.LoadingImage = refs.loadingOverlay;

    GameObject& racingView = scene.createObject("racingMarblesView", &panel);
    rectAt(racingView).stretch();
    m.racingMarblesView = &racingView;
    buildRacingView(scene, racingView, m);

    GameObject& addView = scene.createObject("addMarblesView", &panel);
    rectAt(addView).stretch();
    m.addMarblesView = &addView;
    buildAddView(scene, addView, m);

    // One back button for both views: on the add-marbles view it leads back to the roster.
    m.backButton = &button(scene, &panel, "backButton", "Back", theme::margin, kLowerRow, kBackWidth,
                           theme::panelLight, theme::text);
    refs.racingMarblesManager = &m;
}

}  // namespace game
