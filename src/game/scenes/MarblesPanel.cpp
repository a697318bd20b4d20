/*
 * Builds the marbles panel: a preview of the chosen marble on top, a screen for browsing the
 * collection and one for adding or editing, and the ad offer over both. The code makes and places
 * the widgets and stores pointers to them in a MarbleManager, which runs the panel.
 * BuildMarblesPanel makes the manager first and passes it to the three screen helpers, each of
 * which fills in its own share of the fields. ConfirmDeletesWith is a separate, later step, since
 * the dialog it needs is built after the panels.
 */
#include "game/scenes/MarblesPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/collection/MarbleLook.h"
#include "game/collection/MarbleManager.h"
#include "game/history/Career.h"
#include "game/history/RaceHistory.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/scenes/CareerPanel.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/MarbleTile.h"
#include "game/scenes/UiKit.h"
#include "game/shell/ConfirmDialog.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;

// Three buttons and the two gaps between them fill the content width exactly.
constexpr float kThirdButton = (screen::contentWidth - 2 * theme::spacing) / 3.0f;
// The collection's tiles: the marble with its name under it, smaller than the roster's.
constexpr Vec2 kCollectionTile{170.0f, 205.0f};
// Placed 12 below the tile's top, the disc ends at 142; the name strip, 50 high at the bottom of a
// 205 tile, starts at 155, so the two do not touch.
constexpr float kCollectionDisc = 130.0f;
constexpr Vec2 kColourTile{124.0f, 124.0f};
// These tops count down from the panel's upper edge: the preview covers 200 to 600 and the name
// 625 to 725, just above the captions that both screens start at 735. A change to one of them has
// to be carried through to the others.
constexpr float kPreviewTop = 200.0f;
constexpr float kPreviewSide = 400.0f;
constexpr float kNameTop = 625.0f;

// Makes a centred line of text as wide as the content, its upper edge `top` below the parent's,
// and returns the label itself so that the caller can keep it or restyle it.
engine::TextLabel& caption(engine::Scene& scene, GameObject* parent, const std::string& name,
                           const std::string& text, float top, float height, float fontSize,
                           engine::Color color) {
    GameObject& o = MakeLabel(scene, parent, name, text, fontSize, color);
    engine::rectOf(o)->place({0.5f, 0.0f}, {screen::contentWidth, height}, {0, top}, {0.5f, 0.0f});
    return *o.getComponent<engine::TextLabel>();
}

// The round, glossy "ImageChild" that shows a marble, filling `parent` inside `inset`.
GameObject& marbleDisc(engine::Scene& scene, GameObject& parent, float inset, float outline) {
    // The object's name matters: the marble look rule finds the disc to tint and to give a picture
    // by kImageChild.
    GameObject& disc = scene.createObject(std::string(kImageChild), &parent);
    disc.addComponent<engine::RectTransform>().stretch(inset, inset, inset, inset);
    auto& image = disc.addComponent<engine::Image>();
    image.shape = engine::Image::Shape::circle;
    image.glossy = true;
    image.outlineWidth = outline;
    image.outlineColor = theme::shadow;
    // Presses pass through the disc to whatever lies behind it, which for a tile is the tile's own
    // transparent image.
    image.raycastTarget = false;
    return disc;
}

// A marble disc in a halo: the object carries the halo, its "ImageChild" the marble.
GameObject& preview(engine::Scene& scene, GameObject* parent, const std::string& name, float top,
                    float side) {
    GameObject& big = scene.createObject(name, parent);
    PlaceTop(big, top, {side, side});
    auto& halo = big.addComponent<engine::Image>();
    halo.shape = engine::Image::Shape::circle;
    halo.tint = theme::panelLight;
    halo.raycastTarget = false;
    // The inset scales with the side, so the halo's rim keeps its proportion: a side of 400 gives
    // 22 all round and a marble 356 wide.
    marbleDisc(scene, big, side * 0.055f, 6.0f);
    return big;
}

