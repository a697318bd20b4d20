// The race: whole 14-marble races as `simulate` runs them (game seconds per wall-clock
// second), the race scene's frames against the same Box2D world replayed alone, and the
// race drawn by the software renderer at 540 x 960 with 14 photo marbles (as simulate builds
// the scene, and with every effect a player sees).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BareCourse.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/image/ImageCodec.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/PhysicsJournal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Base64.h"
#include "engine/storage/Preferences.h"
#include "game/race/BallSpawner.h"
#include "game/race/CourseCatalog.h"
#include "game/race/CourseFile.h"
#include "game/race/RaceRecord.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/SimulateCommand.h"
#include "game/store/PreferenceKeys.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The processor time of this thread: on a shared machine the figures of one run count
// this thread's own work, not the time other programs held its core.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadClock>;
    static constexpr bool is_steady = true;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(static_cast<rep>(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};

// `count` marbles of the palette, each with a 192 x 192 photo (a colour gradient).
game::MarbleListPtr photoRoster(int count = 14) {
    static const char* colours[] = {"#FF0000", "#0000FF", "#00FF00", "#FFFF00", "#FF00FF",
                                    "#00FFFF", "#FFA500", "#800080", "#008000", "#FFC0CB",
                                    "#A52A2A", "#808080", "#000000", "#FFFFFF"};
    auto roster = std::make_shared<game::MarbleList>();
    for (int i = 0; i < count; ++i) {
        engine::Picture photo(192, 192, engine::PixelFormat::rgb24);
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 192; ++x)
                photo.setPixel(x, y,
                               {static_cast<std::uint8_t>(x + i * 9), static_cast<std::uint8_t>(y),
                                static_cast<std::uint8_t>((x * y + i * 40) % 256), 255});
        auto m = std::make_shared<game::Marble>();
        m->name = "Marble " + std::to_string(i + 1);
        m->color = colours[i % 14];
        m->imageBase64 = engine::base64Encode(engine::encodePng(photo));
        roster->push_back(m);
    }
    return roster;
}

void installStore() {
    engine::log::setStderrEnabled(false);
    engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
}

// The course the race benchmarks race on: MR_BENCH_COURSE's (a course name, e.g.
// foundry), else the default.
std::string benchCourse() {
    const char* name = std::getenv("MR_BENCH_COURSE");
    return name && *name ? name : game::kDefaultCourseName;
}

game::RaceSetup raceOf(std::uint64_t seed, const game::MarbleListPtr& roster) {
    game::RaceSetup setup;
    setup.course = benchCourse();
    setup.roster = roster;
    setup.favourite = "Marble 6";
    setup.seed = seed;
    return setup;
}

void BM_SimulateRace14(benchmark::State& state) {
    installStore();
    auto roster = photoRoster();
    game::SimulateOneRace(raceOf(1, roster));  // the procedural art and music are made once per process
    double gameSeconds = 0.0;
    std::uint64_t seed = 100;
    for (auto _ : state) gameSeconds += game::SimulateOneRace(raceOf(seed++, roster)).gameSeconds;
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s_per_race"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SimulateRace14)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// ---- the scene against the world alone ----

struct SceneRace {
    std::unique_ptr<engine::Runtime> runtime;
    game::BallSpawner* spawner = nullptr;
};

// `drawn`: a runtime whose frames are drawn, so the race builds what only shows on screen
// (the HUD, trails, sparks, bumper lights, the winner's moment).
SceneRace startSceneRace(std::uint64_t seed, const game::MarbleListPtr& roster, bool drawn = false) {
    engine::time::reset();
    engine::physics::resetLayerCollisions();
    SceneRace race;
    race.runtime = std::make_unique<engine::Runtime>(game::MakeBuildList());
    race.runtime->setDrawsFrames(drawn);
    race.runtime->start(race.runtime->buildIndexOf(game::kRaceSceneName), raceOf(seed, roster));
    auto* record = race.runtime->activeScene().findActive("raceRecord")->getComponent<game::RaceRecord>();
    race.spawner = record->spawner;
    // The whole roster races, past the game's own limit, so that the frames' cost can be
    // followed as the field grows (the spawner spawns at its start, in the first frame).
    race.spawner->mostMarbles = std::max(race.spawner->mostMarbles, roster->size());
    race.runtime->runFrame(kFrame);
    return race;
}

// The race's frames up to its eighth game second (not timed by the benchmarks), and its world.
engine::PhysicsWorld& runUpTo8(SceneRace& race) {
    while (engine::time::now() < 8.0) race.runtime->runFrame(kFrame);
    return engine::PhysicsWorld::of(race.runtime->activeScene());
}

// The largest difference between two worlds' body places (positions and angles), or -1
// when they do not hold the same bodies.
double largestPlaceDifference(const std::vector<engine::PhysicsWorld::BodyPlace>& a,
                              const std::vector<engine::PhysicsWorld::BodyPlace>& b) {
    if (a.size() != b.size()) return -1.0;
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].serial != b[i].serial) return -1.0;
        largest = std::max({largest, std::fabs(double(a[i].position.x) - b[i].position.x),
                            std::fabs(double(a[i].position.y) - b[i].position.y),
                            std::fabs(double(a[i].angle) - b[i].angle)});
    }
    return largest;
}

