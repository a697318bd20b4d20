// The collection screen: creation, tiles, selection, the palette, the add, edit, reset,
// delete and back buttons, and what a save tells the roster.
#include <gtest/gtest.h>

#include <regex>

#include "engine/image/HtmlColor.h"
#include "engine/image/ImageCodec.h"
#include "engine/storage/Base64.h"
#include "game/collection/CollectionTestKit.h"
#include "game/collection/MarbleDisc.h"
#include "game/collection/MarblePicture.h"

namespace collectiontest {
namespace {

// Keep the sides at 13 or less: x * 20 fits a byte up to 12 * 20 = 240, and 13 * 20 = 260 would
// wrap to 4. The tests here use at most 6 x 4.
std::string pictureText(int w, int h) {
    engine::Picture p(w, h, engine::PixelFormat::rgb24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 20), 90, 255});
    return engine::base64Encode(engine::encodePng(p));
}

// Finds the first line equal to each text in a single snapshot of the log and returns the
// positions in the order of the texts, so that a test can compare when things happened.
std::vector<std::size_t> indicesOf(const engine::log::LogCapture& logs,
                                   const std::vector<std::string>& texts) {
    std::vector<std::size_t> out;
    const auto lines = logs.texts();
    for (const std::string& t : texts) {
        // A text that was not logged keeps the number of lines as its index, one past the last
        // valid one.
        std::size_t at = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == t) {
                at = i;
                break;
            }
        out.push_back(at);
    }
    return out;
}

