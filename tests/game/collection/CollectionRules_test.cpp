// The collection rules against a fake screen: the limits, the taken-name check, and which
// screen and roster calls saving, deleting and going back make, in which order, with
// what the store holds at each.
#include "game/collection/CollectionRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/image/ImageCodec.h"
#include "engine/storage/Base64.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "game/store/MarbleDocument.h"
#include "game/store/SaveSystem.h"

namespace {

using game::MarbleList;
using game::MarbleRef;
using Names = std::vector<std::string>;

// Makes a new object on each call, so two marbles of the same name are still distinct. The colour
// is fixed because these tests look at names, order and pictures.
MarbleRef marble(const std::string& name, const std::string& picture = "") {
    auto m = std::make_shared<game::Marble>();
    m->name = name;
    m->color = "#FF0000";
    m->imageBase64 = picture;
    return m;
}

// Names run from M1 to M<count>, so M1 is the one seed() selects and M2 exists even at the lower
// limit of two.
MarbleList numbered(int count) {
    MarbleList out;
    for (int i = 1; i <= count; ++i) out.push_back(marble("M" + std::to_string(i)));
    return out;
}

// Reads the store afresh and joins the names with commas, as in "M1,M3". A document that can't be
// read gives the same empty string as an empty collection.
std::string storedNames() {
    auto doc = game::readMarbleDocument(engine::Preferences::get().getString(game::kMarblesKey, ""));
    std::string out;
    for (const auto& m : doc ? doc->items : MarbleList{}) out += (out.empty() ? "" : ",") + m->name;
    return out;
}

// Records every call as a line; the roster calls also note what the store held then.
class FakeScreen : public game::CollectionScreen {
public:
    // Tile objects are created here, and neither clearing nor destroying below removes them, so
    // the pointers handed to the rules stay valid for the whole test.
    engine::Scene scene{"fake", 9};
    Names calls;
    std::map<std::string, std::function<void()>> presses;  // by tile name
    std::string field;
    bool addShown = false;
    // Makes tintPreview() and showPicture() answer false, as a screen without a preview would.
    bool previewMissing = false;

    void clearMarbleTiles() override { calls.push_back("clear tiles"); }
    engine::GameObject* makeMarbleTile(const MarbleRef& m, std::function<void()> onPress) override {
        calls.push_back("tile " + m->name);
        presses[m->name] = std::move(onPress);
        return &scene.createObject(m->name);
    }
    void destroyTile(engine::GameObject& tile) override { calls.push_back("destroy " + tile.name()); }
    void makeColorTile(const std::string& color, std::function<void()> onPress) override {
        // Colour tiles share the map with marble tiles, keyed by their colour string. They leave
        // no line in calls, so the expected sequences don't list them.
        presses[color] = std::move(onPress);
    }
    void showMarble(const game::Marble& m) override { calls.push_back("show " + m.name); }
    // Answers without recording, so tinting never shows up in an expected sequence.
    bool tintPreview(const engine::Color&) override { return !previewMissing; }
    bool showPicture(const std::shared_ptr<engine::Sprite>& s) override {
        calls.push_back(s ? "picture" : "no picture");
        return !previewMissing;
    }
    void blankPreview() override { calls.push_back("blank"); }
    std::string nameFieldText() const override { return field; }
    void setNameFieldText(const std::string& text) override { field = text; }
    void showAddScreen(bool shown) override {
        addShown = shown;
        calls.push_back(shown ? "add screen" : "view screen");
    }
    bool addScreenShown() const override { return addShown; }
    void showSaved(const std::string& name) override {
        // Saving closes the add screen by itself: no separate "view screen" line is expected after
        // a save.
        addShown = false;
        calls.push_back("saved " + name);
    }
    void showNameTaken(const std::string& name) override { calls.push_back("taken " + name); }
    void adScreenOn() override { calls.push_back("ad on"); }
    void adScreenOff() override { calls.push_back("ad off"); }
    void showLobby() override { calls.push_back("lobby"); }
    void rosterAddOneMarble(const MarbleRef& m, const std::optional<std::string>& previous) override {
        // Gives the marble, then the name it replaces ("-" when there is none), then the stored
        // names at that moment. "roster add Garnet Ruby [Ruby,Jade]" therefore means that the
        // roster heard of the rename before the store was written.
        calls.push_back("roster add " + m->name + " " + previous.value_or("-") + " [" + storedNames() + "]");
    }
    void rosterDeleteForever(const MarbleRef& m) override {
        calls.push_back("roster delete " + m->name + " [" + storedNames() + "]");
    }
};

class CollectionRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh in-memory store keeps tests apart. The fixture's members are built before
        // SetUp() runs, so the rules object already exists when the store is put in place.
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
        engine::log::setStderrEnabled(false);
    }
    void TearDown() override {
        engine::Preferences::reset();
        engine::log::setStderrEnabled(true);
    }
    // The state a set-up leaves: the stored collection, its tiles, the first selected.
    void seed(const MarbleList& collection) {
        game::SaveSystem::SaveMarbles(collection);
        rules.marbles = collection;
        rules.LoadMarbleObjects();
        // Takes the front element, so the collection must not be empty.
        rules.SelectMarble(collection.front());
        // Cleared last, so that a test sees only the calls its own actions cause and not those of
        // the set-up.
        fake.calls.clear();
    }

    FakeScreen fake;
    // Declared after the screen it refers to, so it is built later and destroyed earlier.
    game::CollectionRules rules{fake};
    engine::log::LogCapture logs;
};