// Each iteration runs one race three times, each up to 8 game seconds (not timed):
//  - the first then runs 20 game seconds while its world records a journal of every
//    change the game's code makes to the library's bodies and of every step (not timed:
//    recording costs a little);
//  - the second runs the same 20 game seconds through the scene's frames (timed), and
//    must end where the first did;
//  - the third replays the journal into its own world alone (timed apart): the same
//    library calls on the same bodies, without components, transforms or events, so it
//    does the same Box2D work as the scene's frames, and must end with its bodies
//    exactly where the first world's are.
// The first race also counts the library's contacts after each frame (`contacts_per_step`,
// `touching_per_step`), and the marbles' mean and lowest height after the second's frames
// (`marble_mean_y`, `lowest_marble_y`), to set this world beside BareCourseStep's.
// `scene_over_same_world` is the frames' cost against that replay. `scene_over_world`
// sets them against plainly stepping the world of the third race alone (its obstacles
// standing still and nothing pushing a marble, so less of the library's work), and
// `scene_over_own_box2d` against the time spent inside the library's step during the
// scene's own frames. The frames, the replay and the world alone are timed in this
// thread's processor time; the library's step inside the frames in wall time (read
// twice a step, where the processor clock would cost a system call each).
void BM_RaceFramesAgainstWorldAlone(benchmark::State& state) {
    installStore();
    auto roster = photoRoster(static_cast<int>(state.range(0)));
    game::SimulateOneRace(raceOf(1, roster));
    double sceneSeconds = 0.0, worldSeconds = 0.0, replaySeconds = 0.0, libraryInScene = 0.0;
    std::uint64_t seed = 200, steps = 0, entries = 0;
    double contactSamples = 0.0, contacts = 0.0, touching = 0.0, meanY = 0.0, lowestY = 0.0;
    using Clock = ThreadClock;
    engine::PhysicsJournal journal;
    for (auto _ : state) {
        SceneRace recorded = startSceneRace(seed, roster);
        engine::PhysicsWorld* recordedWorld = &runUpTo8(recorded);
        journal.clear();
        recordedWorld->recordJournal(&journal);
        double start = engine::time::now();
        while (engine::time::now() - start < 20.0) {
            recorded.runtime->runFrame(kFrame);
            const engine::PhysicsWorld::LibraryContacts c = recordedWorld->libraryContacts();
            contactSamples += 1.0;
            contacts += c.contacts;
            touching += c.touching;
        }
        recordedWorld->recordJournal(nullptr);
        const auto recordedPlaces = recordedWorld->bodyPlaces();

        SceneRace race = startSceneRace(seed, roster);
        if (race.spawner->marbles.size() != roster->size()) {
            state.SkipWithError("the race did not start with the whole roster");
            return;
        }
        engine::PhysicsWorld* sceneWorld = &runUpTo8(race);
        sceneWorld->measureLibraryTime(true);
        start = engine::time::now();
        const std::uint64_t stepsBefore = sceneWorld->stepCount();
        auto t0 = Clock::now();
        while (engine::time::now() - start < 20.0) race.runtime->runFrame(kFrame);
        auto t1 = Clock::now();
        const std::uint64_t n = sceneWorld->stepCount() - stepsBefore;
        libraryInScene += sceneWorld->libraryStepSeconds();
        float lowest = 1e9f;
        double sumY = 0.0;
        for (const engine::GameObject* m : race.spawner->marbles) {
            sumY += m->worldPosition().y;
            lowest = std::min(lowest, m->worldPosition().y);
        }
        meanY += sumY / static_cast<double>(race.spawner->marbles.size());
        lowestY += lowest;
        if (largestPlaceDifference(sceneWorld->bodyPlaces(), recordedPlaces) != 0.0) {
            state.SkipWithError("recording the journal changed the race");
            return;
        }
        if (journal.stepCount() != n) {
            state.SkipWithError("the journal holds another number of steps than the scene took");
            return;
        }

        SceneRace same = startSceneRace(seed, roster);
        engine::PhysicsWorld* sameWorld = &runUpTo8(same);
        auto t2 = Clock::now();
        const bool replayed = sameWorld->replay(journal);
        auto t3 = Clock::now();
        const double difference = largestPlaceDifference(sameWorld->bodyPlaces(), recordedPlaces);
        if (!replayed || difference != 0.0) {
            state.SkipWithError(("the replayed world ends elsewhere than the scene's (largest difference " +
                                 std::to_string(difference) + ")")
                                    .c_str());
            return;
        }

        SceneRace alone = startSceneRace(seed++, roster);
        engine::PhysicsWorld* aloneWorld = &runUpTo8(alone);
        auto t4 = Clock::now();
        for (std::uint64_t i = 0; i < n; ++i) aloneWorld->stepWorldOnly(0.02f);
        auto t5 = Clock::now();

        const double scene = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(scene);
        sceneSeconds += scene;
        replaySeconds += std::chrono::duration<double>(t3 - t2).count();
        worldSeconds += std::chrono::duration<double>(t5 - t4).count();
        steps += n;
        entries += journal.entries.size();
    }
    const auto perStep = [&](double seconds) { return seconds * 1e6 / static_cast<double>(steps); };
    state.counters["scene_us_per_step"] = perStep(sceneSeconds);
    state.counters["same_world_us_per_step"] = perStep(replaySeconds);
    state.counters["scene_over_same_world"] = sceneSeconds / replaySeconds;
    state.counters["world_us_per_step"] = perStep(worldSeconds);
    state.counters["scene_over_world"] = sceneSeconds / worldSeconds;
    state.counters["box2d_in_scene_us_per_step"] = perStep(libraryInScene);
    state.counters["scene_over_own_box2d"] = sceneSeconds / libraryInScene;
    state.counters["journal_entries_per_step"] = static_cast<double>(entries) / static_cast<double>(steps);
    state.counters["contacts_per_step"] = contacts / contactSamples;
    state.counters["touching_per_step"] = touching / contactSamples;
    const double races = static_cast<double>(state.iterations());
    state.counters["marble_mean_y"] = meanY / races;
    state.counters["lowest_marble_y"] = lowestY / races;
}
BENCHMARK(BM_RaceFramesAgainstWorldAlone)
    ->Arg(14)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(3.0);

