// The roster screen as the lobby builds it: set-up from the store, tiles pressed through
// the pointer input, the buttons, the views, the big preview and the favourite marble.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/image/Picture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleDisc.h"
#include "game/collection/MarbleLook.h"
#include "game/collection/MarblePicture.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/roster/RosterTestKit.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/PlayScreenTestKit.h"

namespace rostertest {
namespace {

using engine::GameObject;
using Names = std::vector<std::string>;

// Runs the real screen with a runtime, a store and pointer input. A test calls open() first: it
// builds the scene that the helpers search and sets up the manager they reach through refs.
class ScreenTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The clock and the main-thread queue outlive a single test, so both are brought to a
        // known state before a scene is built.
        engine::time::reset();
        engine::mainthread::markCurrentAsMain();
        engine::mainthread::drain();
    }
    void TearDown() override {
        // The scene goes first, while the store is still there, and the base class takes the store
        // down last.
        runtime.reset();
        engine::time::reset();
        StoreTest::TearDown();
    }

    // Stores the collection (and the roster, unless null), builds the lobby with its play
    // screen shown and runs one frame.
    void open(const MarbleList& collection, const MarbleList* roster) {
        // The store has to be filled before the runtime starts, because the manager reads
        // collection and roster during its set-up.
        game::SaveSystem::SaveMarbles(collection);
        // A null roster leaves the key unwritten, which is the state of a first start, and differs
        // from storing an empty list.
        if (roster) game::SaveSystem::SaveRacingMarbles(*roster);
        std::vector<engine::SceneSetup> scenes;
        scenes.push_back(
            {"Lobby", [this](engine::Scene& s, engine::ScenePreparation*) { build(s); }, nullptr});
        runtime = std::make_unique<engine::Runtime>(std::move(scenes));
        runtime->start(0);
        frame();
    }

    void build(engine::Scene& s) { playscreentest::buildPlayScreen(s, refs, true); }

    void frame() { runtime->runFrame(1.0f / 60); }
    engine::Scene& scene() { return runtime->activeScene(); }
    game::RacingMarblesManager& manager() { return *refs.racingMarblesManager; }
    game::RosterRules& rules() { return manager().rules(); }

    // Finds the first object of that name, passing over those already marked for destruction. A
    // missing name records a failure but still returns some object, so the reference stays usable
    // and the test runs on; a later failure may only follow from this one.
    GameObject& named(const std::string& name) {
        for (GameObject* o : scene().hierarchy())
            if (o->name() == name && !o->isPendingDestroy()) return *o;
        ADD_FAILURE() << "no object " << name;
        return *scene().hierarchy().front();
    }
    // Names the live tiles in order. A destroyed tile stays a child until the frame ends, so
    // leaving out the pending ones gives the right list straight after a press.
    Names tiles(const char* container) {
        Names out;
        for (GameObject* t : named(container).children())
            if (!t->isPendingDestroy()) out.push_back(t->name());
        return out;
    }
    GameObject& tile(const char* container, const std::string& name) {
        for (GameObject* t : named(container).children())
            if (t->name() == name && !t->isPendingDestroy()) return *t;
        ADD_FAILURE() << "no tile " << name << " in " << container;
        return named(container);
    }
    // A pointer press, held: what a tile reacts to.
    void pressDown(GameObject& o) { input.pointerDown(scene(), engine::UiInput::middleOf(o)); }
    void release(GameObject& o) { input.pointerUp(scene(), engine::UiInput::middleOf(o)); }
    void click(const std::string& name) {
        GameObject& o = named(name);
        // A failed assertion here returns from click() alone and not from the test that called it.
        ASSERT_TRUE(o.activeInHierarchy()) << name << " is hidden";
        pressDown(o);
        release(o);
    }
    // True if the object and all its parents are active. Tests use activeSelf() instead where the
    // object's own switch matters, whatever its parents do.
    bool shown(const std::string& name) { return named(name).activeInHierarchy(); }
    // The fallback text separates a favourite that was never stored from one stored as an empty
    // string.
    std::string liked() { return engine::Preferences::get().getString(game::kLikedMarbleKey, "<absent>"); }
    engine::Image& imageOf(GameObject& view) {
        return *view.findChild(game::kImageChild)->getComponent<engine::Image>();
    }

    game::LobbyRefs refs;
    std::unique_ptr<engine::Runtime> runtime;
    engine::UiInput input;
};