TEST_F(CollectionRulesTest, TheLimitsOfTwoAndFourteen) {
    struct Case {
        int count;
        bool add, remove;
    };
    for (const Case& c :
         {Case{2, true, false}, Case{3, true, true}, Case{13, true, true}, Case{14, false, true}}) {
        SCOPED_TRACE(c.count);
        fake.calls.clear();
        seed(numbered(c.count));
        rules.HandleAddButtonClick();
        EXPECT_EQ(fake.addShown, c.add);
        // A refused click must leave no trace at all on the screen, not merely keep the add screen
        // closed.
        EXPECT_EQ(fake.calls.empty(), !c.add);
        fake.addShown = false;
        fake.calls.clear();
        // Pressing the tile runs the callback the rules gave it, which selects M2 as the one to
        // delete.
        fake.presses.at("M2")();
        rules.HandleDeleteButtonClick();
        // At 14 the deletion leaves 13; at 2 it is refused and both marbles stay.
        EXPECT_EQ(rules.marbles.size(), static_cast<std::size_t>(c.remove ? c.count - 1 : c.count));
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "destroy M2"), c.remove ? 1 : 0);
    }
}

TEST_F(CollectionRulesTest, DeleteTellsTheRosterThenStoresThenDropsTheTileAndSelectsTheFirst) {
    seed(numbered(3));
    fake.presses.at("M2")();
    fake.calls.clear();
    rules.HandleDeleteButtonClick();
    // The bracketed list still holds M2, which proves that the roster is told before the store
    // changes. "show M1" comes from the new selection, since M2 was selected until then.
    EXPECT_EQ(fake.calls, (Names{"roster delete M2 [M1,M2,M3]", "destroy M2", "show M1"}));
    EXPECT_EQ(storedNames(), "M1,M3");
    EXPECT_EQ(rules.tileMap().size(), 2u);
    EXPECT_EQ(rules.selectedMarble, rules.marbles.front());
}