// The ring that marks the chosen tile: an accent disc a little larger than the tile's
// disc of `side`, built before it so that the disc covers all but its rim; hidden at first.
void selectionRing(engine::Scene& scene, GameObject& tile, float side, float top) {
    // The ring is 18 wider than the disc and starts 9 higher, which leaves a rim of 9 on every
    // side. For the collection, side 130 and top 12 give a ring of 148 starting at 3.
    GameObject& ring = scene.createObject("selectedBorder", &tile);
    ring.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {side + 18, side + 18}, {0, top - 9},
                                                     {0.5f, 0.0f});
    auto& image = ring.addComponent<engine::Image>();
    image.shape = engine::Image::Shape::circle;
    image.tint = theme::accent;
    image.raycastTarget = false;
    ring.setActive(false);
}

// The collection's tile: the round marble ("ImageChild") with its name under it, and a
// ring when it is the selected marble.
engine::Template collectionTileTemplate() {
    // The function returned here runs once for each copy, so it captures nothing and every tile
    // gets children of its own.
    return [](engine::Scene& scene, GameObject* parent) -> GameObject& {
        GameObject& tile = scene.createObject("MarbleTile", parent);
        // A long name is cut at the tile's edge, not drawn over its neighbours.
        tile.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, kCollectionTile).clipsChildren = true;
        // The tile itself catches the press; the disc only shows the marble.
        tile.addComponent<engine::Image>().tint = engine::Color{0, 0, 0, 0};
        selectionRing(scene, tile, kCollectionDisc, 12);
        // marbleDisc stretches the disc over its parent; this placement replaces that with a fixed
        // size, leaving room below for the name.
        engine::rectOf(marbleDisc(scene, tile, 0, 4.0f))
            ->place({0.5f, 0.0f}, {kCollectionDisc, kCollectionDisc}, {0, 12}, {0.5f, 0.0f});
        // Left empty, because the copy is named after its marble later; TileNameLabel takes the
        // text from the tile's name when it starts.
        GameObject& name = MakeLabel(scene, &tile, "nameLabel", "", theme::fontSmall, theme::text);
        engine::rectOf(name)->place({0.5f, 1.0f}, {kCollectionTile.x, 50}, {0, 0}, {0.5f, 1.0f});
        name.getComponent<engine::TextLabel>()->wrap = false;
        name.addComponent<TileNameLabel>();
        return tile;
    };
}

// The palette's tile: the colour disc, and a ring when it is the chosen colour.
engine::Template colourTileTemplate() {
    return [](engine::Scene& scene, GameObject* parent) -> GameObject& {
        GameObject& tile = scene.createObject("ColourTile", parent);
        tile.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, kColourTile);
        tile.addComponent<engine::Image>().tint = engine::Color{0, 0, 0, 0};
        // Side and top must match the inset of 10 given to the disc below: 124 - 20 = 104 is the
        // disc's width. The ring is then 122 wide and starts at 1, just inside the tile.
        selectionRing(scene, tile, kColourTile.x - 20, 10);
        marbleDisc(scene, tile, 10, 4.0f);
        return tile;
    };
}

// Fills the browsing screen and hands its grid and three buttons to the manager. No press handlers
// are attached here, only pointers stored.
void buildViewScreen(engine::Scene& scene, GameObject& view, MarbleManager& m) {
    caption(scene, &view, "collectionCaption", "Tap a marble to see it", 735, 60, theme::fontSmall,
            theme::textDim);
    // The grid takes what is left between the caption and the button row. Row offsets count up
    // from the bottom edge, so the row's offset, the button's height and one gap come off the
    // height.
    constexpr float gridTop = 805;
    constexpr float gridHeight =
        engine::kReferenceHeight - gridTop - screen::upperRow - theme::buttonHeight - theme::spacing;
    TileGridStyle tiles;
    tiles.cell = kCollectionTile;
    GameObject& grid = MakeTileGrid(scene, &view, "collectionArea", "marbleContainer", tiles);
    // MakeTileGrid returns the container of the tiles, which sits in a viewport inside the area.
    // It is the area, two parents up, that is placed; the tiles belong under the container.
    engine::rectOf(*grid.parent()->parent())
        ->place({0.5f, 0.0f}, {screen::contentWidth, gridHeight}, {0, gridTop}, {0.5f, 0.0f});
    m.marbleContainer = &grid;

    // One button and one gap: the left edges are the margin plus 0, 1 and 2 steps.
    const float step = kThirdButton + theme::spacing;
    m.addButton = &MakeRowButton(scene, &view, "addButton", "Add", theme::margin, screen::upperRow,
                                 kThirdButton, theme::success, theme::textOnAccent);
    m.editButton = &MakeRowButton(scene, &view, "editButton", "Edit", theme::margin + step, screen::upperRow,
                                  kThirdButton, theme::secondary, theme::textOnAccent);
    m.deleteButton = &MakeRowButton(scene, &view, "deleteButton", "Delete", theme::margin + 2 * step,
                                    screen::upperRow, kThirdButton, theme::danger, theme::text);
}

