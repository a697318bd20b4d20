// The chances on the play screen, with a test runner in place of whole races: each roster
// tile is labelled once enough races are in, a change of roster, favourite or course
// starts the estimate again, and leaving the screen drops one under way.
#include "game/scenes/RosterChances.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/Widgets.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/scenes/CoursePicker.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/PlayScreenTestKit.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

using engine::GameObject;
using namespace std::chrono_literals;

MarbleRef marble(const std::string& name) {
    auto m = std::make_shared<Marble>();
    m->name = name;
    m->color = "#3366CC";
    return m;
}

// The winner follows from the seed: the first marble wins three races in four.
SimulatedRace fakeRace(const RaceSetup& setup) {
    SimulatedRace race;
    race.seed = setup.seed;
    for (const MarbleRef& m : *setup.roster) race.roster.push_back(m->name);
    // Seeds 1, 2 and 3 go to the first marble and 4 to the last; a marble between them never wins.
    // With no clock or shared state in it, any thread may run a race and expected() can run it
    // again.
    race.winner = setup.seed % 4 != 0 ? race.roster[0] : race.roster.back();
    return race;
}

// Each test opens a small lobby scene on an in-memory store and steps its frames by hand, while
// the estimate's workers run in real time on their own threads. So a test waits with framesUntil
// for the state it needs.
class RosterChancesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setStderrEnabled(false);
        engine::time::reset();
        engine::mainthread::markCurrentAsMain();
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
        MarbleList collection{marble("Ruby"), marble("Jade"), marble("Onyx"), marble("Amber")};
        SaveSystem::SaveMarbles(collection);
        SaveSystem::SaveRacingMarbles({collection[0], collection[1], collection[2]});
    }
    void TearDown() override {
        // The scene goes before the store, so that its objects still have preferences while they
        // are destroyed.
        runtime.reset();
        engine::Preferences::reset();
        engine::time::reset();
        engine::log::setStderrEnabled(true);
    }

    void open(RaceSimulator runner) {
        std::vector<engine::SceneSetup> scenes;
        // The runner, the two workers and the 40 races are set while the scene is built, before
        // any frame can start an estimate. The builder holds its own copy of runner because it is
        // called later, from the runtime.
        scenes.push_back({"Lobby",
                          [this, runner](engine::Scene& s, engine::ScenePreparation*) {
                              build(s);
                              chances = s.findActive("rosterChances")->getComponent<RosterChances>();
                              chances->runner = runner;
                              chances->workers = 2;
                              chances->races = 40;
                          },
                          nullptr});
        runtime = std::make_unique<engine::Runtime>(std::move(scenes));
        // A fixed run seed, from which expected() gets the estimate's seeds through
        // upcomingRunSeed().
        runtime->setRunSeed(77);
        runtime->start(0);
        frame();
    }
    void build(engine::Scene& s) { playscreentest::buildPlayScreen(s, refs, false); }
    void frame() { runtime->runFrame(1.0f / 60); }
    // Frames until `ready` holds (the workers run in real time).
    void framesUntil(const std::function<bool()>& ready) {
        // Measured in real time, as the 1/60 s given to each frame says nothing of how long the
        // workers take. A timeout ends only this function; the test calling it goes on.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!ready()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "the screen did not get there; races in " << chances->estimator()->tally().races << " of "
                << chances->estimator()->tally().target << ", failed "
                << chances->estimator()->tally().failed;
            frame();
            std::this_thread::sleep_for(200us);
        }
    }
    RacingMarblesManager& manager() { return *refs.racingMarblesManager; }
    // The chance label of each roster tile in order ("-" while hidden or absent).
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (GameObject* tile : manager().racingMarblesContainer->children()) {
            // After a roster change the old tiles can still be listed among the children; counting
            // them would give more labels than marbles.
            if (tile->isPendingDestroy()) continue;
            GameObject* badge = tile->findChild("chanceBadge");
            GameObject* label = badge ? badge->findChild("chanceLabel") : nullptr;
            out.push_back(label && label->activeInHierarchy() ? label->getComponent<engine::TextLabel>()->text
                                                              : "-");
        }
        return out;
    }
    // Serves as the sign of a finished estimate: the tests wait for it before they compare labels
    // with the full 40 races.
    bool noteShown() { return chances->note && chances->note->gameObject().activeInHierarchy(); }
    // The labels the plain count of the estimate's own races gives.
    std::vector<std::string> expected(const std::vector<std::string>& names, const std::string& favourite,
                                      const std::string& course, int races) {
        RaceSetup setup;
        setup.roster = std::make_shared<MarbleList>();
        for (const std::string& n : names) setup.roster->push_back(marble(n));
        setup.favourite = favourite;
        setup.course = course;
        ChanceTally plain;
        plain.names = names;
        plain.wins.assign(names.size(), 0);
        // The seeds are worked out once, before the loop writes setup.seed. Roster order,
        // favourite, course and race count must match the screen's own, or the labels compared are
        // those of another estimate.
        for (std::uint64_t seed : ChanceSeeds(setup, races, runtime->upcomingRunSeed())) {
            setup.seed = seed;
            plain.count(fakeRace(setup));
        }
        std::vector<std::string> out;
        for (std::size_t i = 0; i < names.size(); ++i) out.push_back(ChanceText(plain.share(i)));
        return out;
    }

    LobbyRefs refs;
    std::unique_ptr<engine::Runtime> runtime;
    // Owned by the scene: set by open(), and not to be used once runtime is reset.
    RosterChances* chances = nullptr;
};