// The same race in bare Box2D (BareCourse.h) with as many marbles and the sixth one the
// favourite, stepped as long as the frames above: 8 game seconds not timed, then 20 timed,
// a seed of its own each race. Set `bare_us_per_step` beside the game's
// `box2d_in_scene_us_per_step` and `scene_us_per_step` of the same run. Three races of
// their own (not timed) count the library's contacts each step and where the marbles are
// at the end, to set beside the race's counters.
void BM_BareCourseStep(benchmark::State& state) {
    installStore();
    const game::CourseLoad load = game::LoadNamedCourse(benchCourse()).load;
    if (!load.course) {
        state.SkipWithError("the course file cannot be read");
        return;
    }
    using Clock = ThreadClock;
    const int marbles = static_cast<int>(state.range(0));
    constexpr int kFavourite = 5;
    constexpr int kCounted = 3;
    bench::BareCourse::ContactFigures figures;
    double meanY = 0.0, lowestY = 0.0;
    for (int race = 0; race < kCounted; ++race) {
        bench::BareCourse course(*load.course, marbles, 1000 + race, kFavourite);
        for (int i = 0; i < 400; ++i) course.step();
        course.countContacts(true);
        for (int i = 0; i < 1000; ++i) course.step();
        figures.steps += course.contactFigures().steps;
        figures.contacts += course.contactFigures().contacts;
        figures.touching += course.contactFigures().touching;
        meanY += course.meanMarbleY() / kCounted;
        lowestY += course.lowestMarble() / kCounted;
    }
    double seconds = 0.0;
    std::uint64_t steps = 0, seed = 1;
    for (auto _ : state) {
        bench::BareCourse course(*load.course, marbles, seed++, kFavourite);
        for (int i = 0; i < 400; ++i) course.step();
        const auto t0 = Clock::now();
        for (int i = 0; i < 1000; ++i) course.step();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        steps += 1000;
    }
    state.counters["bare_us_per_step"] = seconds * 1e6 / static_cast<double>(steps);
    state.counters["contacts_per_step"] = figures.contacts / figures.steps;
    state.counters["touching_per_step"] = figures.touching / figures.steps;
    state.counters["marble_mean_y"] = meanY;
    state.counters["lowest_marble_y"] = lowestY;
}
BENCHMARK(BM_BareCourseStep)->Arg(14)->Arg(50)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// The race scene's frames, the same world replayed alone and the bare race taken in
// turns, a game second of each at a time, so that all three meet the same machine: on a
// shared machine the bare program's own figure strays by several per cent between two runs
// of the benchmarks above, as much as the difference being measured. Each iteration races
// one seed in all three, after 8 game seconds (400 steps) not timed: a first run of the
// scene records its world's journal for the next 1,000 steps (not timed); then 20 rounds
// of 50 steps of the bare race, the scene's frames until its world has taken 50 more
// steps, and the journal's next 50 steps replayed into a third world built alike, in this
// thread's processor time. `scene_over_bare` is the frames' cost a step against the bare
// race's, `same_world_over_bare` the library's own work in the race's world against it,
// and `scene_over_same_world` the game's own work around the step.
void BM_RaceFramesAgainstBareInTurns(benchmark::State& state) {
    installStore();
    const game::CourseLoad load = game::LoadNamedCourse(benchCourse()).load;
    if (!load.course) {
        state.SkipWithError("the course file cannot be read");
        return;
    }
    const int marbles = static_cast<int>(state.range(0));
    auto roster = photoRoster(marbles);
    game::SimulateOneRace(raceOf(1, roster));
    constexpr int kFavourite = 5;  // "Marble 6", the race's favourite
    constexpr int kRounds = 20;
    constexpr std::uint64_t kStepsARound = 50;
    using Clock = ThreadClock;
    // Frames until the world has taken `steps` since `from` (a frame takes none, one or two).
    auto framesUntil = [](SceneRace& race, engine::PhysicsWorld& world, std::uint64_t from,
                          std::uint64_t steps) {
        while (world.stepCount() - from < steps) race.runtime->runFrame(kFrame);
    };
    double sceneSeconds = 0.0, bareSeconds = 0.0, sameSeconds = 0.0;
    std::uint64_t sceneSteps = 0, bareSteps = 0, seed = 300;
    engine::PhysicsJournal journal;
    std::vector<engine::PhysicsJournal> rounds(kRounds);
    for (auto _ : state) {
        SceneRace recorded = startSceneRace(seed, roster);
        engine::PhysicsWorld& recordedWorld = runUpTo8(recorded);
        journal.clear();
        recordedWorld.recordJournal(&journal);
        framesUntil(recorded, recordedWorld, recordedWorld.stepCount(), kRounds * kStepsARound);
        recordedWorld.recordJournal(nullptr);
        // The journal cut after every 50th step; the last round keeps what follows it.
        std::size_t entry = 0;
        for (int round = 0; round < kRounds; ++round) {
            engine::PhysicsJournal& part = rounds[static_cast<std::size_t>(round)];
            part.entries.clear();
            part.data = journal.data;
            std::uint64_t steps = 0;
            while (entry < journal.entries.size() && (round == kRounds - 1 || steps < kStepsARound)) {
                const engine::PhysicsJournal::Entry& e = journal.entries[entry++];
                part.entries.push_back(e);
                if (e.op == engine::PhysicsJournal::Op::step) ++steps;
            }
        }

        SceneRace race = startSceneRace(seed, roster);
        if (race.spawner->marbles.size() != roster->size()) {
            state.SkipWithError("the race did not start with the whole roster");
            return;
        }
        engine::PhysicsWorld& world = runUpTo8(race);
        SceneRace same = startSceneRace(seed, roster);
        engine::PhysicsWorld& sameWorld = runUpTo8(same);
        bench::BareCourse bare(*load.course, marbles, seed++, kFavourite);
        for (int i = 0; i < 400; ++i) bare.step();
        const std::uint64_t from = world.stepCount();
        double scene = 0.0;
        bool replayed = true;
        for (int round = 0; round < kRounds; ++round) {
            auto t0 = Clock::now();
            for (std::uint64_t i = 0; i < kStepsARound; ++i) bare.step();
            auto t1 = Clock::now();
            framesUntil(race, world, from, kStepsARound * static_cast<std::uint64_t>(round + 1));
            auto t2 = Clock::now();
            replayed = sameWorld.replay(rounds[static_cast<std::size_t>(round)]) && replayed;
            auto t3 = Clock::now();
            bareSeconds += std::chrono::duration<double>(t1 - t0).count();
            scene += std::chrono::duration<double>(t2 - t1).count();
            sameSeconds += std::chrono::duration<double>(t3 - t2).count();
            bareSteps += kStepsARound;
        }
        framesUntil(race, world, from, kRounds * kStepsARound);
        sceneSteps += world.stepCount() - from;
        const auto places = recordedWorld.bodyPlaces();
        if (largestPlaceDifference(world.bodyPlaces(), places) != 0.0) {
            state.SkipWithError("the scene's race ended elsewhere than its recorded run");
            return;
        }
        if (!replayed || largestPlaceDifference(sameWorld.bodyPlaces(), places) != 0.0) {
            state.SkipWithError("the replayed world ended elsewhere than the scene's");
            return;
        }
        state.SetIterationTime(scene);
        sceneSeconds += scene;
    }
    const auto perStep = [](double seconds, std::uint64_t steps) {
        return seconds * 1e6 / static_cast<double>(steps);
    };
    const double sceneUs = perStep(sceneSeconds, sceneSteps);
    const double sameUs = perStep(sameSeconds, sceneSteps);
    const double bareUs = perStep(bareSeconds, bareSteps);
    state.counters["scene_us_per_step"] = sceneUs;
    state.counters["same_world_us_per_step"] = sameUs;
    state.counters["bare_us_per_step"] = bareUs;
    state.counters["scene_over_bare"] = sceneUs / bareUs;
    state.counters["same_world_over_bare"] = sameUs / bareUs;
    state.counters["scene_over_same_world"] = sceneUs / sameUs;
}
BENCHMARK(BM_RaceFramesAgainstBareInTurns)
    ->Arg(14)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(3.0);

