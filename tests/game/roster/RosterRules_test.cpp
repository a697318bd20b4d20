// The roster rules against a fake screen: which screen calls each operation makes, in
// which order, and what the lists, the tile map and the stored roster hold afterwards.
#include <gtest/gtest.h>

#include "game/roster/RosterTestKit.h"

namespace rostertest {
namespace {

using game::RosterRules;
using game::RosterRulesTestAccess;
using Names = std::vector<std::string>;

// Joins the rules to a recording screen and puts them in a loaded state without calling their load
// methods, so a test sees the calls of the one operation it runs.
class RulesTest : public StoreTest {
protected:
    // The state a set-up leaves: stored collection and roster, both lists, one tile each.
    void seed(const MarbleList& roster, const MarbleList& pool) {
        // The stored collection holds the racing marbles too, roster first and then pool, while
        // the two lists in memory are kept apart.
        MarbleList collection = roster;
        collection.insert(collection.end(), pool.begin(), pool.end());
        game::SaveSystem::SaveMarbles(collection);
        game::SaveSystem::SaveRacingMarbles(roster);
        // The lists are new but the records in them are the caller's own. Tests rely on this when
        // they look up a tile with tileOf(roster[2]) or change a record through their own list.
        m.racingMarbles = std::make_shared<MarbleList>(roster);
        m.allMarbles = std::make_shared<MarbleList>(pool);
        for (const auto& r : roster)
            RosterRulesTestAccess::enter(
                m, r, *fake.makeTile(TileList::roster, r, [this, r] { m.SelectMarble(r); }));
        for (const auto& p : pool)
            RosterRulesTestAccess::enter(
                m, p, *fake.makeTile(TileList::pool, p, [this, p] { m.ToggleMarbleSelection(p); }));
        // An empty roster leaves the selection unset. Otherwise the first marble is selected, so
        // tests that need another one must set selectedMarble after seeding.
        if (!roster.empty()) m.selectedMarble = roster.front();
        // Making the tiles above is recorded as screen calls. Clearing here lets a test compare
        // the whole call list with what its own operation did.
        fake.calls.clear();
        logs.clear();
    }

    FakeScreen fake;
    // The rules are built from the fake screen, so the fake must stay declared first: members are
    // constructed in order of declaration and destroyed in reverse.
    RosterRules m{fake};
};

// ---- DeleteSelectedMarble ----

struct DeleteCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of letters, digits or underscores.
    const char* what;
    Names roster;
    // Position in the roster above, not a name, because a roster may hold the same name twice.
    int selected;
    Names rosterAfter;
    const char* selectedAfter;
    Names calls;
    Names logLines;
};

class DeleteSelected : public RulesTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteSelected, TakesTheSelectedMarbleOutOrRefuses) {
    const DeleteCase& c = GetParam();
    MarbleList roster = marbles(c.roster);
    seed(roster, marbles({"Pearl"}));
    // The selection must be the seeded record itself. A new marble of the same name would have no
    // tile, and the deletion would stop before doing anything.
    m.selectedMarble = roster[c.selected];

    m.DeleteSelectedMarble();

    EXPECT_EQ(namesOf(*m.racingMarbles), c.rosterAfter);
    EXPECT_EQ(storedRoster(), c.rosterAfter);
    // Asserted rather than expected, because the next check dereferences the selection.
    ASSERT_TRUE(m.selectedMarble);
    EXPECT_EQ(m.selectedMarble->name, c.selectedAfter);
    EXPECT_EQ(fake.calls, c.calls);
    EXPECT_EQ(logs.texts(), c.logLines);
    // Checked after refusals as well as deletions: the tile map has to agree with the screen's
    // lists whichever way the call went.
    expectTileMapSound(m, fake);
}