TEST_F(ScreenTest, SetUpShowsRosterAndPoolAndSelectsTheFirst) {
    MarbleList roster{marble("Ruby", "#FF0000"), marble("Jade", "#00FF00")};
    open({marble("Ruby", "#FF0000"), marble("Jade", "#00FF00"), marble("Onyx", "#000000")}, &roster);

    EXPECT_EQ(tiles("racingMarblesContainer"), (Names{"Ruby", "Jade"}));
    EXPECT_EQ(tiles("addMarbleContainer"), (Names{"Onyx"}));
    EXPECT_EQ(tiles("currentlyRacingContainer"), Names{});
    ASSERT_TRUE(rules().selectedMarble);
    EXPECT_EQ(rules().selectedMarble->name, "Ruby");
    // Nothing was pressed: the selection made during set-up already stores the favourite.
    EXPECT_EQ(liked(), "Ruby");
    EXPECT_TRUE(shown("deleteButton"));
    EXPECT_FALSE(shown("error"));
    EXPECT_FALSE(shown("loadingImage"));
    EXPECT_TRUE(shown("racingMarblesView"));
    EXPECT_FALSE(named("addMarblesView").activeSelf());
    // The preview has the colour of the selected Ruby: FF in the red place is 255 of 255, so 1.0.
    // Jade's #00FF00 gives green 1 and red 0 below.
    EXPECT_EQ(imageOf(named("bigMarbleImage")).tint.r, 1.0f);
    EXPECT_EQ(imageOf(tile("racingMarblesContainer", "Jade")).tint.g, 1.0f);
    EXPECT_EQ(imageOf(tile("racingMarblesContainer", "Jade")).tint.r, 0.0f);
    EXPECT_NE(rules().tileOf(rules().selectedMarble), nullptr);
    EXPECT_TRUE(logs.contains("marble color is #FF0000"));
}

TEST_F(ScreenTest, EmptyRosterShowsTheErrorLabelAndSelectsNothing) {
    open({marble("Ruby"), marble("Jade"), marble("Onyx")}, nullptr);
    EXPECT_EQ(tiles("racingMarblesContainer"), Names{});
    EXPECT_EQ(tiles("addMarbleContainer"), (Names{"Ruby", "Jade", "Onyx"}));
    EXPECT_EQ(rules().selectedMarble, nullptr);
    EXPECT_FALSE(named("deleteButton").activeSelf());
    EXPECT_TRUE(shown("error"));
    EXPECT_EQ(named("error").getComponent<engine::TextLabel>()->text, "Add marbles to the race");
    // With nothing to select, set-up must not write a favourite either.
    EXPECT_EQ(liked(), "<absent>");
}

TEST_F(ScreenTest, ARosterTileSelectsOnThePressAndEverySelectionWritesTheFavourite) {
    MarbleList roster = marbles({"Ruby", "Jade"});
    open(roster, &roster);
    GameObject& jade = tile("racingMarblesContainer", "Jade");
    pressDown(jade);  // not released
    EXPECT_EQ(rules().selectedMarble->name, "Jade");
    EXPECT_EQ(liked(), "Jade");
    release(jade);
    // Changes the stored favourite behind the screen's back. Pressing the tile that is already
    // selected has to write it again, so a shortcut for an unchanged selection would fail here.
    engine::Preferences::get().setString(game::kLikedMarbleKey, "someone else");
    pressDown(jade);
    release(jade);
    EXPECT_EQ(liked(), "Jade");
}