// ---- drawn ----

void drawRaceFrames(benchmark::State& state, bool drawn) {
    installStore();
    engine::RendererOptions options;
    options.headless = true;
    auto renderer = engine::Renderer::create(options);
    if (!renderer) {
        state.SkipWithError("no renderer (font or video driver missing)");
        return;
    }
    auto roster = photoRoster();
    SceneRace race = startSceneRace(300, roster, drawn);
    while (engine::time::now() < 6.0) race.runtime->runFrame(kFrame);  // the cage is open
    race.runtime->renderStep = [&] { renderer->draw(race.runtime->activeScene()); };
    race.runtime->runFrame(kFrame);  // fills the texture and text caches
    for (auto _ : state) race.runtime->runFrame(kFrame);
}

// The race scene as simulate builds it, drawn.
void BM_DrawRaceFrameSoftware540x960(benchmark::State& state) {
    drawRaceFrames(state, false);
}
BENCHMARK(BM_DrawRaceFrameSoftware540x960)->Unit(benchmark::kMillisecond);

// The race as a player sees it: every effect on (HUD, trails, sparks, bumper lights).
void BM_DrawRaceFrameWithEffectsSoftware540x960(benchmark::State& state) {
    drawRaceFrames(state, true);
}
BENCHMARK(BM_DrawRaceFrameWithEffectsSoftware540x960)->Unit(benchmark::kMillisecond);

}  // namespace