TEST_F(CollectionTest, CreationTintsWhiteThenShowsTheFirstMarble) {
    open({marble("Ruby", "#FF0000"), marble("Jade", "#00FF00")});

    const auto at = indicesOf(
        logs, {"Loading the rewarded ad.", "selected color is here #FFFFFF", "marble color is #FF0000"});
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    // With the two checks above this also proves that all three lines exist: the largest index is
    // below the line count, so none of them is the mark for a missing line.
    EXPECT_LT(at[2], logs.texts().size());
    EXPECT_EQ(imageOf("bigMarbleImage").tint, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(label(), "Ruby");
    EXPECT_EQ(manager().rules().selectedMarble->name, "Ruby");
    // Showing a marble tints the preview without choosing a colour: the preview is red while the
    // chosen colour is still the white of the creation.
    EXPECT_EQ(manager().rules().selectedColorString, "#FFFFFF");
    // The cast turns the roster into the interface the manager stores, so that two pointers of the
    // same type are compared.
    EXPECT_EQ(manager().rosterListener, static_cast<game::CollectionListener*>(&roster()));
    EXPECT_EQ(ads->loads.size(), 1u);
    EXPECT_EQ(ads->loads[0].adUnitId, manager()._adUnitId);
    EXPECT_EQ(ads->loads[0].request.keywords.size(), 1u);
    EXPECT_TRUE(shown("marblesViewScreen"));
    EXPECT_FALSE(named("marblesAddScreen").activeSelf());
    EXPECT_FALSE(named("AdScreen").activeSelf());
    EXPECT_TRUE(shown("bigMarbleName"));
    EXPECT_FALSE(shown("bigMarbleNameInputField"));
}

TEST_F(CollectionTest, TilesFollowTheCollectionWithOneTilePerMarble) {
    // The bad colour sits in the middle, so a failure that stopped the building of tiles would
    // lose Jade as well.
    open({marble("Ruby", "#FF0000"), marble("Bad", "not a colour"), marble("Jade", "#00FF00")});
    EXPECT_EQ(tiles("marbleContainer"), (Names{"Ruby", "Bad", "Jade"}));
    EXPECT_EQ(manager().rules().tileMap().size(), 3u);
    // The map is keyed by the shared record itself, so marbles with equal contents would still
    // have entries of their own.
    for (const MarbleRef& m : manager().rules().marbles)
        EXPECT_EQ(manager().rules().tileMap().at(m)->name(), m->name);
    // One from this tile, one from the roster's pool tile.
    EXPECT_EQ(logs.count("Failed to parse color for marble: not a colour"), 2u);

    // A tile selects its marble on the press itself, also the one whose look failed.
    input.pointerDown(scene(), engine::UiInput::middleOf(tile("marbleContainer", "Jade")));
    // Checked between pointer down and pointer up, which shows that the selection does not wait
    // for the release.
    EXPECT_EQ(manager().rules().selectedMarble->name, "Jade");
    EXPECT_EQ(label(), "Jade");
    input.pointerUp(scene(), engine::UiInput::middleOf(tile("marbleContainer", "Jade")));
    frame();
    press(tile("marbleContainer", "Bad"));
    EXPECT_EQ(label(), "Bad");
    // The third line comes from the big preview, which tries the same colour when the tile is
    // pressed.
    EXPECT_EQ(logs.count("Failed to parse color for marble: not a colour"), 3u);
    EXPECT_EQ(imageOf("bigMarbleImage").tint, (engine::Color{0, 1, 0, 1}));  // kept from Jade
}

TEST_F(CollectionTest, SelectedPictureIsShownTintedByTheColour) {
    const std::string text = pictureText(6, 4);
    open({marble("Ruby", "#FF0000", text), marble("Jade", "#00FF00")});
    engine::Image& big = imageOf("bigMarbleImage");
    ASSERT_TRUE(big.sprite);
    EXPECT_EQ(big.sprite->picture, game::marbleDiscs().get(text, game::kTileDiscSide)) << "the marble's disc";
    EXPECT_EQ(big.tint, (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(logs.contains("Selected marble image: "));
    press(tile("marbleContainer", "Jade"));
    // A marble without a picture must clear the sprite, or Jade would appear with Ruby's photo.
    EXPECT_FALSE(big.sprite);
}

TEST_F(CollectionTest, PaletteTilesInOrderEachTintedAndSelectingOnlyTheColour) {
    open({marble("Ruby"), marble("Jade")});
    Names palette(game::kMarblePalette.begin(), game::kMarblePalette.end());
    EXPECT_EQ(tiles("colorContainer"), palette);
    for (const std::string& c : palette)
        EXPECT_EQ(imageOf(tile("colorContainer", c)).tint, *engine::parseHtmlColor(c)) << c;

    // On the view screen too a colour tile tints the big preview and changes no marble.
    frame();
    // Calls the rule directly instead of pressing a swatch, since the add screen is not open here.
    manager().rules().SelectColor("#00FFFF");
    EXPECT_EQ(imageOf("bigMarbleImage").tint, (engine::Color{0, 1, 1, 1}));
    EXPECT_EQ(manager().rules().selectedColorString, "#00FFFF");
    EXPECT_EQ(manager().rules().marbles[0]->color, "#FF0000");
    // Choosing a colour changes only the preview and the pending choice; the record and the store
    // are written by a save.
    EXPECT_EQ(namesOf(stored()), (Names{"Ruby", "Jade"}));

    click("addButton");
    press(tile("colorContainer", "#800000"));
    EXPECT_EQ(manager().rules().selectedColorString, "#800000");
    EXPECT_TRUE(logs.contains("selected color is here #800000"));
    manager().rules().SelectColor("nonsense");
    // A colour that does not parse leaves the last good choice in place, so a later save cannot
    // store it.
    EXPECT_EQ(manager().rules().selectedColorString, "#800000");
    EXPECT_EQ(logs.count("Failed to parse color: nonsense"), 1u);
}

TEST_F(CollectionTest, AddButtonOpensTheAddScreenOnlyBelowFourteen) {
    const std::regex defaultName("Marble [0-9]{3}");
    for (int count : {13, 14}) {
        SCOPED_TRACE(count);
        open(numbered(count));
        // A marker text: at 14 marbles it must still be there, which shows that the refused button
        // did not even fill in a new default name.
        manager().bigMarbleNameInputField->setText("untouched");
        click("addButton");
        if (count == 14) {
            EXPECT_FALSE(named("marblesAddScreen").activeSelf());
            EXPECT_EQ(nameField(), "untouched");
            continue;
        }
        EXPECT_TRUE(shown("marblesAddScreen"));
        EXPECT_FALSE(shown("marblesViewScreen"));
        EXPECT_TRUE(shown("bigMarbleNameInputField"));
        EXPECT_FALSE(shown("bigMarbleName"));
        ASSERT_TRUE(std::regex_match(nameField(), defaultName)) << nameField();
        // Skips the seven characters of "Marble " and reads the number after them.
        const int n = std::stoi(nameField().substr(7));
        EXPECT_GE(n, 100);
        // 999 would match the pattern too, but the range of the default names ends at 998.
        EXPECT_LE(n, 998);
        EXPECT_EQ(imageOf("bigMarbleImage").tint, (engine::Color{1, 1, 1, 1}));
        EXPECT_FALSE(imageOf("bigMarbleImage").sprite);
        EXPECT_FALSE(manager().rules().isEditMode);
        // Nothing from an earlier edit may stay behind, or the new marble would overwrite a record
        // or take over its picture.
        EXPECT_FALSE(manager().rules().saveSprite);
    }
}

TEST_F(CollectionTest, DeleteButtonKeepsAtLeastTwo) {
    for (int count : {2, 3}) {
        SCOPED_TRACE(count);
        open(numbered(count));
        // M2 is neither the first nor, with three marbles, the last, so deleting the wrong end of
        // the list would show.
        press(tile("marbleContainer", "M2"));
        click("deleteButton");
        frame();
        // At two marbles the button does nothing: tiles and store both keep their contents.
        if (count == 2) {
            EXPECT_EQ(tiles("marbleContainer"), (Names{"M1", "M2"}));
            EXPECT_EQ(namesOf(stored()), (Names{"M1", "M2"}));
            continue;
        }
        EXPECT_EQ(namesOf(manager().rules().marbles), (Names{"M1", "M3"}));
        EXPECT_EQ(namesOf(stored()), (Names{"M1", "M3"}));
        EXPECT_EQ(tiles("marbleContainer"), (Names{"M1", "M3"}));
        EXPECT_EQ(manager().rules().tileMap().size(), 2u);
        // The deleted marble was the selected one, so the selection falls back to the first that
        // remains.
        EXPECT_EQ(manager().rules().selectedMarble->name, "M1");
        EXPECT_EQ(label(), "M1");
        // The roster forgot it too.
        EXPECT_EQ(namesOf(*roster().rules().allMarbles), (Names{"M1", "M3"}));
    }
}

TEST_F(CollectionTest, EditTellsTheRosterThePreviousNameOnlyOnARename) {
    struct Case {
        const char* newName;
        bool rename;
    };
    // Names are compared with case: going from Ruby to ruby is a rename, and the roster then has
    // to look for its tile under the old name.
    for (const Case& c : {Case{"Ruby", false}, Case{"Garnet", true}, Case{"ruby", true}}) {
        SCOPED_TRACE(c.newName);
        open({marble("Ruby"), marble("Jade")});
        // Drops the lines of the creation, so the checks below see only what the edit logged.
        logs.clear();
        click("editButton");
        EXPECT_TRUE(manager().rules().isEditMode);
        EXPECT_EQ(nameField(), "Ruby");
        typeName(c.newName);
        saveThroughAd();
        const MarbleRef record = manager().rules().marbles[0];
        EXPECT_EQ(record->name, c.newName);
        // Compares pointers: after the save the selection must be the record in the list and not
        // an outdated copy of it.
        EXPECT_EQ(manager().rules().selectedMarble, record);
        if (c.rename) {
            EXPECT_TRUE(logs.contains("Found a tile with the previous name: Ruby"));
        } else {
            EXPECT_TRUE(logs.contains("Found a tile with the same name: Ruby"));
            EXPECT_FALSE(logs.contains("Found a tile with the previous name"));
        }
        // The roster shows the record under its new name at the end of its pool.
        EXPECT_EQ(namesOf(*roster().rules().allMarbles), (Names{"Jade", c.newName}));
        // The store keeps the edited marble in its place, while the roster above moved it to the
        // end, so the two orders differ from here on.
        EXPECT_EQ(namesOf(stored()), (Names{c.newName, "Jade"}));
        EXPECT_EQ(label(), c.newName);
        EXPECT_FALSE(manager().rules().isEditMode);
        EXPECT_TRUE(shown("marblesViewScreen"));
        EXPECT_TRUE(shown("bigMarbleName"));
        EXPECT_FALSE(shown("bigMarbleNameInputField"));
    }
}

TEST_F(CollectionTest, NewMarbleIsAppendedSelectedAndLabelled) {
    open({marble("Ruby"), marble("Jade")});
    click("addButton");
    typeName("Pearl");
    press(tile("colorContainer", "#C0C0C0"));
    saveThroughAd();
    EXPECT_EQ(namesOf(manager().rules().marbles), (Names{"Ruby", "Jade", "Pearl"}));
    EXPECT_EQ(tiles("marbleContainer"), (Names{"Ruby", "Jade", "Pearl"}));
    EXPECT_EQ(manager().rules().selectedMarble->name, "Pearl");
    EXPECT_EQ(label(), "Pearl");
    const MarbleList saved = stored();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2]->color, "#C0C0C0");
    // No photo was picked, and that is stored as an empty text.
    EXPECT_EQ(saved[2]->imageBase64, "");
    EXPECT_EQ(namesOf(*roster().rules().allMarbles), (Names{"Ruby", "Jade", "Pearl"}));
}

TEST_F(CollectionTest, EditingAPictureMarbleStoresItsPictureFreshlyEncoded) {
    const std::string original = pictureText(5, 3);
    open({marble("Ruby", "#FF0000", original), marble("Jade")});
    click("editButton");
    // Opening the edit decodes the stored picture into saveSprite. Without that, a save that
    // changes just the name would lose the photo.
    ASSERT_TRUE(manager().rules().saveSprite);
    EXPECT_EQ(imageOf("bigMarbleImage").sprite, manager().rules().saveSprite);
    saveThroughAd();
    // The expected text is the picture decoded and encoded once more, because the encoder need not
    // give back the bytes of the original. It uses the whole picture and not the round disc shown
    // in the view.
    const std::string expected = game::EncodePicture(game::DecodePictureLenient(original)->picture.get());
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(stored()[0]->imageBase64, expected);
    EXPECT_FALSE(manager().rules().saveSprite);  // an edit's save drops the waiting picture
}

TEST_F(CollectionTest, ResetGivesADefaultNameWhiteAndNoPicture) {
    open({marble("Ruby", "#FF0000", pictureText(5, 3)), marble("Jade")});
    click("editButton");
    // Chooses another colour first, so that the white expected below has to come from the reset.
    press(tile("colorContainer", "#FF00FF"));
    click("resetButton");
    EXPECT_TRUE(std::regex_match(nameField(), std::regex("Marble [0-9]{3}")));
    EXPECT_EQ(manager().rules().selectedColorString, "#FFFFFF");
    EXPECT_FALSE(manager().rules().saveSprite);
    EXPECT_FALSE(imageOf("bigMarbleImage").sprite);
    EXPECT_TRUE(manager().rules().isEditMode);  // reset keeps the mode and the screens
    EXPECT_TRUE(shown("marblesAddScreen"));
    saveThroughAd();
    // Still in edit mode, the save writes over Ruby at index 0: the picture is gone for good and
    // the colour is white.
    EXPECT_EQ(stored()[0]->imageBase64, "");
    EXPECT_EQ(stored()[0]->color, "#FFFFFF");
}

// The edited marble stays selected, so that the next Delete takes the marble the player
// was looking at, not the first one.
TEST_F(CollectionTest, BackFromTheAddScreenDropsTheEditAndKeepsTheEditedMarbleSelected) {
    open({marble("Ruby"), marble("Jade", "#00FF00")});
    // Takes the second marble, so that a wrong fall back to the first would be seen in the name,
    // the label and the tint.
    press(tile("marbleContainer", "Jade"));
    click("editButton");
    typeName("Changed");
    press(tile("colorContainer", "#0000FF"));
    click("backButton");
    EXPECT_EQ(namesOf(manager().rules().marbles), (Names{"Ruby", "Jade"}));
    EXPECT_EQ(manager().rules().marbles[1]->color, "#00FF00");
    EXPECT_EQ(namesOf(stored()), (Names{"Ruby", "Jade"}));
    EXPECT_EQ(manager().rules().selectedMarble->name, "Jade");
    EXPECT_EQ(label(), "Jade");
    // The preview goes back from the blue that was tried out to Jade's own green.
    EXPECT_EQ(imageOf("bigMarbleImage").tint, (engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(shown("marblesViewScreen"));
    EXPECT_FALSE(named("marblesAddScreen").activeSelf());
    EXPECT_TRUE(shown("bigMarbleName"));
    EXPECT_FALSE(shown("bigMarbleNameInputField"));
    // Leaving the add screen neither uses up an ad nor asks for another one.
    EXPECT_EQ(ads->loads.size(), 1u);

    click("backButton");  // on the view screen: to the lobby
    EXPECT_TRUE(refs.lobbyPanel->activeSelf());
    EXPECT_FALSE(refs.marblesPanel->activeSelf());
}

TEST_F(CollectionTest, ATakenNameKeepsTheAddScreenAndSaysSo) {
    struct Case {
        bool edit;
        const char* name;
        bool refused;
    };
    // The rule compares with case, so jade may stand next to Jade. In an edit the marble's own
    // name is allowed, since it belongs to the record being changed, and an empty name is not
    // refused.
    const Case cases[] = {{false, "Jade", true},
                          {false, "jade", false},
                          {true, "Jade", true},
                          {true, "Ruby", false},
                          {false, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edit " : "add ") + c.name);
        open({marble("Ruby"), marble("Jade")});
        click(c.edit ? "editButton" : "addButton");
        typeName(c.name);
        click("saveButton");
        // The name is checked before the ad screen opens, so the player does not watch an ad for a
        // save that would be refused.
        EXPECT_EQ(named("AdScreen").activeSelf(), !c.refused);
        EXPECT_TRUE(shown("marblesAddScreen"));
        EXPECT_EQ(shown("nameTakenMessage"), c.refused);
        EXPECT_EQ(nameField(), c.name);
        if (!c.refused) continue;
        EXPECT_EQ(manager().bigMarbleNameInputField->text(), c.name);
        // The message must contain the refused name itself, wherever it stands in the wording.
        EXPECT_NE(manager().nameTakenMessage->text.find(c.name), std::string::npos);
        // Another name lifts the refusal.
        typeName("Onyx");
        // Typing alone hides the message, before Save is pressed again.
        EXPECT_FALSE(shown("nameTakenMessage"));
        click("saveButton");
        EXPECT_TRUE(named("AdScreen").activeSelf());
    }
}

// Each tile shows its marble's name; the selected marble's tile and the chosen colour's
// swatch wear a ring, which moves with the selection.
TEST_F(CollectionTest, TilesShowTheirNamesAndTheSelectedTileAndColourWearARing) {
    open({marble("Ruby"), marble("Jade", "#00FF00")});
    frame();
    // Lists the tiles of a container that wear an active ring, in child order. A tile without a
    // ring object is passed over, and two rings at once would show up as two names.
    auto ringed = [&](const char* container) {
        Names out;
        for (engine::GameObject* t : named(container).children())
            if (engine::GameObject* ring = t->findChild("selectedBorder"); ring && ring->activeSelf())
                out.push_back(t->name());
        return out;
    };
    EXPECT_EQ(tile("marbleContainer", "Jade").findChild("nameLabel")->getComponent<engine::TextLabel>()->text,
              "Jade");
    EXPECT_EQ(ringed("marbleContainer"), (Names{"Ruby"}));
    press(tile("marbleContainer", "Jade"));
    // The ring is read after a frame has run, as for the other changes of selection in this test.
    frame();
    EXPECT_EQ(ringed("marbleContainer"), (Names{"Jade"}));
    click("editButton");
    frame();
    // Opening the edit makes the marble's own colour the chosen one, so its swatch wears the ring
    // before any is pressed.
    EXPECT_EQ(ringed("colorContainer"), (Names{"#00FF00"}));
    press(tile("colorContainer", "#000080"));
    frame();
    EXPECT_EQ(ringed("colorContainer"), (Names{"#000080"}));
}

}  // namespace
}  // namespace collectiontest