// Fills the add screen from the palette down to Save. The preview, the name field and Back are not
// made here, because they belong to the panel and sit outside both screens.
void buildAddScreen(engine::Scene& scene, GameObject& add, MarbleManager& m) {
    caption(scene, &add, "colourCaption", "Colour", 735, 60, theme::fontSmall, theme::textDim);
    TileGridStyle colours;
    colours.cell = kColourTile;
    // A quarter of the usual gap packs the small colour tiles closer together than the marbles.
    colours.spacing = {theme::spacing * 0.25f, theme::spacing * 0.25f};
    colours.padding = theme::spacing * 0.25f;
    GameObject& palette = MakeTileGrid(scene, &add, "paletteArea", "colorContainer", colours);
    engine::rectOf(*palette.parent()->parent())
        ->place({0.5f, 0.0f}, {screen::contentWidth, 300}, {0, 805}, {0.5f, 0.0f});
    m.colorContainer = &palette;

    // Two buttons and one gap make up the content width.
    const float half = (screen::contentWidth - theme::spacing) * 0.5f;
    // The offset counts from the bottom: 1920 - 1140 - 150 = 630 puts the row's lower edge 1290
    // down, between the palette, which ends at 1105, and the hint at 1320. Reset uses the same sum
    // and has to move with it.
    m.uploadImageButton = &MakeRowButton(scene, &add, "uploadImageButton", "Photo", theme::margin,
                                         1920 - 1140 - 150, half, theme::secondary, theme::textOnAccent);
    m.resetButton = &MakeRowButton(scene, &add, "resetButton", "Reset", theme::margin + half + theme::spacing,
                                   1920 - 1140 - 150, half, theme::panelLight, theme::text);
    caption(scene, &add, "photoHint", "A photo is cut to a disc and tinted by the colour.", 1320, 60,
            theme::fontSmall, theme::textDim);

    // Starts empty but keeps its strip from 1400 to 1510, so a message that appears moves nothing
    // else.
    engine::TextLabel& taken =
        caption(scene, &add, "nameTakenMessage", "", 1400, 110, theme::fontSmall, theme::danger);
    m.nameTakenMessage = &taken;
    caption(scene, &add, "saveHint", "Saving is paid for with a short ad.", 1920 - screen::upperRow - 70, 60,
            theme::fontSmall, theme::textDim);
    // Starts one gap to the right of Back, which BuildMarblesPanel puts at the margin in the same
    // row.
    m.saveButton =
        &MakeRowButton(scene, &add, "saveButton", "Save", theme::margin + screen::backWidth + theme::spacing,
                       screen::lowerRow, screen::wideButton, theme::accent, theme::textOnAccent);
}