TEST(ChanceTextTest, WholePercentOfTheShare) {
    // 0.234 goes down to 23 and 0.235 up to 24; a share above 1 is held at 100 %.
    const std::pair<double, const char*> cases[] = {{0.0, "Chance 0 %"},
                                                    {0.234, "Chance 23 %"},
                                                    {0.235, "Chance 24 %"},
                                                    {1.0, "Chance 100 %"},
                                                    {1.5, "Chance 100 %"}};
    for (auto [share, text] : cases) EXPECT_EQ(ChanceText(share), text) << share;
}

TEST_F(RosterChancesTest, EachRosterTileShowsItsShareOfTheEstimatesRaces) {
    open(fakeRace);
    framesUntil([&] { return noteShown(); });
    // SetUp stores no favourite, yet opening the screen leaves the roster's first marble as one.
    // expected() needs it, as the favourite is part of the set-up handed to ChanceSeeds.
    const std::string favourite = SaveSystem::LoadLikedMarble();
    EXPECT_EQ(favourite, "Ruby");
    EXPECT_EQ(labels(), expected({"Ruby", "Jade", "Onyx"}, favourite, "marble-run", 40));
    EXPECT_EQ(chances->note->text, "Chances from 40 races");
    EXPECT_FALSE(chances->progress->gameObject().activeInHierarchy());
    // The next race is none of the estimate's.
    const ChanceTally tally = chances->estimator()->tally();
    EXPECT_EQ(tally.races, 40);
}

