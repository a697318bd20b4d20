// The race: whole 14-marble races as `simulate` runs them (game seconds per wall-clock
// second), the race scene's frames against stepping the same Box2D world alone, and the
// race drawn by the software renderer at 540 x 960 with 14 photo marbles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/image/ImageCodec.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Base64.h"
#include "engine/storage/Preferences.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceRecord.h"
#include "game/race/RaceSeed.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/SimulateCommand.h"
#include "game/store/PreferenceKeys.h"
#include "game/store/RacingMarblesData.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Fourteen marbles of the palette, each with a 192 x 192 photo (a colour gradient).
game::MarbleListPtr photoRoster() {
    static const char* colours[] = {"#FF0000", "#0000FF", "#00FF00", "#FFFF00", "#FF00FF",
                                    "#00FFFF", "#FFA500", "#800080", "#008000", "#FFC0CB",
                                    "#A52A2A", "#808080", "#000000", "#FFFFFF"};
    auto roster = std::make_shared<game::MarbleList>();
    for (int i = 0; i < 14; ++i) {
        engine::Picture photo(192, 192, engine::PixelFormat::rgb24);
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 192; ++x)
                photo.setPixel(x, y,
                               {static_cast<std::uint8_t>(x + i * 9), static_cast<std::uint8_t>(y),
                                static_cast<std::uint8_t>((x * y + i * 40) % 256), 255});
        auto m = std::make_shared<game::Marble>();
        m->name = "Marble " + std::to_string(i + 1);
        m->color = colours[i];
        m->imageBase64 = engine::base64Encode(engine::encodePng(photo));
        roster->push_back(m);
    }
    return roster;
}

void installStore() {
    engine::log::setStderrEnabled(false);
    engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
    engine::Preferences::get().setString(game::kLikedMarbleKey, "Marble 6");
}

void BM_SimulateRace14(benchmark::State& state) {
    installStore();
    auto roster = photoRoster();
    game::SimulateOneRace(1, roster);  // the procedural art and music are made once per process
    double gameSeconds = 0.0;
    std::uint64_t seed = 100;
    for (auto _ : state) gameSeconds += game::SimulateOneRace(seed++, roster).gameSeconds;
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_race"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SimulateRace14)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// ---- the scene against the world alone ----

struct SceneRace {
    std::unique_ptr<engine::Runtime> runtime;
    game::BallSpawner* spawner = nullptr;
};

SceneRace startSceneRace(std::uint64_t seed, const game::MarbleListPtr& roster) {
    engine::time::reset();
    engine::physics::resetLayerCollisions();
    game::RaceSeed::reset(seed);
    game::RacingMarblesData::racingMarbles() = roster;
    SceneRace race;
    race.runtime = std::make_unique<engine::Runtime>(game::MakeBuildList());
    race.runtime->start(race.runtime->buildIndexOf(game::kRaceSceneName));
    race.runtime->runFrame(kFrame);
    auto* record = race.runtime->activeScene().findActive("raceRecord")->getComponent<game::RaceRecord>();
    race.spawner = record->spawner;
    return race;
}

// Each iteration: a race up to 8 game seconds (not timed), then 20 game seconds of it
// through the scene's frames (timed); and the same race again up to 8 game seconds, then
// as many steps of its Box2D world alone, without components, transforms or events
// (timed apart). Both start from the same world: one seed gives one race.
//
// The world stepped alone does not stay the same world: without the components its
// obstacles stand still and nothing pushes a marble, so its steps do less of the
// library's work than the scene's. The scene's frames therefore also count the time
// spent inside the library's step during those same frames (`box2d_in_scene_us_per_step`),
// and `scene_over_own_box2d` is the frames' cost against exactly those steps.
void BM_RaceFramesAgainstWorldAlone(benchmark::State& state) {
    installStore();
    auto roster = photoRoster();
    game::SimulateOneRace(1, roster);
    double sceneSeconds = 0.0, worldSeconds = 0.0, libraryInScene = 0.0;
    std::uint64_t seed = 200, steps = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        SceneRace race = startSceneRace(seed, roster);
        while (engine::time::now() < 8.0) race.runtime->runFrame(kFrame);
        auto& sceneWorld = engine::PhysicsWorld::of(race.runtime->activeScene());
        sceneWorld.measureLibraryTime(true);
        const double start = engine::time::now();
        const std::uint64_t stepsBefore = sceneWorld.stepCount();
        auto t0 = Clock::now();
        while (engine::time::now() - start < 20.0) race.runtime->runFrame(kFrame);
        auto t1 = Clock::now();
        const std::uint64_t n = sceneWorld.stepCount() - stepsBefore;
        libraryInScene += sceneWorld.libraryStepSeconds();

        SceneRace same = startSceneRace(seed++, roster);
        while (engine::time::now() < 8.0) same.runtime->runFrame(kFrame);
        auto& world = engine::PhysicsWorld::of(same.runtime->activeScene());
        auto t2 = Clock::now();
        for (std::uint64_t i = 0; i < n; ++i) world.stepWorldOnly(0.02f);
        auto t3 = Clock::now();
        const double scene = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(scene);
        sceneSeconds += scene;
        worldSeconds += std::chrono::duration<double>(t3 - t2).count();
        steps += n;
    }
    state.counters["scene_us_per_step"] = sceneSeconds * 1e6 / static_cast<double>(steps);
    state.counters["world_us_per_step"] = worldSeconds * 1e6 / static_cast<double>(steps);
    state.counters["scene_over_world"] = sceneSeconds / worldSeconds;
    state.counters["box2d_in_scene_us_per_step"] = libraryInScene * 1e6 / static_cast<double>(steps);
    state.counters["scene_over_own_box2d"] = sceneSeconds / libraryInScene;
}
BENCHMARK(BM_RaceFramesAgainstWorldAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// ---- drawn ----

void BM_DrawRaceFrameSoftware540x960(benchmark::State& state) {
    installStore();
    engine::RendererOptions options;
    options.headless = true;
    auto renderer = engine::Renderer::create(options);
    if (!renderer) {
        state.SkipWithError("no renderer (font or video driver missing)");
        return;
    }
    auto roster = photoRoster();
    SceneRace race = startSceneRace(300, roster);
    while (engine::time::now() < 6.0) race.runtime->runFrame(kFrame);  // the cage is open
    race.runtime->renderStep = [&] { renderer->draw(race.runtime->activeScene()); };
    race.runtime->runFrame(kFrame);  // fills the texture and text caches
    for (auto _ : state) race.runtime->runFrame(kFrame);
}
BENCHMARK(BM_DrawRaceFrameSoftware540x960)->Unit(benchmark::kMillisecond);

}  // namespace
