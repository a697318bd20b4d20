// Races run apart on worker threads while the game's own session runs frames on this
// one: each equals the same race run alone, and none of them reaches the game's clock,
// log or history. Run under ThreadSanitizer in CI, which also finds any state the races
// still share.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/app/HeadlessSession.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerCollision.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "game/history/RaceHistory.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/SimulateCommand.h"

namespace game {
namespace {

MarbleRef workerMarble(std::string name, std::string colour) {
    auto m = std::make_shared<Marble>();
    m->name = std::move(name);
    m->color = std::move(colour);
    return m;
}

RaceSetup workerSetup(std::uint64_t seed) {
    RaceSetup setup;
    setup.roster = std::make_shared<MarbleList>(MarbleList{
        workerMarble("Ruby", "#FF0000"), workerMarble("Jade", "#00FF00"), workerMarble("Onyx", "#202020")});
    setup.favourite = "Onyx";
    setup.seed = seed;
    return setup;
}

bool sameWorkerRace(const SimulatedRace& a, const SimulatedRace& b) {
    return a.seed == b.seed && a.roster == b.roster && a.winner == b.winner && a.winnerTime == b.winnerTime &&
           a.leadChanges == b.leadChanges && a.finishTimes == b.finishTimes && a.places == b.places &&
           a.gameSeconds == b.gameSeconds;
}

TEST(SimulateWorkersTest, RacesOnFourThreadsBesideARunningGameEqualTheSameRacesRunAlone) {
    engine::log::setStderrEnabled(false);
    engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
    constexpr std::uint64_t kGameSeed = 100;
    constexpr std::uint64_t kFirstWorkerSeed = 20;  // no seed line of theirs is part of the game's
    constexpr int kWorkers = 4;
    {
        engine::log::LogCapture gameLog;
        engine::HeadlessSession::Options options;
        options.store = engine::HeadlessSession::Store::none;
        options.ads = false;
        engine::HeadlessSession game(options, MakeBuildList());
        ASSERT_TRUE(game.start(game.runtime().buildIndexOf(kRaceSceneName), workerSetup(kGameSeed)));
        engine::physics::setLayerCollision(20, 21, false);  // the game's own switch

        std::vector<SimulatedRace> apart(kWorkers);
        std::atomic<int> finished{0};
        std::vector<std::thread> workers;
        for (int i = 0; i < kWorkers; ++i)
            workers.emplace_back([&apart, &finished, i] {
                apart[static_cast<std::size_t>(i)] =
                    SimulateOneRace(workerSetup(kFirstWorkerSeed + static_cast<std::uint64_t>(i)));
                ++finished;
            });
        std::uint64_t frames = 0;
        while (finished.load() < kWorkers && frames < 200000) {
            game.runFrame();
            ++frames;
        }
        for (std::thread& t : workers) t.join();

        // The game's clock ran its own frames only, at the speed its own race set.
        EXPECT_EQ(engine::time::frameCount(), frames);
        EXPECT_FLOAT_EQ(engine::time::timeScale(), 1.4f);
        EXPECT_FALSE(engine::physics::layersCollide(20, 21));
        // Its log holds its own race and none of theirs.
        EXPECT_TRUE(gameLog.contains("Race seed: " + std::to_string(kGameSeed)));
        for (int i = 0; i < kWorkers; ++i)
            EXPECT_FALSE(gameLog.contains("Race seed: " + std::to_string(kFirstWorkerSeed + i)));
        // Its history holds no race of theirs.
        HistoryStore* history = RaceHistory::get();
        ASSERT_NE(history, nullptr);
        for (const RaceEntry& race : history->races()) EXPECT_EQ(race.seed, kGameSeed);

        // Each race apart is the race that runs alone, here, after the others.
        for (int i = 0; i < kWorkers; ++i) {
            SCOPED_TRACE(i);
            const SimulatedRace& worker = apart[static_cast<std::size_t>(i)];
            ASSERT_TRUE(worker.winner);
            EXPECT_TRUE(sameWorkerRace(worker, SimulateOneRace(workerSetup(worker.seed))));
        }
        // Races run alone on this thread leave the game's state as it was.
        EXPECT_FLOAT_EQ(engine::time::timeScale(), 1.4f);
        EXPECT_EQ(engine::time::frameCount(), frames);
    }
    RaceHistory::set(nullptr);
    engine::Preferences::reset();
    engine::log::setStderrEnabled(true);
}

}  // namespace
}  // namespace game
