// Races run apart on worker threads (RunRacesOnWorkers) while the game's own session runs
// frames on this one: each equals the same race run alone, and none of them reaches the game's clock,
// log or history. Run under ThreadSanitizer in CI, which also finds any state the races
// still share.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/app/HeadlessSession.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/image/SdlThreadState.h"
#include "engine/physics/LayerCollision.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "game/history/RaceHistory.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/RaceWorkers.h"
#include "game/scenes/SimulateCommand.h"

namespace game {
namespace {

MarbleRef workerMarble(std::string name, std::string colour) {
    auto m = std::make_shared<Marble>();
    m->name = std::move(name);
    m->color = std::move(colour);
    return m;
}

// A PNG cut off inside its first data: the library that decodes it fails on the thread
// of the race, which must leave nothing of that thread behind.
constexpr const char* kCutPhoto = "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAYAAACp8Z5+AAAACklEQVQAAAAAAAA=";

RaceSetup workerSetup(std::uint64_t seed) {
    RaceSetup setup;
    MarbleRef onyx = workerMarble("Onyx", "#202020");
    onyx->imageBase64 = kCutPhoto;
    setup.roster = std::make_shared<MarbleList>(
        MarbleList{workerMarble("Ruby", "#FF0000"), workerMarble("Jade", "#00FF00"), onyx});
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

        // The races on four threads at once: the launcher's and three of the workers'.
        std::vector<RaceSetup> setups;
        for (int i = 0; i < kWorkers; ++i) setups.push_back(workerSetup(kFirstWorkerSeed + i));
        std::vector<std::optional<SimulatedRace>> apart;
        std::atomic<bool> finished{false};
        std::thread launcher([&] {
            const engine::SdlThreadState sdl;
            std::atomic<bool> stop{false};
            apart = RunRacesOnWorkers(SimulateOneRace, setups, kWorkers, stop);
            finished = true;
        });
        std::uint64_t frames = 0;
        while (!finished.load() && frames < 200000) {
            game.runFrame();
            ++frames;
        }
        launcher.join();
        ASSERT_EQ(apart.size(), setups.size());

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
            ASSERT_TRUE(apart[static_cast<std::size_t>(i)]);
            const SimulatedRace& worker = *apart[static_cast<std::size_t>(i)];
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
