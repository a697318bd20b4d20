// The marble store on a real database file: saving and loading a full collection of 14
// marbles with 100 KB picture texts, the small write a roster selection makes while
// that collection is stored (which must not rewrite the collection), and opening the
// store with that collection in it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/storage/Base64.h"
#include "engine/storage/Preferences.h"
#include "game/store/MarbleDocument.h"
#include "game/store/SaveSystem.h"

namespace {

constexpr int kMarbleCount = 14;
constexpr std::size_t kPictureTextBytes = 100 * 1024;

game::MarbleList makeCollection() {
    std::mt19937 random(42);
    game::MarbleList marbles;
    for (int i = 0; i < kMarbleCount; ++i) {
        std::vector<std::uint8_t> bytes(kPictureTextBytes / 4 * 3);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        auto marble = std::make_shared<game::Marble>();
        marble->name = "Marble " + std::to_string(i);
        marble->color = "#3366CC";
        marble->imageBase64 = engine::base64Encode(bytes);
        marbles.push_back(std::move(marble));
    }
    return marbles;
}

// A fresh file store in a temporary folder, installed as the process's store.
struct FileStore {
    std::filesystem::path folder;
    FileStore() {
        engine::log::setStderrEnabled(false);  // the loads' log lines are not what is measured
        std::random_device seed;
        do {
            folder = std::filesystem::temp_directory_path() / ("marble-race-bench-" + std::to_string(seed()));
        } while (!std::filesystem::create_directory(folder));
        engine::Preferences::set(engine::PreferencesStore::open((folder / "preferences.sqlite3").string()));
    }
    ~FileStore() {
        engine::Preferences::reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void reportFlush(benchmark::State& state) {
    const auto& flush = engine::Preferences::get().lastFlush();
    state.counters["keysWritten"] = static_cast<double>(flush.keysWritten);
    state.counters["bytesWritten"] = static_cast<double>(flush.valueBytesWritten);
}

void BM_SaveMarbles(benchmark::State& state) {
    FileStore store;
    const game::MarbleList marbles = makeCollection();
    for (auto _ : state) game::SaveSystem::SaveMarbles(marbles);
    reportFlush(state);
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) *
        static_cast<std::int64_t>(engine::Preferences::get().lastFlush().valueBytesWritten));
}
BENCHMARK(BM_SaveMarbles)->Unit(benchmark::kMillisecond);

void BM_LoadMarbles(benchmark::State& state) {
    FileStore store;
    game::SaveSystem::SaveMarbles(makeCollection());
    for (auto _ : state) {
        auto loaded = game::SaveSystem::LoadMarbles();
        benchmark::DoNotOptimize(loaded);
        if (loaded->size() != kMarbleCount) state.SkipWithError("the collection did not load whole");
    }
}
BENCHMARK(BM_LoadMarbles)->Unit(benchmark::kMillisecond);

// A selection writes the favourite's name and flushes, as the roster screen does.
void BM_SelectionWhileCollectionStored(benchmark::State& state) {
    FileStore store;
    game::SaveSystem::SaveMarbles(makeCollection());
    engine::PreferencesStore& prefs = engine::Preferences::get();
    int i = 0;
    for (auto _ : state) {
        prefs.setString("LikedMarble", "Marble " + std::to_string(i++ % kMarbleCount));
        prefs.flush();
    }
    reportFlush(state);
}
BENCHMARK(BM_SelectionWhileCollectionStored)->Unit(benchmark::kMillisecond);

// Opening the store with the collection stored: the integrity check, the table check and
// reading every row. BM_IntegrityCheckAlone is the check's own share.
// Stores the collection, closes the store and gives its file's path.
std::string closedStoreWithCollection() {
    game::SaveSystem::SaveMarbles(makeCollection());
    const std::string path = engine::Preferences::get().path();
    engine::Preferences::reset();
    return path;
}

void BM_OpenStore(benchmark::State& state) {
    FileStore store;
    const std::string path = closedStoreWithCollection();
    for (auto _ : state) {
        auto opened = engine::PreferencesStore::open(path);
        if (!opened->persistent() || !opened->hasKey(game::kMarblesKey))
            state.SkipWithError("the store did not open");
    }
    engine::Preferences::set(engine::PreferencesStore::open(path));
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

void BM_IntegrityCheckAlone(benchmark::State& state) {
    FileStore store;
    const std::string path = closedStoreWithCollection();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        if (sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("the check failed");
    }
    sqlite3_close(db);
    engine::Preferences::set(engine::PreferencesStore::open(path));
}
BENCHMARK(BM_IntegrityCheckAlone)->Unit(benchmark::kMillisecond);

}  // namespace