TEST_F(CollectionRulesTest, TheTakenNameCheck) {
    struct Case {
        bool edit;
        const char* name;
        bool taken;
    };
    // Exact comparison; in edit mode the edited marble (the selected one, Ruby) does not count.
    const Case cases[] = {{false, "Jade", true}, {false, "jade", false}, {false, "Jade ", false},
                          {true, "Jade", true},  {true, "Ruby", false},  {false, "Ruby", true},
                          {false, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edit " : "add ") + c.name);
        seed({marble("Ruby"), marble("Jade")});
        // seed() has selected Ruby, so the edit cases edit Ruby, while the add cases start a new
        // marble that has no name of its own to exempt.
        c.edit ? rules.HandleEditButtonClick() : rules.HandleAddButtonClick();
        fake.field = c.name;
        fake.calls.clear();
        EXPECT_EQ(rules.nameTaken(c.name), c.taken);
        rules.HandleSaveButtonClick();
        // A free name, even an empty one, leads to the ad screen and a taken one to the message.
        // Neither writes to the store, as the next check shows.
        EXPECT_EQ(fake.calls, (Names{c.taken ? "taken " + std::string(c.name) : "ad on"}));
        EXPECT_EQ(storedNames(), "Ruby,Jade");
    }
}

TEST_F(CollectionRulesTest, SaveOrders) {
    struct Case {
        bool edit;
        const char* name;
        Names calls;
        const char* stored;
    };
    // Adding appends at the end, while editing keeps the marble's place in the list. The roster
    // gets a previous name only when the name changed: "ruby" for "Ruby" counts as a rename, and
    // saving "Ruby" unchanged passes "-".
    const Case cases[] = {
        {false,
         "Pearl",
         {"ad off", "roster add Pearl - [Ruby,Jade]", "clear tiles", "tile Ruby", "tile Jade", "tile Pearl",
          "saved Pearl"},
         "Ruby,Jade,Pearl"},
        {true,
         "Garnet",
         {"ad off", "roster add Garnet Ruby [Ruby,Jade]", "clear tiles", "tile Garnet", "tile Jade",
          "saved Garnet"},
         "Garnet,Jade"},
        {true,
         "ruby",
         {"ad off", "roster add ruby Ruby [Ruby,Jade]", "clear tiles", "tile ruby", "tile Jade",
          "saved ruby"},
         "ruby,Jade"},
        {true,
         "Ruby",
         {"ad off", "roster add Ruby - [Ruby,Jade]", "clear tiles", "tile Ruby", "tile Jade", "saved Ruby"},
         "Ruby,Jade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edit " : "add ") + c.name);
        seed({marble("Ruby"), marble("Jade")});
        c.edit ? rules.HandleEditButtonClick() : rules.HandleAddButtonClick();
        fake.field = c.name;
        fake.calls.clear();
        // Called directly, where the save button would first open the ad screen.
        rules.SaveChanges();
        EXPECT_EQ(fake.calls, c.calls);
        EXPECT_EQ(storedNames(), c.stored);
        EXPECT_EQ(rules.selectedMarble->name, c.name);
        EXPECT_FALSE(rules.isEditMode);
        // Rebuilding must leave one tile entry for each marble, with no entry left under a
        // replaced name.
        EXPECT_EQ(rules.tileMap().size(), rules.marbles.size());
    }
}

TEST_F(CollectionRulesTest, BackLeavesTheAddScreenWithoutSavingKeepingTheEditedMarbleElseGoesToTheLobby) {
    seed({marble("Ruby"), marble("Jade")});
    // Jade is not the first marble, so "show Jade" below can't be mistaken for falling back to the
    // front of the list.
    fake.presses.at("Jade")();
    rules.HandleEditButtonClick();
    fake.field = "Changed";
    fake.calls.clear();
    rules.HandleBackButtonClick();
    EXPECT_EQ(fake.calls, (Names{"view screen", "show Jade"}));
    EXPECT_EQ(rules.selectedMarble->name, "Jade");
    // With the add screen closed, the same button now leaves for the lobby.
    rules.HandleBackButtonClick();
    EXPECT_EQ(fake.calls.back(), "lobby");
    EXPECT_EQ(storedNames(), "Ruby,Jade");
    // The marble in memory must be untouched too, not just the stored one.
    EXPECT_EQ(rules.marbles[1]->name, "Jade");
}

TEST_F(CollectionRulesTest, APictureWaitsForTheSaveOnlyWhenThePreviewShowsIt) {
    engine::Picture p(4, 4, engine::PixelFormat::rgb24);
    // A real encoded PNG, so that the rules can decode it into a sprite.
    const std::string picture = engine::base64Encode(engine::encodePng(p));
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing);
        seed({marble("Ruby", picture), marble("Jade")});
        fake.previewMissing = missing;
        rules.HandleEditButtonClick();
        // The sprite is kept for the save only if showPicture() reported success.
        EXPECT_EQ(static_cast<bool>(rules.saveSprite), !missing);
        // Reset drops the waiting sprite and returns to white, whether or not the preview could
        // show the picture.
        rules.HandleResetButtonClick();
        EXPECT_FALSE(rules.saveSprite);
        EXPECT_EQ(rules.selectedColorString, "#FFFFFF");
        fake.previewMissing = false;
    }
}

}  // namespace