TEST_F(ScreenTest, PickingAndAddingThroughTheScreen) {
    MarbleList roster = marbles({"Ruby"});
    open(marbles({"Ruby", "Jade", "Onyx", "Opal"}), &roster);
    click("addMarblesButton");
    EXPECT_TRUE(shown("addMarblesView"));
    EXPECT_FALSE(shown("racingMarblesView"));
    // Presses aim at the middle of a tile, so a frame runs after the view is shown and before a
    // tile in it is pressed.
    frame();
    // Onyx is pressed before Jade, against their order in the pool, to show that the picked list
    // follows the presses.
    pressDown(tile("addMarbleContainer", "Onyx"));
    pressDown(tile("addMarbleContainer", "Jade"));
    EXPECT_EQ(tiles("addMarbleContainer"), (Names{"Opal"}));
    EXPECT_EQ(tiles("currentlyRacingContainer"), (Names{"Onyx", "Jade"}));
    frame();
    pressDown(tile("currentlyRacingContainer", "Onyx"));  // unpick
    // An unpicked tile returns to the end of the pool and not to its old place, which was before
    // Opal.
    EXPECT_EQ(tiles("addMarbleContainer"), (Names{"Opal", "Onyx"}));
    frame();

    // Back keeps the picks; the add-marbles button shows them as they were.
    click("backButton");
    EXPECT_TRUE(shown("racingMarblesView"));
    EXPECT_TRUE(shown("playScreenPanel"));
    click("addMarblesButton");
    EXPECT_EQ(tiles("currentlyRacingContainer"), (Names{"Jade"}));

    click("addToRaceButton");
    EXPECT_EQ(tiles("racingMarblesContainer"), (Names{"Ruby", "Jade"}));
    EXPECT_EQ(tiles("currentlyRacingContainer"), Names{});
    EXPECT_TRUE(shown("racingMarblesView"));
    EXPECT_FALSE(shown("addMarblesView"));
    // Adding selects the marble, and selecting stores the favourite, so the last marble added
    // becomes the favourite without a press on its tile.
    EXPECT_EQ(liked(), "Jade");
    EXPECT_EQ(storedRoster(), (Names{"Ruby", "Jade"}));
    frame();
    // childCount() also counts tiles waiting to be destroyed, so this check needs the frame before
    // it.
    EXPECT_EQ(named("racingMarblesContainer").childCount(), 2u);  // the picked tile is gone
}

TEST_F(ScreenTest, BackOnTheRosterViewLeavesForTheLobby) {
    MarbleList roster = marbles({"Ruby", "Jade"});
    open(roster, &roster);
    // The same button has two meanings: from the add view it returns to the roster, and from the
    // roster view, shown here, it leaves the play screen.
    click("backButton");
    EXPECT_TRUE(named("lobbyPanel").activeSelf());
    EXPECT_FALSE(named("playScreenPanel").activeSelf());
}

TEST_F(ScreenTest, DeleteRightAfterSetUpTakesTheFirstMarbleOut) {
    MarbleList roster = marbles({"Ruby", "Jade", "Onyx"});
    open(roster, &roster);
    // No tile is pressed first. The selection made by set-up must be complete enough, tile
    // included, for the button to work at once.
    click("deleteButton");
    EXPECT_EQ(tiles("racingMarblesContainer"), (Names{"Jade", "Onyx"}));
    EXPECT_EQ(tiles("addMarbleContainer"), (Names{"Ruby"}));
    EXPECT_EQ(rules().selectedMarble->name, "Jade");
    EXPECT_EQ(storedRoster(), (Names{"Jade", "Onyx"}));
    // Two marbles are left, so this second press is refused. The button stays visible all the
    // same; the refusal comes from the rules and not from hiding it.
    click("deleteButton");
    EXPECT_TRUE(logs.contains("racing marbles count is 2"));
    EXPECT_TRUE(shown("deleteButton"));
}

// The screen marks the selected roster tile with a ring and names it under the preview.
TEST_F(ScreenTest, TheSelectedTileWearsTheRingAndThePreviewNamesIt) {
    MarbleList roster{marble("Ruby", "#FF0000"), marble("Jade", "#00FF00"), marble("Onyx", "#111111")};
    open(roster, &roster);
    frame();
    // The ring is the outline of the tile's image, and a width of 0 means no ring.
    auto ring = [&](const char* name) { return imageOf(tile("racingMarblesContainer", name)).outlineWidth; };
    auto rings = [&] { return std::vector<float>{ring("Ruby"), ring("Jade"), ring("Onyx")}; };
    // Read from the manager so that the test holds for whatever width is the default.
    const float width = manager().selectionRingWidth;
    EXPECT_EQ(rings(), (std::vector<float>{width, 0, 0}));
    EXPECT_EQ(named("favouriteCaption").getComponent<engine::TextLabel>()->text, "Favourite: Ruby");
    pressDown(tile("racingMarblesContainer", "Jade"));
    // The rings are read after a frame has run, here and after the other changes in this test.
    frame();
    EXPECT_EQ(rings(), (std::vector<float>{0, width, 0}));
    EXPECT_EQ(named("favouriteCaption").getComponent<engine::TextLabel>()->text, "Favourite: Jade");
    pressDown(tile("racingMarblesContainer", "Onyx"));
    frame();
    EXPECT_EQ(rings(), (std::vector<float>{0, 0, width})) << "the ring leaves the tile that had it";
    // A new look reaches every tile.
    manager().selectionRingWidth = 6.0f;
    frame();
    EXPECT_EQ(rings(), (std::vector<float>{0, 0, 6.0f}));
    // Taking Onyx out changes the tiles; the ring goes to the marble before it.
    click("deleteButton");
    frame();
    EXPECT_EQ(ring("Ruby"), 0.0f);
    // Onyx stood at position 2, so the selection and its ring pass to position 1, Jade.
    EXPECT_EQ(ring("Jade"), 6.0f);
}