// The selection moves to the position before the deleted marble: in middleOfFour Onyx at 2 leaves
// and Jade at 1 is selected. Position 0 has none before it, so the new first marble is taken. In
// sharedNamePastTheEnd 3 - 1 = 2, but two marbles remain at 0 and 1, so Onyx at 1 is selected.
// With two marbles the call is refused and the screen hears nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteSelected,
    ::testing::Values(DeleteCase{"refusedAtTwo",
                                 {"Ruby", "Jade"},
                                 1,
                                 {"Ruby", "Jade"},
                                 "Jade",
                                 {},
                                 {"Delete selected marbleTrue", "racing marbles count is 2"}},
                      DeleteCase{"middleOfFour",
                                 {"Ruby", "Jade", "Onyx", "Opal"},
                                 2,
                                 {"Ruby", "Jade", "Opal"},
                                 "Jade",
                                 {"destroy roster Onyx", "make pool Onyx", "select Jade"},
                                 {"Delete selected marbleTrue"}},
                      DeleteCase{"firstOfThree",
                                 {"Ruby", "Jade", "Onyx"},
                                 0,
                                 {"Jade", "Onyx"},
                                 "Jade",
                                 {"destroy roster Ruby", "make pool Ruby", "select Jade"},
                                 {"Delete selected marbleTrue"}},
                      DeleteCase{"namesCompareExactly",
                                 {"Red", "red", "Blue"},
                                 0,
                                 {"red", "Blue"},
                                 "red",
                                 {"destroy roster Red", "make pool Red", "select red"},
                                 {"Delete selected marbleTrue"}},
                      // Both Jades leave, so the position before the selected one lies past the end.
                      DeleteCase{
                          "sharedNamePastTheEnd",
                          {"Ruby", "Jade", "Onyx", "Jade"},
                          3,
                          {"Ruby", "Onyx"},
                          "Onyx",
                          {"destroy roster Jade", "destroy roster Jade", "make pool Jade", "select Onyx"},
                          {"Delete selected marbleTrue"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RulesTest, DeleteSelectedPutsTheMarbleLastInThePool) {
    MarbleList roster = marbles({"Ruby", "Jade", "Onyx", "Opal"});
    seed(roster, marbles({"Pearl"}));
    m.selectedMarble = roster[2];
    m.DeleteSelectedMarble();
    EXPECT_EQ(fake.names(TileList::pool), (Names{"Pearl", "Onyx"}));
    EXPECT_EQ(namesOf(*m.allMarbles), (Names{"Pearl", "Onyx"}));
    EXPECT_EQ(fake.names(TileList::roster), (Names{"Ruby", "Jade", "Opal"}));
    // The same record now leads to its new pool tile; the entry for the destroyed roster tile must
    // not remain.
    EXPECT_EQ(m.tileOf(roster[2]), fake.lists[TileList::pool].back());
}

// Three marbles race here, so the minimum of two cannot be what stops the deletion. What stops it
// is the missing selection first, and then a selection the tile map does not know, as tiles are
// found by record and not by name. The logged flag is False both times.
TEST_F(RulesTest, DeleteSelectedWithoutSelectionOrTileStopsQuietly) {
    seed(marbles({"Ruby", "Jade", "Onyx"}), {});
    m.selectedMarble = nullptr;
    m.DeleteSelectedMarble();
    m.selectedMarble = marble("Ruby");  // same name, but a record without a tile
    m.DeleteSelectedMarble();
    EXPECT_EQ(logs.texts(), (Names{"Delete selected marbleFalse", "Delete selected marbleFalse"}));
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(namesOf(*m.racingMarbles), (Names{"Ruby", "Jade", "Onyx"}));
}

// No list is loaded and nothing is selected, yet the count line is written. The count is therefore
// tested before a missing selection ends the call, and a roster that was never loaded counts as
// zero.
TEST_F(RulesTest, DeleteSelectedBeforeSetUpIsRefusedAtZero) {
    m.DeleteSelectedMarble();
    EXPECT_EQ(logs.texts(), (Names{"Delete selected marbleFalse", "racing marbles count is 0"}));
}

// ---- StartRace ----

TEST_F(RulesTest, StartRaceNeedsTwoAndGivesTheRosterAsItIsWithTheStoredFavourite) {
    EXPECT_FALSE(m.StartRace());  // nothing loaded yet
    seed(marbles({"Ruby"}), {});
    EXPECT_FALSE(m.StartRace());
    EXPECT_TRUE(fake.calls.empty());
    // Unlike a refused deletion, a refused start writes no log line.
    EXPECT_TRUE(logs.texts().empty());

    // Jade goes into the list in memory but not into the stored roster, which still holds Ruby
    // alone. The race must be built from memory to contain both.
    m.racingMarbles->push_back(marble("Jade"));
    // Ruby is still the selected marble, so a favourite of Jade can come from the store and not
    // from the selection.
    game::SaveSystem::SaveLikedMarble("Jade");
    std::optional<game::RaceSetup> race = m.StartRace();
    ASSERT_TRUE(race);
    EXPECT_EQ(fake.calls, (Names{"show overlay"}));
    EXPECT_EQ(namesOf(*race->roster), (Names{"Ruby", "Jade"}));
    EXPECT_EQ(race->roster->front(), m.racingMarbles->front()) << "the records themselves, looks and all";
    EXPECT_EQ(race->favourite, "Jade");
    EXPECT_EQ(race->course, game::kDefaultCourseName);
    EXPECT_FALSE(race->replay);
    // The set-up is a value: a later change to the roster is not the started race's.
    m.racingMarbles->push_back(marble("Onyx"));
    EXPECT_EQ(race->roster->size(), 2u);
}

// ---- loads and presses ----

TEST_F(RulesTest, LoadedTilesSendTheirPressesThroughTheRules) {
    game::SaveSystem::SaveMarbles(marbles({"Ruby", "Jade", "Onyx"}));
    game::SaveSystem::SaveRacingMarbles(marbles({"Ruby", "Jade"}));
    // The roster is loaded before the pool. The pool then shows the collection without the racing
    // marbles: Ruby, Jade and Onyx less Ruby and Jade leaves Onyx.
    m.LoadRacingMarbles();
    m.LoadMarbleObjects();
    ASSERT_EQ(fake.names(TileList::roster), (Names{"Ruby", "Jade"}));
    ASSERT_EQ(fake.names(TileList::pool), (Names{"Onyx"}));
    Names likedAtShow;
    // The hook runs inside the select call, so it catches what is stored at that moment and shows
    // the order of storing and showing. Reading the store after the press could not tell the two
    // orders apart.
    fake.onSelect = [&](const MarbleRef&) {
        likedAtShow.push_back(engine::Preferences::get().getString(game::kLikedMarbleKey, "<absent>"));
    };
    fake.calls.clear();

    fake.press(*fake.lists[TileList::roster][1]);
    ASSERT_TRUE(m.selectedMarble);
    EXPECT_EQ(m.selectedMarble->name, "Jade");
    // The favourite is stored by the rules before the screen shows the selection.
    EXPECT_EQ(likedAtShow, (Names{"Jade"}));

    // One pointer serves both presses because picking moves the tile between the lists instead of
    // destroying it and making another.
    engine::GameObject* onyx = fake.lists[TileList::pool][0];
    fake.press(*onyx);
    EXPECT_EQ(namesOf(m.selectedMarbles), (Names{"Onyx"}));
    fake.press(*onyx);
    EXPECT_TRUE(m.selectedMarbles.empty());
    EXPECT_EQ(fake.calls, (Names{"select Jade", "move picked Onyx", "move pool Onyx"}));
    expectTileMapSound(m, fake);
}

TEST_F(RulesTest, LoadingAgainReplacesTheTilesOfEachList) {
    game::SaveSystem::SaveMarbles(marbles({"Ruby", "Jade", "Onyx"}));
    game::SaveSystem::SaveRacingMarbles(marbles({"Ruby"}));
    m.LoadRacingMarbles();
    m.LoadMarbleObjects();
    // Jade, the first of the pool, is picked so that the second load meets a tile lying outside
    // the pool list.
    m.ToggleMarbleSelection(m.allMarbles->front());
    fake.calls.clear();

    m.LoadRacingMarbles();
    m.LoadMarbleObjects();

    // Reloading the pool clears the pool tiles and then the picked ones before it makes new tiles.
    // If the picked list were skipped, Jade would appear both there and in the pool.
    EXPECT_EQ(fake.calls, (Names{"destroy roster Ruby", "make roster Ruby", "destroy pool Onyx",
                                 "destroy picked Jade", "make pool Jade", "make pool Onyx"}));
    EXPECT_EQ(fake.names(TileList::picked), Names{});
    expectTileMapSound(m, fake);
}

// ---- picks and AddSelectedMarblesToRace ----

TEST_F(RulesTest, PickedMarblesJoinTheRosterInPickingOrder) {
    MarbleList pool = marbles({"Ruby", "Jade", "Onyx"});
    seed(marbles({"Opal"}), pool);
    m.ToggleMarbleSelection(pool[0]);
    m.ToggleMarbleSelection(pool[1]);
    EXPECT_EQ(fake.names(TileList::picked), (Names{"Ruby", "Jade"}));
    Names storedAtSelect;
    // Notes the last name in the stored roster at the time of each select. "Ruby:Opal" means that
    // Ruby was being selected while the store still ended with Opal.
    fake.onSelect = [&](const MarbleRef& r) {
        storedAtSelect.push_back(r->name + ":" + storedRoster().back());
    };
    fake.calls.clear();

    m.AddSelectedMarblesToRace();

    // Each marble is finished before the next one starts: its picked tile goes, a roster tile is
    // made and it is selected. The view changes once, at the end.
    EXPECT_EQ(fake.calls, (Names{"destroy picked Ruby", "make roster Ruby", "select Ruby",
                                 "destroy picked Jade", "make roster Jade", "select Jade", "show racing"}));
    // The roster is stored once, after the last marble: no select saw it stored.
    EXPECT_EQ(storedAtSelect, (Names{"Ruby:Opal", "Jade:Opal"}));
    EXPECT_EQ(storedRoster(), (Names{"Opal", "Ruby", "Jade"}));
    EXPECT_EQ(namesOf(*m.racingMarbles), (Names{"Opal", "Ruby", "Jade"}));
    EXPECT_EQ(fake.names(TileList::roster), (Names{"Opal", "Ruby", "Jade"}));
    EXPECT_TRUE(m.selectedMarbles.empty());
    // Since each added marble is selected in turn, the last one picked ends up as the selection.
    EXPECT_EQ(m.selectedMarble, pool[1]);
    EXPECT_EQ(namesOf(*m.allMarbles), (Names{"Ruby", "Jade", "Onyx"}));  // the pool list keeps them
    expectTileMapSound(m, fake);
}

TEST_F(RulesTest, AddToRaceWithNothingPickedOnlyShowsTheRoster) {
    seed(marbles({"Opal"}), marbles({"Ruby"}));
    // A marker that is not a roster. Any write to this key would replace it, even one that stored
    // the same marbles again.
    engine::Preferences::get().setString(game::kRacingMarblesKey, "untouched");
    m.AddSelectedMarblesToRace();
    EXPECT_EQ(fake.calls, (Names{"show racing"}));
    EXPECT_EQ(engine::Preferences::get().getString(game::kRacingMarblesKey), "untouched");
    EXPECT_TRUE(logs.texts().empty());
}

TEST_F(RulesTest, PressingAPickedTileUnpicksAndAgainPicks) {
    MarbleList pool = marbles({"Ruby", "Jade"});
    seed({}, pool);
    m.ToggleMarbleSelection(pool[0]);
    m.ToggleMarbleSelection(pool[1]);
    // Unpicking forgets the marble's place: Ruby was picked first, but after this press and the
    // one below it stands behind Jade.
    m.ToggleMarbleSelection(pool[0]);
    EXPECT_EQ(namesOf(m.selectedMarbles), (Names{"Jade"}));
    EXPECT_EQ(fake.names(TileList::pool), (Names{"Ruby"}));
    m.ToggleMarbleSelection(pool[0]);
    EXPECT_EQ(namesOf(m.selectedMarbles), (Names{"Jade", "Ruby"}));
    EXPECT_EQ(fake.calls,
              (Names{"move picked Ruby", "move picked Jade", "move pool Ruby", "move picked Ruby"}));
    EXPECT_TRUE(storedRoster() == (Names{}));  // nothing stored beyond the seed
}

TEST_F(RulesTest, TogglingARecordWithoutATileWritesAnErrorOnly) {
    seed({}, marbles({"Ruby"}));
    // The tile map is searched by record, so an equal name does not help. A caller holding its own
    // copy of a marble gets an error naming it, and picks and screen stay as they were.
    m.ToggleMarbleSelection(marble("Ruby"));  // same name, other record
    EXPECT_EQ(logs.errorCount(), 1u);
    EXPECT_TRUE(logs.contains("Ruby"));
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(m.selectedMarbles.empty());
}

// ---- changes from the collection ----

TEST_F(RulesTest, RenameOfARacingMarbleDropsItFromTheRace) {
    seed(marbles({"Ruby", "Jade"}), marbles({"Onyx"}));
    auto gold = marble("Gold");  // the collection screen's record, renamed from Ruby
    // The second argument is the name the marble had before the change, and it is how the old tile
    // is found: the new record shares neither identity nor name with the roster's Ruby.
    m.AddOneMarble(gold, std::string("Ruby"));
    // One racing marble is left. The minimum of two that holds for DeleteSelectedMarble does not
    // hold back a change from the collection.
    EXPECT_EQ(namesOf(*m.racingMarbles), (Names{"Jade"}));
    EXPECT_EQ(storedRoster(), (Names{"Jade"}));
    EXPECT_EQ(fake.calls, (Names{"destroy roster Ruby", "make pool Gold", "select Jade"}));
    EXPECT_TRUE(logs.contains("Found a tile with the previous name: Ruby"));
    EXPECT_EQ(fake.names(TileList::pool), (Names{"Onyx", "Gold"}));
    // Seeding selected Ruby, which has left the race, so the selection passes to the first marble
    // remaining.
    EXPECT_EQ(m.selectedMarble->name, "Jade");
    expectTileMapSound(m, fake);
}

TEST_F(RulesTest, RenameInPlaceOfTheRosterRecordItselfDropsItFromTheRace) {
    MarbleList roster = marbles({"Ruby", "Jade"});
    seed(roster, {});
    // After this line no racing marble is called Ruby any more. Searching the roster for the
    // previous name alone would find nothing and leave Gold in the race.
    roster[0]->name = "Gold";  // the collection changed the very record the roster holds
    m.AddOneMarble(roster[0], std::string("Ruby"));
    EXPECT_EQ(namesOf(*m.racingMarbles), (Names{"Jade"}));
    EXPECT_EQ(storedRoster(), (Names{"Jade"}));
    EXPECT_EQ(fake.names(TileList::roster), (Names{"Jade"}));
    EXPECT_EQ(fake.names(TileList::pool), (Names{"Gold"}));
    EXPECT_EQ(m.tileOf(roster[0]), fake.lists[TileList::pool].back());
    expectTileMapSound(m, fake);
}

TEST_F(RulesTest, AChangedMarbleWithoutNewNameReplacesItsPoolTile) {
    MarbleList pool = marbles({"Onyx", "Opal"});
    seed(marbles({"Ruby"}), pool);
    pool[0]->color = "#00FF00";
    // Without a previous name the marble's present name is used to find the tile to replace.
    m.AddOneMarble(pool[0], std::nullopt);
    EXPECT_EQ(fake.calls, (Names{"destroy pool Onyx", "make pool Onyx", "select Ruby"}));
    EXPECT_TRUE(logs.contains("Found a tile with the same name: Onyx"));
    // Replacing means removing and appending, so Onyx moves from first to last, both on the screen
    // and in the pool list.
    EXPECT_EQ(fake.names(TileList::pool), (Names{"Opal", "Onyx"}));
    EXPECT_EQ(namesOf(*m.allMarbles), (Names{"Opal", "Onyx"}));
}

// One way in which a picked marble can be changed from outside the roster screen.
struct PickedChange {
    const char* what;
    bool sameRecord;  // the collection hands over the picked record itself
    bool deleted;
};

class ChangeOfAPick : public RulesTest, public ::testing::WithParamInterface<PickedChange> {};

// Changing or deleting a marble while it is picked must also take it out of the picks. Otherwise a
// later add would bring the old record into the race without a tile to move.
TEST_P(ChangeOfAPick, LeavesThePicksWithItsTile) {
    const PickedChange& c = GetParam();
    MarbleList pool = marbles({"Onyx", "Opal"});
    seed(marbles({"Ruby"}), pool);
    m.ToggleMarbleSelection(pool[0]);
    m.ToggleMarbleSelection(pool[1]);
    fake.calls.clear();

    // In the other-record cases the marble handed over matches the pick by name alone, as a
    // separately loaded copy would.
    MarbleRef changed = c.sameRecord ? pool[0] : marble("Onyx");
    if (c.deleted) {
        m.DeleteForever(changed);
        EXPECT_EQ(fake.names(TileList::pool), Names{});
    } else {
        // With the same record this also renames the pick itself, so no pick is called Onyx when
        // AddOneMarble looks for one. With another record the pick keeps its old name.
        changed->name = "Amber";
        m.AddOneMarble(changed, std::string("Onyx"));
        EXPECT_EQ(fake.names(TileList::pool), (Names{"Amber"}));
        EXPECT_EQ(m.tileOf(changed), fake.lists[TileList::pool].back());
    }
    EXPECT_EQ(namesOf(m.selectedMarbles), (Names{"Opal"}));
    EXPECT_EQ(fake.names(TileList::picked), (Names{"Opal"}));
    // The picked record keeps a tile in one case of the four: renamed in place, where it receives
    // the new pool tile. Handed over as another record, the new tile belongs to that one; after a
    // deletion there is none.
    EXPECT_EQ(m.tileOf(pool[0]) != nullptr, c.sameRecord && !c.deleted);
    expectTileMapSound(m, fake);

    // Adding afterwards shows that nothing of the changed marble was left among the picks: Opal
    // alone joins Ruby.
    m.AddSelectedMarblesToRace();
    EXPECT_EQ(namesOf(*m.racingMarbles), (Names{"Ruby", "Opal"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeOfAPick,
                         ::testing::Values(PickedChange{"renamedSameRecord", true, false},
                                           PickedChange{"renamedOtherRecord", false, false},
                                           PickedChange{"deletedSameRecord", true, true},
                                           PickedChange{"deletedOtherRecord", false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(RulesTest, ANewMarbleIsShownLastAndTheRosterStoredAgain) {
    seed(marbles({"Ruby", "Jade"}), marbles({"Onyx"}));
    // Makes the store differ from the list in memory. Ghost disappearing below proves that the
    // roster was written again, although the new marble changed nothing in it.
    game::SaveSystem::SaveRacingMarbles(marbles({"Ruby", "Jade", "Ghost"}));
    m.AddOneMarble(marble("Opal"), std::nullopt);
    EXPECT_EQ(fake.calls, (Names{"make pool Opal", "select Ruby"}));
    EXPECT_EQ(storedRoster(), (Names{"Ruby", "Jade"}));
    EXPECT_EQ(fake.names(TileList::pool), (Names{"Onyx", "Opal"}));
}

TEST_F(RulesTest, DeletingTheOnlyRacingMarbleKeepsTheSelection) {
    MarbleList roster = marbles({"Ruby"});
    seed(roster, marbles({"Onyx"}));
    // A separate record, so the roster's Ruby has to be found by name.
    m.DeleteForever(marble("Ruby"));
    EXPECT_EQ(fake.calls, (Names{"destroy roster Ruby"}));
    EXPECT_TRUE(m.racingMarbles->empty());
    EXPECT_EQ(storedRoster(), Names{});
    // With no marble left to select, the selection keeps pointing at the removed record and no
    // select call is made. Code that reads the selection cannot assume that it is still racing.
    EXPECT_EQ(m.selectedMarble, roster[0]);
    expectTileMapSound(m, fake);
}

TEST_F(RulesTest, DeletingARacingOrPoolMarbleDropsItsTileAndSelectsTheFirst) {
    seed(marbles({"Ruby", "Jade"}), marbles({"Onyx"}));
    m.DeleteForever(marble("Jade"));
    m.DeleteForever(marble("Onyx"));
    // The first racing marble is selected again after a deletion from the pool too, although the
    // roster did not change.
    EXPECT_EQ(fake.calls, (Names{"destroy roster Jade", "select Ruby", "destroy pool Onyx", "select Ruby"}));
    EXPECT_EQ(storedRoster(), (Names{"Ruby"}));
    EXPECT_TRUE(m.allMarbles->empty());
}

TEST_F(RulesTest, DeletingNamesCompareExactly) {
    seed(marbles({"red", "Blue"}), marbles({"Red "}));
    // Neither "red", which differs in case, nor "Red " with its trailing space may match.
    m.DeleteForever(marble("Red"));
    EXPECT_EQ(namesOf(*m.racingMarbles), (Names{"red", "Blue"}));
    EXPECT_EQ(fake.names(TileList::pool), (Names{"Red "}));
    // The first marble is selected even when nothing was found to delete.
    EXPECT_EQ(fake.calls, (Names{"select red"}));
}

TEST_F(RulesTest, CollectionChangesBeforeSetUpLoadTheListsThemselves) {
    game::SaveSystem::SaveMarbles(marbles({"Ruby", "Jade"}));
    game::SaveSystem::SaveRacingMarbles(marbles({"Ruby"}));
    // No load method was called before this, so the lists have to be read from the store inside
    // the call.
    m.AddOneMarble(marble("Opal"), std::nullopt);
    EXPECT_EQ(namesOf(*m.racingMarbles), (Names{"Ruby"}));
    // The pool list takes in the whole stored collection here, Ruby included, although Ruby is
    // racing.
    EXPECT_EQ(namesOf(*m.allMarbles), (Names{"Ruby", "Jade", "Opal"}));
    // Loading the lists this way makes no tiles for the marbles in them; the new marble alone gets
    // one.
    EXPECT_EQ(fake.calls, (Names{"make pool Opal", "select Ruby"}));
}

TEST_F(RulesTest, ASharedNameKeepsOneTilePerRecord) {
    // The pool already holds another Onyx with a tile of its own: the pool tile made for
    // the first Onyx of the pool replaces that record's older tile.
    MarbleList roster = marbles({"Ruby", "Onyx", "Opal"});
    MarbleList pool = marbles({"Onyx"});
    seed(roster, pool);
    m.selectedMarble = roster[1];
    m.DeleteSelectedMarble();
    // The roster tile goes, a pool tile is made and entered for the pool's own Onyx, and the older
    // tile of that record is destroyed. Leaving the older one would put two tiles on the screen
    // for one map entry.
    EXPECT_EQ(fake.calls,
              (Names{"destroy roster Onyx", "make pool Onyx", "destroy pool Onyx", "select Ruby"}));
    EXPECT_EQ(fake.names(TileList::pool), (Names{"Onyx"}));
    EXPECT_EQ(m.tileOf(pool[0]), fake.lists[TileList::pool].back());
    // The record taken out of the race ends without a tile, since the new one was entered for the
    // other Onyx.
    EXPECT_EQ(m.tileOf(roster[1]), nullptr);
    expectTileMapSound(m, fake);
}

// Two records of one name: the search by name finds only the first tile of a list, yet
// both records leave, so both tiles must go.
enum class NamesakeOp { add, rename, remove };
// Runs the three collection changes against a roster with two Jades and a pool with a third.
class Namesakes : public RulesTest, public ::testing::WithParamInterface<NamesakeOp> {};

TEST_P(Namesakes, EveryTileOfARemovedRecordGoes) {
    const NamesakeOp op = GetParam();
    MarbleList roster = marbles({"Ruby", "Jade", "Jade"});
    MarbleList pool = marbles({"Onyx", "Jade"});
    seed(roster, pool);
    const MarbleRef changed = roster[1];
    // Even a new marble clears the name first: all three older Jades go, from roster and pool, and
    // the new record takes their place at the end of the pool.
    if (op == NamesakeOp::add) m.AddOneMarble(marble("Jade"), std::nullopt);
    if (op == NamesakeOp::rename) {
        changed->name = "Garnet";
        m.AddOneMarble(changed, std::string("Jade"));
    }
    if (op == NamesakeOp::remove) m.DeleteForever(changed);
    EXPECT_EQ(namesOf(*m.racingMarbles), (Names{"Ruby"}));
    EXPECT_EQ(storedRoster(), (Names{"Ruby"}));
    EXPECT_EQ(fake.names(TileList::roster), (Names{"Ruby"}));
    const Names poolAfter = op == NamesakeOp::add      ? Names{"Onyx", "Jade"}
                            : op == NamesakeOp::rename ? Names{"Onyx", "Garnet"}
                                                       : Names{"Onyx"};
    EXPECT_EQ(namesOf(*m.allMarbles), poolAfter);
    EXPECT_EQ(fake.names(TileList::pool), poolAfter);
    // roster[1] is left out because a rename keeps that record and gives it a pool tile. The other
    // two old Jades must be gone from the map in all three cases.
    for (const MarbleRef& r : {roster[2], pool[1]}) EXPECT_EQ(m.tileOf(r), nullptr);
    expectTileMapSound(m, fake);
}

// Turns the operation into the last part of the test's name, so a failure says which one it was.
std::string namesakeCase(const ::testing::TestParamInfo<NamesakeOp>& info) {
    switch (info.param) {
        case NamesakeOp::add:
            return "add";
        case NamesakeOp::rename:
            return "rename";
        case NamesakeOp::remove:
            return "remove";
    }
    return "?";
}

INSTANTIATE_TEST_SUITE_P(Ops, Namesakes,
                         ::testing::Values(NamesakeOp::add, NamesakeOp::rename, NamesakeOp::remove),
                         namesakeCase);

}  // namespace
}  // namespace rostertest