// Builds the offer as a card over a dim, full-size backdrop. Tops on the card count from its own
// upper edge: title 60, preview 210, text 660, buttons 850 and 1030, message 1205. The message
// ends at 1265 on a card 1300 high, so little room is left at the bottom.
void buildAdScreen(engine::Scene& scene, GameObject& overlay, MarbleManager& m) {
    overlay.addComponent<engine::RectTransform>().stretch();
    overlay.addComponent<engine::Image>().tint = theme::overlayDim;

    GameObject& card = scene.createObject("adCard", &overlay);
    card.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, {920, 1300});
    auto& cardImage = card.addComponent<engine::Image>();
    cardImage.shape = engine::Image::Shape::rounded;
    cardImage.cornerRadius = theme::radiusLarge;
    cardImage.tint = theme::panel;

    GameObject& heading =
        MakeLabel(scene, &card, "adTitle", "Save this marble?", theme::fontHeading, theme::text);
    engine::rectOf(heading)->place({0.5f, 0.0f}, {840, 120}, {0, 60}, {0.5f, 0.0f});
    heading.getComponent<engine::TextLabel>()->bold = true;
    m.bigMarbleImage2 = &preview(scene, &card, "bigMarbleImage2", 210, 420);
    GameObject& body =
        MakeLabel(scene, &card, "adText", "Watch a short ad to the end and your marble is saved.",
                  theme::fontBody, theme::textDim);
    engine::rectOf(body)->place({0.5f, 0.0f}, {820, 160}, {0, 660}, {0.5f, 0.0f});

    ButtonStyle watch;
    watch.size = {760, theme::buttonHeight};
    GameObject& show = MakeButton(scene, &card, "showRewardedAdButton", "Watch ad", watch);
    engine::rectOf(show)->place({0.5f, 0.0f}, watch.size, {0, 850}, {0.5f, 0.0f});
    // The listener holds the manager by reference, so the manager has to live as long as the
    // button does.
    show.getComponent<engine::Button>()->onClick.addListener([&m] { m.ShowRewardedAd(); });

    // Copied from the first button's style so that both have one size; only the colours differ,
    // which makes the refusal the quieter choice.
    ButtonStyle close = watch;
    close.fill = theme::panelLight;
    close.textColor = theme::text;
    GameObject& closeButton = MakeButton(scene, &card, "adCloseButton", "Not now", close);
    engine::rectOf(closeButton)->place({0.5f, 0.0f}, close.size, {0, 1030}, {0.5f, 0.0f});
    // Under the buttons, where the eye goes after a press on Watch ad.
    engine::GameObject& notReady =
        MakeLabel(scene, &card, "adNotReadyText", "", theme::fontSmall, theme::accent);
    engine::rectOf(notReady)->place({0.5f, 0.0f}, {820, 60}, {0, 1205}, {0.5f, 0.0f});
    m.adNotReadyMessage = notReady.getComponent<engine::TextLabel>();
    // Hidden as well as empty: showing a message takes both a text and an active object.
    notReady.setActive(false);

    // Escape clicks this button instead of calling adScreenOff itself, so both ways out run the
    // same listeners.
    auto* closeControl = closeButton.getComponent<engine::Button>();
    closeControl->onClick.addListener([&m] { m.adScreenOff(); });
    // The offer is answered before the add screen beneath can be used again; Escape is its
    // "Not now".
    overlay.addComponent<engine::ModalLayer>().onBack = [closeControl] { closeControl->click(); };
}

}  // namespace