TEST_F(ScreenTest, StartRaceShowsTheOverlayAndHandsOnTheRoster) {
    MarbleList one = marbles({"Ruby"});
    open(marbles({"Ruby", "Jade"}), &one);
    int started = 0;
    std::optional<game::RaceSetup> race;
    // Takes the place of whatever starts the race. The counter catches a call made for a refused
    // start or made twice, which the stored set-up alone would not show.
    manager().onRaceStarted = [&](game::RaceSetup r) {
        ++started;
        race = std::move(r);
    };
    click("startRaceButton");
    EXPECT_FALSE(named("loadingImage").activeSelf());
    EXPECT_EQ(started, 0) << "a refused roster starts nothing";

    // Handing the unchanged record back replaces its pool tile, so the pick below is made on a
    // tile that the rules created after set-up.
    rules().AddOneMarble(rules().allMarbles->front(),
                         std::nullopt);  // Jade back into the pool, unchanged
    click("addMarblesButton");
    frame();
    pressDown(tile("addMarbleContainer", "Jade"));
    click("addToRaceButton");
    click("startRaceButton");
    EXPECT_TRUE(named("loadingImage").activeSelf());
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(race);
    // The lists are compared record by record, and records are shared pointers to marbles, so
    // equality means the very same marbles and not copies with equal names.
    EXPECT_EQ(*race->roster, *rules().racingMarbles);
}

TEST_F(ScreenTest, ABadColourKeepsTheTemplateLookButStaysSelectable) {
    MarbleList roster{marble("Ruby"), marble("Smudge", "not a colour")};
    open(roster, &roster);
    // Logged once: the tile of Smudge was coloured during set-up, while the preview was showing
    // Ruby.
    EXPECT_EQ(logs.count("Failed to parse color for marble: not a colour"), 1u);
    engine::Image& look = imageOf(tile("racingMarblesContainer", "Smudge"));
    EXPECT_EQ(look.tint.g, 1.0f);  // the template's white
    // Copied before the press, because the checks below need the preview's earlier tint after the
    // selection has changed.
    const engine::Color preview = imageOf(named("bigMarbleImage")).tint;
    logs.clear();
    pressDown(tile("racingMarblesContainer", "Smudge"));
    EXPECT_EQ(liked(), "Smudge");
    EXPECT_TRUE(shown("deleteButton"));
    // A colour that cannot be read leaves the preview as it was, so it still has the tint of the
    // marble shown before.
    EXPECT_EQ(imageOf(named("bigMarbleImage")).tint.r, preview.r);
    EXPECT_EQ(imageOf(named("bigMarbleImage")).tint.g, preview.g);
    // The press writes this one line, from the preview's attempt to use the colour. The tile was
    // not coloured a second time.
    EXPECT_EQ(logs.texts(), (Names{"Failed to parse color for marble: not a colour"}));
}

TEST_F(ScreenTest, PicturesShowOnTilesAndInTheBigPreviewWithoutTheTileInfoLine) {
    engine::Picture picture(4, 4, engine::PixelFormat::rgba32);
    auto ruby = marble("Ruby");
    // The marble carries its picture as text. The same text is the key for fetching its disc
    // below.
    ruby->imageBase64 = game::EncodePicture(&picture);
    MarbleList roster{ruby, marble("Jade")};
    open(roster, &roster);
    ASSERT_NE(imageOf(tile("racingMarblesContainer", "Ruby")).sprite, nullptr);
    ASSERT_NE(imageOf(named("bigMarbleImage")).sprite, nullptr);
    // The disc comes from a shared cache, asked for by picture text and side length. Tile and
    // preview must both hold this same picture, which also shows that the preview does not make a
    // larger one of its own.
    const auto disc = game::marbleDiscs().get(ruby->imageBase64, game::kTileDiscSide);
    EXPECT_EQ(imageOf(tile("racingMarblesContainer", "Ruby")).sprite->picture, disc) << "the marble's disc";
    EXPECT_EQ(imageOf(named("bigMarbleImage")).sprite->picture, disc);
    EXPECT_TRUE(logs.contains("Selected marble image: " + ruby->imageBase64));
    EXPECT_FALSE(logs.contains("Setting sprite for marble"));
    pressDown(tile("racingMarblesContainer", "Jade"));
    // Jade has no picture, so the preview must drop Ruby's sprite and not show it for the wrong
    // marble.
    EXPECT_EQ(imageOf(named("bigMarbleImage")).sprite, nullptr);
}

