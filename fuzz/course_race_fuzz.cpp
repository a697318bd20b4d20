// Fuzzes course files from the reader to the race: no crash, no undefined behaviour, and
// a file it refuses gives one line that names the file and says why. A file it accepts
// is raced as the game races it (two marbles, a fixed seed, through a headless session on
// the real race scene) for a few game seconds past the cage's opening, then torn down: no
// leak, no abort, and no frame of the race takes more than a second of wall time (a frame
// that long is a game that hangs).
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/app/HeadlessSession.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "game/race/BallSpawner.h"
#include "game/race/CourseFile.h"
#include "game/race/RaceRecord.h"
#include "game/scenes/BuildList.h"
#include "game/store/Marble.h"
#include "game/store/RaceSetup.h"

namespace {

// The countdown runs 3 game seconds; the marbles then race this long in all.
constexpr double kRaceGameSeconds = 6.0;
// A frame (or the build of the race) beyond this much wall time fails the input. Every
// frame of a course the reader accepts must stay well under it, even instrumented.
constexpr double kMostFrameSeconds = 1.0;

std::filesystem::path courseFile;
std::size_t racesRun = 0;

// The course folder the race reads: a folder of this run's own, whose default course is
// the input under test (the game finds its courses through MR_ASSETS).
void makeAssetFolder() {
    char pattern[] = "/tmp/course-fuzz-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) {
        std::perror("course_race_fuzz: mkdtemp");
        std::abort();
    }
    std::filesystem::create_directories(std::filesystem::path(folder) / "courses");
    courseFile = std::filesystem::path(folder) / "courses" / "marble-run.json";
    setenv("MR_ASSETS", folder, 1);
    std::atexit([] {
        std::fprintf(stderr, "course_race_fuzz: %zu courses accepted and raced\n", racesRun);
        std::error_code ignored;
        std::filesystem::remove_all(courseFile.parent_path().parent_path(), ignored);
    });
}

game::MarbleListPtr twoMarbles() {
    auto roster = std::make_shared<game::MarbleList>();
    roster->push_back(std::make_shared<game::Marble>(game::Marble{nullptr, "Ruby", "#E0115F", ""}));
    roster->push_back(std::make_shared<game::Marble>(game::Marble{nullptr, "Jade", "#00A86B", ""}));
    return roster;
}

void race(std::string_view text) {
    {
        std::ofstream out(courseFile, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            std::fprintf(stderr, "course_race_fuzz: cannot write %s\n", courseFile.c_str());
            std::abort();
        }
    }
    engine::HeadlessSession::Options options;
    options.store = engine::HeadlessSession::Store::memory;
    options.seed = 1;
    options.ads = false;
    engine::HeadlessSession session(options, game::MakeBuildList());
    if (!session.open()) std::abort();
    game::RaceSetup setup;
    setup.roster = twoMarbles();
    setup.favourite = "Ruby";
    setup.seed = 1;
    engine::Runtime& runtime = session.runtime();
    const auto building = std::chrono::steady_clock::now();
    if (!session.start(runtime.buildIndexOf(game::kRaceSceneName), setup)) std::abort();
    const std::chrono::duration<double> built = std::chrono::steady_clock::now() - building;
    if (built.count() > kMostFrameSeconds) {
        std::fprintf(stderr, "course_race_fuzz: building the race took %.2f s\n", built.count());
        std::abort();
    }
    engine::GameObject* recordObject = runtime.activeScene().findActive("raceRecord");
    // The reader accepted the file, so the race scene must have built the race on it.
    if (!recordObject) {
        std::fprintf(stderr, "course_race_fuzz: an accepted course built no race\n");
        std::abort();
    }
    const game::RaceRecord* record = recordObject->getComponent<game::RaceRecord>();
    // The first frame spawns the marbles (their set-up runs before it).
    for (int frame = 0;
         frame == 0 || (record->elapsed() < kRaceGameSeconds && !record->everyMarbleFinished()); ++frame) {
        const auto begun = std::chrono::steady_clock::now();
        session.runFrame();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
        if (took.count() > kMostFrameSeconds) {
            std::fprintf(stderr, "course_race_fuzz: frame %d of the race took %.2f s\n", frame, took.count());
            std::abort();
        }
        if (frame == 0 && (!record->spawner || record->spawner->marbles.size() != 2)) {
            std::fprintf(stderr,
                         "course_race_fuzz: the race on an accepted course has not its two marbles\n");
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::mainthread::markCurrentAsMain();
    // The race logs its seed and the course it runs on; thousands of inputs would bury
    // what matters, a refusal's line is checked below instead.
    engine::log::setStderrEnabled(false);
    makeAssetFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::CourseLoad load = game::ParseCourse(text, "fuzz.json");
    if (!load.course) {
        if (load.error.empty() || load.error.find('\n') != std::string::npos) std::abort();
        if (load.error.find("fuzz.json") == std::string::npos) std::abort();
        return 0;
    }
    if (!load.error.empty()) std::abort();
    race(text);
    ++racesRun;
    return 0;
}