// Expects the panel object in refs, and the roster's manager too if the collection is to reach it,
// so the play screen is built earlier. Sets refs.marbleManager, which the back navigation, the
// button hints and the delete confirmation use afterwards.
void BuildMarblesPanel(engine::Scene& scene, LobbyRefs& refs) {
    if (!refs.marblesPanel) {
        engine::log::error(
            "BuildMarblesPanel: refs.marblesPanel is not set; make the marbles panel object (with a "
            "RectTransform) first. Nothing was built.");
        // Leaves before anything is created, so refs.marbleManager is not set; the lobby set-up
        // tests that pointer before using it.
        return;
    }
    // The manager's creation reads the wired fields: it must not run before they are all set.
    engine::Scene::BuildScope scope(scene);
    GameObject& panel = *refs.marblesPanel;

    GameObject& owner = scene.createObject("marbleManager");
    // The component is added first and wired afterwards, which works because the build scope above
    // lasts to the end of this function, past the last field set by buildAdScreen.
    auto& m = owner.addComponent<MarbleManager>();
    refs.marbleManager = &m;
    m.marbleTileTemplate = collectionTileTemplate();
    m.colourTileTemplate = colourTileTemplate();
    m.lobbyPanel = refs.lobbyPanel;
    m.marblesPanel = refs.marblesPanel;
    // Without a roster manager the reference is simply not set, and the panel is still built.
    if (refs.racingMarblesManager) m.scriptReference = &refs.racingMarblesManager->gameObject();

    GameObject& title = MakeLabel(scene, &panel, "titleText", "Marbles", theme::fontHeading, theme::text);
    engine::rectOf(title)->place({0.5f, 0.0f}, {1000, 140}, {0, theme::margin + 70});
    m.bigMarbleImage = &preview(scene, &panel, "bigMarbleImage", kPreviewTop, kPreviewSide);
    engine::TextLabel& name =
        caption(scene, &panel, "bigMarbleName", "", kNameTop, 100, theme::fontHeading, theme::text);
    name.bold = true;
    name.wrap = false;
    m.bigMarbleName = &name;

    // The input field lies on the same strip as the name label, 625 to 725, so it starts hidden to
    // keep the two from showing at once.
    GameObject& field = scene.createObject("bigMarbleNameInputField", &panel);
    PlaceTop(field, kNameTop, {760, 100});
    auto& fieldBack = field.addComponent<engine::Image>();
    fieldBack.shape = engine::Image::Shape::rounded;
    fieldBack.cornerRadius = theme::radius;
    fieldBack.tint = theme::panelLight;
    auto& input = field.addComponent<engine::InputField>();
    m.bigMarbleNameInputField = &input;
    field.setActive(false);

    GameObject& view = scene.createObject("marblesViewScreen", &panel);
    view.addComponent<engine::RectTransform>().stretch();
    m.marblesViewScreen = &view;
    buildViewScreen(scene, view, m);
    BuildCareerPanel(scene, view, m);

    GameObject& add = scene.createObject("marblesAddScreen", &panel);
    add.addComponent<engine::RectTransform>().stretch();
    m.marblesAddScreen = &add;
    buildAddScreen(scene, add, m);
    // Of the two screens only the browsing one is left active, so the panel starts out on the
    // collection.
    add.setActive(false);

    // A child of the panel, not of either screen, so one button serves both and stays when they
    // are switched.
    m.backButton = &MakeRowButton(scene, &panel, "backButton", "Back", theme::margin, screen::lowerRow,
                                  screen::backWidth, theme::panelLight, theme::text);

    // Created after the panel's other children, so it is drawn over them.
    GameObject& adScreen = scene.createObject("AdScreen", &panel);
    m.AdScreen = &adScreen;
    buildAdScreen(scene, adScreen, m);
}

// Words the question by the number of races: for a marble called Ruby, 0 gives "Delete Ruby? It
// has not raced yet.", 1 gives "Its 1 race stays in the history." and 3 gives "Its 3 races stay in
// the history." A negative count reads as 0.
std::string DeleteQuestion(const std::string& name, int races) {
    const std::string question = "Delete " + name + "?";
    if (races <= 0) return question + " It has not raced yet.";
    if (races == 1) return question + " Its 1 race stays in the history.";
    return question + " Its " + std::to_string(races) + " races stay in the history.";
}

// Puts the dialog between a delete request and the removal. The hook keeps a reference to the
// dialog, which must therefore outlive the manager's use of it.
void ConfirmDeletesWith(MarbleManager& manager, ConfirmDialog& dialog) {
    manager.confirmDelete = [&dialog](const Marble& marble, std::function<void()> remove) {
        // Looked up at each request, so the count includes races run since the panel was built.
        // The career is found by the marble's name; with no history store the count is 0.
        HistoryStore* history = RaceHistory::get();
        const int races = history ? history->career(marble.name).races : 0;
        // The removal is handed to the dialog as the action behind "Delete"; nothing is removed
        // here. The last field, left empty, gives "Keep" no action of its own.
        dialog.Ask({DeleteQuestion(marble.name, races), "Delete", "Keep", std::move(remove), {}});
    };
}

}  // namespace game