TEST_F(ScreenTest, NewTilesShowNoBorderAndFullGridsScroll) {
    MarbleList collection;
    // Fourteen marbles are more than the grid can show at once; the check on maxOffset() below
    // confirms it.
    for (int i = 0; i < 14; ++i) collection.push_back(marble("Marble " + std::to_string(i)));
    open(collection, nullptr);
    click("addMarblesButton");
    frame();
    for (GameObject* t : named("addMarbleContainer").children())
        EXPECT_FALSE(t->findChild("selectedBorder")->activeSelf()) << t->name();
    auto* scroll = named("addMarbleContainer").parent()->getComponent<engine::ScrollView>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->maxOffset(), 0.0f);
    // A tile scrolled out of sight takes no press.
    GameObject& last = tile("addMarbleContainer", "Marble 13");
    // The tile's middle lies outside the visible part of the list, so the press must not reach it
    // although the object is active.
    pressDown(last);
    EXPECT_TRUE(rules().selectedMarbles.empty());
    scroll->scrollTo(scroll->maxOffset());
    // The same call succeeds after scrolling, because the tile's middle is worked out anew for
    // each press.
    pressDown(last);
    EXPECT_EQ(namesOf(rules().selectedMarbles), (Names{"Marble 13"}));
}

TEST_F(ScreenTest, RenameFromTheCollectionReplacesTheRosterTileWithAPoolTile) {
    MarbleList roster = marbles({"Ruby", "Jade"});
    open(marbles({"Ruby", "Jade", "Onyx"}), &roster);
    // Selecting Jade first keeps the selection off the marble that is about to be renamed.
    pressDown(tile("racingMarblesContainer", "Jade"));
    rules().AddOneMarble(marble("Gold", "#FFD700"), std::string("Ruby"));
    EXPECT_EQ(tiles("racingMarblesContainer"), (Names{"Jade"}));
    EXPECT_EQ(tiles("addMarbleContainer"), (Names{"Onyx", "Gold"}));
    EXPECT_EQ(rules().selectedMarble->name, "Jade");
    frame();
    EXPECT_EQ(named("racingMarblesContainer").childCount(), 1u);
    // A map entry left over from the old Ruby would show up as a tile whose name differs from its
    // record's.
    for (const auto& [record, t] : rules().tileMap()) EXPECT_EQ(t->name(), record->name);
}

TEST_F(ScreenTest, AManagerWithoutItsTileTemplateMakesNoTilesAndSaysWhatToSet) {
    game::SaveSystem::SaveMarbles(marbles({"Ruby", "Jade"}));
    game::SaveSystem::SaveRacingMarbles(marbles({"Ruby"}));
    game::RacingMarblesManager* bare = nullptr;
    // Builds its own scene in place of open(), which would set up a complete play screen. The
    // lambda fills in the manager's pointer while the scene is being built, so it is read after
    // start().
    runtime = std::make_unique<engine::Runtime>(std::vector<engine::SceneSetup>{
        {"Lobby",
         [&](engine::Scene& s, engine::ScenePreparation*) {
             bare = &s.createObject("racingMarblesManager").addComponent<game::RacingMarblesManager>();
         },
         nullptr}});
    runtime->start(0);
    frame();
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->isSetUp());
    // The message names the marble that got no tile, and it is written once for Ruby.
    EXPECT_EQ(logs.count("RacingMarblesManager: set marbleTileTemplate and the three tile containers in the "
                         "scene set-up; no tile made for Ruby"),
              1u);
    // A tile that could not be made must not be entered as null. The rules keep the roster all the
    // same, so what was stored is not lost through an incomplete scene.
    EXPECT_TRUE(bare->rules().tileMap().empty());
    ASSERT_TRUE(bare->rules().racingMarbles);
    EXPECT_EQ(namesOf(*bare->rules().racingMarbles), (Names{"Ruby"}));
}

}  // namespace
}  // namespace rostertest