TEST_F(RosterChancesTest, TheLabelsWaitForTheFirstRacesAndCountUpAsTheyComeIn) {
    std::atomic<int> allowed{0};
    open([&](const RaceSetup& s) {
        while (allowed.load() <= 0) std::this_thread::sleep_for(100us);
        --allowed;
        return fakeRace(s);
    });
    frame();
    EXPECT_EQ(labels(), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_TRUE(chances->progress->gameObject().activeInHierarchy());
    // One short of the first count that shows labels, which is 10: the progress text below reads
    // 9.
    allowed = kChanceFirstShown - 1;
    framesUntil([&] { return chances->estimator()->tally().races == kChanceFirstShown - 1; });
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(labels(), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_EQ(chances->progress->text, "Chances: 9 of 40 races");
    allowed = 1000;
    framesUntil([&] { return labels()[0] != "-"; });
    framesUntil([&] { return noteShown(); });
    EXPECT_EQ(labels(), expected({"Ruby", "Jade", "Onyx"}, "Ruby", "marble-run", 40));
}

TEST_F(RosterChancesTest, AChangeOfFavouriteRosterOrCourseStartsAgain) {
    open(fakeRace);
    framesUntil([&] { return noteShown(); });
    const ChanceEstimator* estimator = chances->estimator();

    // Another favourite: a press on Onyx's tile.
    manager().rules().SelectMarble(manager().rules().racingMarbles->at(2));
    frame();
    // The note must be gone within one frame of the change. Otherwise the wait below would end at
    // once on the old estimate's note.
    EXPECT_FALSE(noteShown());
    EXPECT_EQ(labels(), (std::vector<std::string>{"-", "-", "-"}));
    framesUntil([&] { return noteShown(); });
    // fakeRace looks at neither favourite nor course, so a change of either can reach these labels
    // only through the seeds.
    EXPECT_EQ(labels(), expected({"Ruby", "Jade", "Onyx"}, "Onyx", "marble-run", 40));

    // Another course: the picker's press.
    auto* picker = runtime->activeScene().findActive("courseButton")->getComponent<CoursePicker>();
    picker->OnCourseButtonClicked();
    frame();
    EXPECT_FALSE(noteShown());
    framesUntil([&] { return noteShown(); });
    EXPECT_EQ(labels(), expected({"Ruby", "Jade", "Onyx"}, "Onyx", picker->course(), 40));

    // Another roster: Amber joins.
    MarbleRef amber = manager().rules().allMarbles->back();
    manager().rules().ToggleMarbleSelection(amber);
    manager().rules().AddSelectedMarblesToRace();
    frame();
    EXPECT_FALSE(noteShown());
    framesUntil([&] { return noteShown(); });
    const std::string favourite = SaveSystem::LoadLikedMarble();
    EXPECT_EQ(labels(), expected({"Ruby", "Jade", "Onyx", "Amber"}, favourite, picker->course(), 40));
    EXPECT_EQ(chances->estimator(), estimator);  // the same workers throughout
}

TEST_F(RosterChancesTest, LeavingTheScreenDropsAnEstimateUnderWayAndKeepsADoneOne) {
    std::atomic<bool> slow{true};
    open([&](const RaceSetup& s) {
        // At 2 ms a race, 40 races on two workers take at least 40 ms, which leaves the estimate
        // time to be caught under way when the screen is left.
        if (slow) std::this_thread::sleep_for(2ms);
        return fakeRace(s);
    });
    frame();
    ASSERT_NE(chances->estimator(), nullptr);
    EXPECT_EQ(chances->estimator()->tally().target, 40);
    manager().HandleBackButtonClick();  // to the lobby
    frame();
    // A target of 0 means that no estimate is set; the estimator itself stays for the next one.
    EXPECT_EQ(chances->estimator()->tally().target, 0);

    refs.playScreenPanel->setActive(true);
    refs.lobbyPanel->setActive(false);
    slow = false;
    framesUntil([&] { return noteShown(); });
    const std::vector<std::string> done = labels();
    manager().OpenAddMarblesView();
    frame();
    // The finished tally is kept behind the add view, so one frame after the return the note and
    // the same labels are back.
    EXPECT_EQ(chances->estimator()->tally().races, 40);
    manager().HandleBackButtonClick();  // back to the roster
    frame();
    EXPECT_TRUE(noteShown());
    EXPECT_EQ(labels(), done);

    // The race's loading stops an estimate under way as well.
    manager().rules().SelectMarble(manager().rules().racingMarbles->at(1));
    // Slowed before the frame that starts the new estimate; fast races could all be in before the
    // overlay is shown.
    slow = true;
    frame();
    EXPECT_EQ(chances->estimator()->tally().target, 40);
    refs.loadingOverlay->setActive(true);
    frame();
    EXPECT_EQ(chances->estimator()->tally().target, 0);
}

TEST_F(RosterChancesTest, ARosterOfOneOrOfMoreThanARaceHoldsShowsNoChances) {
    // A lone marble would win each race, and kMostRaceMarbles + 1 is the first size too large for
    // one.
    for (std::size_t size : {std::size_t{1}, kMostRaceMarbles + 1}) {
        SCOPED_TRACE(size);
        MarbleList roster;
        for (std::size_t i = 0; i < size; ++i) roster.push_back(marble("M" + std::to_string(i)));
        SaveSystem::SaveMarbles(roster);
        SaveSystem::SaveRacingMarbles(roster);
        open(fakeRace);
        for (int i = 0; i < 5; ++i) frame();
        // Null and not merely a target of 0: for such a roster no estimator is made at all.
        EXPECT_EQ(chances->estimator(), nullptr);
        EXPECT_EQ(labels(), std::vector<std::string>(size, "-"));
        EXPECT_FALSE(chances->progress->gameObject().activeInHierarchy());
        runtime.reset();
    }
}

TEST_F(RosterChancesTest, ARandomCourseStillBeingProvenGetsNoEstimate) {
    open(fakeRace);
    framesUntil([&] { return noteShown(); });
    auto* picker = runtime->activeScene().findActive("courseButton")->getComponent<CoursePicker>();
    // The last entry of the button is the random course, proven before it can race.
    for (int i = 0; i < 10 && picker->course().rfind("random:", 0) != 0; ++i) picker->OnCourseButtonClicked();
    // Nothing follows the colon: the course has no seed yet. Ten presses are the limit, and a
    // button that never gets there fails here.
    ASSERT_EQ(picker->course(), "random:");
    frame();
    EXPECT_EQ(chances->estimator()->tally().target, 0);
    EXPECT_EQ(labels(), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_FALSE(noteShown());
    EXPECT_FALSE(chances->progress->gameObject().activeInHierarchy());
}

TEST_F(RosterChancesTest, TheSceneGoingStopsTheWorkersMidEstimate) {
    std::atomic<int> running{0};
    open([&](const RaceSetup& s) {
        // Counts the races being run at this moment; the 5 ms make it likely that the reset falls
        // within one.
        ++running;
        std::this_thread::sleep_for(5ms);
        --running;
        return fakeRace(s);
    });
    framesUntil([&] { return running.load() > 0; });
    // Done in the test's body, while the counter still exists: the runner holds it by reference.
    runtime.reset();  // the lobby's objects go: the workers are joined
    EXPECT_EQ(running.load(), 0);
}

}  // namespace
}  // namespace game
