#include "game/scenes/SimulateCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/app/HeadlessSession.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "game/history/GrandPrix.h"
#include "game/history/RaceHistory.h"
#include "game/race/BallSpawner.h"
#include "game/race/CourseCatalog.h"
#include "game/race/CourseFile.h"
#include "game/race/RaceRecord.h"
#include "game/race/RandomCourse.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/ChanceEstimator.h"
#include "game/scenes/RaceWorkers.h"
#include "game/store/PreferenceKeys.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

double millis(double t) {
    return std::round(t * 1000.0) / 1000.0;
}

}  // namespace

SimulatedRace SimulateOneRace(const RaceSetup& setup) {
    // The race runs through a headless session of its own, as a played one does with
    // --seed: a fresh session state and the run seed. It is a session apart, so that any
    // number of them run on worker threads beside the game: it touches nothing of the
    // process (no store, no ads, no sound, its log lines kept out of the game's log) and
    // records into a history of its own.
    engine::HeadlessSession::Options options;
    options.store = engine::HeadlessSession::Store::none;
    options.seed = setup.seed;
    options.ads = false;
    options.apart = true;
    engine::HeadlessSession session(options, MakeBuildList());
    engine::Runtime& runtime = session.runtime();
    RaceHistory::KeepApart();
    session.start(runtime.buildIndexOf(kRaceSceneName), setup);
    const RaceRecord* record = nullptr;
    if (engine::GameObject* o = runtime.activeScene().findActive("raceRecord"))
        record = o->getComponent<RaceRecord>();
    // The first frame spawns the marbles (their set-up runs before it).
    if (record) session.runFrame();
    while (record && !record->everyMarbleFinished() && record->elapsed() < kSimulateRaceLimit)
        session.runFrame();

    SimulatedRace result;
    result.seed = setup.seed;
    std::vector<engine::GameObject*> marbles;
    if (record && record->spawner) marbles = record->spawner->marbles;
    for (engine::GameObject* m : marbles) {
        result.roster.push_back(m->name());
        std::optional<double> t = record->finishTime(*m);
        result.finishTimes.push_back(t ? std::optional<double>(millis(*t)) : std::nullopt);
        int place = static_cast<int>(marbles.size());  // not through: last
        for (std::size_t i = 0; i < record->finishes().size(); ++i)
            if (record->finishes()[i].marble == m) place = static_cast<int>(i) + 1;
        result.places.push_back(place);
    }
    if (record && record->hasWinner()) {
        result.winner = record->finishes().front().marble->name();
        result.winnerTime = millis(record->finishes().front().time);
    }
    if (record) {
        result.leadChanges = record->leadChanges();
        result.gameSeconds = record->elapsed();
    }
    return result;
}

namespace {

// ---- store and roster ----

// The player's store, copied into memory: simulating never writes to it. A tool beside
// the game opens the file for reading only, as `history` and `stats` do: it neither
// creates the file (nor its folder) nor moves a damaged one aside.
bool installStoreCopy(const SimulateRequest& request) {
    std::filesystem::path file;
    try {
        file = engine::dataFolderPath(request.dataDir) / engine::kPreferencesFileName;
    } catch (const std::exception& e) {
        std::cerr << "Cannot use the data folder: " << e.what() << '\n';
        return false;
    }
    std::string problem;
    auto stored = engine::PreferencesStore::openForReading(file.string(), problem);
    auto copy = engine::PreferencesStore::open(":memory:");
    if (!stored || !copy) {
        std::cerr << (problem.empty() ? "Cannot open the preferences store " + file.string() : problem)
                  << '\n';
        return false;
    }
    for (const auto& entry : stored->entries()) {
        if (const auto* s = std::get_if<std::string>(&entry.value))
            copy->setString(entry.key, *s);
        else
            copy->setFloat(entry.key, std::get<float>(entry.value));
    }
    engine::Preferences::set(std::move(copy));
    return true;
}

// The roster of the races, or null after writing why not on stderr.
MarbleListPtr chooseRoster(const SimulateRequest& request) {
    MarbleListPtr roster;
    if (request.roster.empty()) {
        roster = SaveSystem::LoadRacingMarbles();
    } else {
        MarbleListPtr collection = SaveSystem::LoadMarbles();
        roster = std::make_shared<MarbleList>();
        for (std::size_t i = 0; i < request.roster.size(); ++i) {
            const std::string& name = request.roster[i];
            // One marble twice would be two marbles of one name in the results.
            for (std::size_t j = 0; j < i; ++j)
                if (request.roster[j] == name) {
                    std::cerr << "simulate: the roster names \"" << engine::log::escapeControls(name)
                              << "\" twice\n";
                    return nullptr;
                }
            MarbleRef found;
            for (const MarbleRef& m : *collection)
                if (m && m->name == name) {
                    found = m;
                    break;
                }
            if (!found) {
                std::cerr << "simulate: no marble named \"" << engine::log::escapeControls(name)
                          << "\" in the collection\n";
                return nullptr;
            }
            roster->push_back(found);
        }
    }
    if (!roster || roster->size() < 2) {
        std::cerr << "simulate: a race needs at least two marbles (the roster has "
                  << (roster ? roster->size() : 0) << ")\n";
        return nullptr;
    }
    if (roster->size() > kMostRaceMarbles) {
        std::cerr << "simulate: a race holds at most " << kMostRaceMarbles << " marbles (the roster has "
                  << roster->size() << ")\n";
        return nullptr;
    }
    // A favourite that does not race would silently be no favourite.
    if (request.favourite && *request.favourite != "none") {
        bool races = false;
        for (const MarbleRef& m : *roster) races |= m && m->name == *request.favourite;
        if (!races) {
            std::cerr << "simulate: the favourite \"" << engine::log::escapeControls(*request.favourite)
                      << "\" is not in the roster (name one of its marbles, or none)\n";
            return nullptr;
        }
    }
    return roster;
}

// ---- output ----

struct Standing {
    std::string name;
    int wins = 0;
    double placeSum = 0.0;
    int races = 0;
};

std::vector<Standing> standings(const std::vector<SimulatedRace>& results) {
    std::vector<Standing> out;
    auto find = [&](const std::string& name) -> Standing& {
        for (Standing& s : out)
            if (s.name == name) return s;
        out.push_back({name});
        return out.back();
    };
    for (const SimulatedRace& r : results)
        for (std::size_t i = 0; i < r.roster.size(); ++i) {
            Standing& s = find(r.roster[i]);
            s.placeSum += r.places[i];
            ++s.races;
            if (r.winner && r.places[i] == 1) ++s.wins;
        }
    return out;
}

Json raceJson(const SimulatedRace& r) {
    Json race;
    race["seed"] = r.seed;
    race["roster"] = r.roster;
    race["winner"] = r.winner ? Json(*r.winner) : Json(nullptr);
    race["winnerTime"] = r.winnerTime ? Json(*r.winnerTime) : Json(nullptr);
    race["leadChanges"] = r.leadChanges;
    Json times = Json::object();
    for (std::size_t i = 0; i < r.roster.size(); ++i)
        times[r.roster[i]] = r.finishTimes[i] ? Json(*r.finishTimes[i]) : Json(nullptr);
    race["finishTimes"] = std::move(times);
    return race;
}

Json toJson(const std::vector<SimulatedRace>& results) {
    Json races = Json::array();
    for (const SimulatedRace& r : results) races.push_back(raceJson(r));
    Json marbles = Json::array();
    for (const Standing& s : standings(results))
        marbles.push_back({{"name", s.name}, {"wins", s.wins}, {"meanPlace", millis(s.placeSum / s.races)}});
    return {{"races", std::move(races)}, {"marbles", std::move(marbles)}};
}

void printTable(const std::vector<SimulatedRace>& results) {
    std::printf("%-6s %-12s %-20s %10s %13s\n", "race", "seed", "winner", "time (s)", "lead changes");
    for (std::size_t i = 0; i < results.size(); ++i) {
        const SimulatedRace& r = results[i];
        std::printf("%-6zu %-12llu %-20s %10s %13d\n", i, static_cast<unsigned long long>(r.seed),
                    r.winner ? r.winner->c_str() : "-",
                    r.winnerTime ? RaceRecord::formatSeconds(*r.winnerTime).c_str() : "-", r.leadChanges);
    }
    std::printf("\n%-20s %6s %11s\n", "marble", "wins", "mean place");
    for (const Standing& s : standings(results))
        std::printf("%-20s %6d %11.2f\n", s.name.c_str(), s.wins, s.placeSum / s.races);
}

// ---- races on worker threads ----

int jobsOf(std::optional<int> jobs) {
    return jobs ? *jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The races of `setups` on `jobs` threads (each in a session of its own), in the order of
// the list whatever order they end in.
std::vector<SimulatedRace> runRaces(const std::vector<RaceSetup>& setups, std::optional<int> jobs) {
    std::atomic<bool> stop{false};
    const std::vector<std::optional<SimulatedRace>> run =
        RunRacesOnWorkers(SimulateOneRace, setups, jobsOf(jobs), stop);
    std::vector<SimulatedRace> results;
    results.reserve(run.size());
    for (const std::optional<SimulatedRace>& r : run) results.push_back(r.value_or(SimulatedRace{}));
    return results;
}

// ---- Grand Prix ----

GrandPrixRaceResult resultOf(const SimulatedRace& r) {
    GrandPrixRaceResult result;
    result.names = r.roster;
    for (std::size_t i = 0; i < r.roster.size(); ++i)
        result.places.push_back(r.finishTimes[i] ? std::optional<int>(r.places[i]) : std::nullopt);
    return result;
}

// The courses the command line gives the Grand Prix (empty: none given), or none after
// writing why not on stderr.
std::optional<std::vector<std::string>> grandPrixCourses(const SimulateRequest& request) {
    const int n = *request.grandPrix;
    if (n < kGrandPrixFewestRaces || n > kGrandPrixMostRaces) {
        std::cerr << "simulate: a Grand Prix has " << kGrandPrixFewestRaces << " to " << kGrandPrixMostRaces
                  << " races, not " << n << '\n';
        return std::nullopt;
    }
    for (const std::string& name : request.courses)
        if (!IsKnownCourse(name)) {
            std::cerr << "simulate: there is no course named \"" << engine::log::escapeControls(name)
                      << "\"\n";
            return std::nullopt;
        }
    if (static_cast<int>(request.courses.size()) > n) {
        std::cerr << "simulate: " << request.courses.size() << " courses for a Grand Prix of " << n
                  << " races\n";
        return std::nullopt;
    }
    return GrandPrixCourses(n, request.courses);
}

void runGrandPrix(const SimulateRequest& request, const std::vector<std::string>& courses,
                  std::uint64_t first, RaceSetup setup) {
    // The races of a Grand Prix depend on their seeds and courses alone, not on the races
    // before them (the standings are added up afterwards): they run side by side too.
    std::vector<RaceSetup> setups;
    for (std::size_t i = 0; i < courses.size(); ++i) {
        // Each race as `simulate --course` runs it.
        setup.course = courses[i];
        setup.seed = first + i;
        setups.push_back(setup);
    }
    const std::vector<SimulatedRace> results = runRaces(setups, request.jobs);
    std::vector<GrandPrixRaceResult> scored;
    for (const SimulatedRace& r : results) scored.push_back(resultOf(r));
    const auto standings = GrandPrixStandings(scored);
    if (!request.json) {
        printTable(results);
        std::printf("\n%-20s %6s %5s\n", "Grand Prix", "points", "wins");
        for (const GrandPrixStanding& s : standings)
            std::printf("%-20s %6d %5d\n", s.name.c_str(), s.points, s.wins);
        return;
    }
    Json races = Json::array();
    for (const SimulatedRace& r : results) races.push_back(raceJson(r));
    Json table = Json::array();
    for (const GrandPrixStanding& s : standings)
        table.push_back({{"name", s.name}, {"points", s.points}, {"wins", s.wins}});
    Json gp;
    gp["seed"] = first;
    gp["courses"] = courses;
    gp["races"] = std::move(races);
    gp["standings"] = std::move(table);
    std::cout << Json{{"grandPrix", std::move(gp)}}.dump() << '\n';
}

// ---- chances ----

void printChances(const SimulateRequest& request, const RaceSetup& setup) {
    // The next race of `simulate --seed N` is race 0, seed N; without --seed it is fresh.
    const int races = request.racesGiven ? request.races : kChanceRaces;
    // The races run apart, --jobs at once (every core by default): the count is the same.
    const ChanceTally tally =
        EstimateChances(setup, request.seed, races, jobsOf(request.jobs), SimulateOneRace);
    Json chances = Json::array();
    for (std::size_t i = 0; i < tally.names.size(); ++i)
        chances.push_back(
            {{"name", tally.names[i]}, {"wins", tally.wins[i]}, {"share", millis(tally.share(i))}});
    std::cout << Json{{"chances", std::move(chances)}, {"races", tally.races}}.dump() << '\n';
}

}  // namespace

int RunSimulate(const SimulateRequest& request) {
    engine::mainthread::markCurrentAsMain();
    // stdout carries the results and stderr only a refusal: the races' own log lines
    // (a seed and a winner each) stay in the log's history.
    engine::log::setStderrEnabled(false);
    if (request.course && !NamesACourse(*request.course)) {
        if (request.course->rfind(kRandomCoursePrefix, 0) == 0)
            std::cerr << "simulate: \"" << engine::log::escapeControls(*request.course)
                      << "\" is no random course: give random:SEED, SEED a whole number from 0 to "
                      << std::numeric_limits<std::uint64_t>::max() << '\n';
        else
            std::cerr << "simulate: there is no course named \""
                      << engine::log::escapeControls(*request.course) << "\"\n";
        return 2;
    }
    std::optional<std::vector<std::string>> courses;
    if (request.chances && request.grandPrix) {
        std::cerr << "simulate: --chances estimates one race, not a Grand Prix\n";
        return 2;
    }
    if (request.grandPrix && request.course) {
        std::cerr << "simulate: a Grand Prix takes its courses from --courses, not --course\n";
        return 2;
    }
    if (request.grandPrix) {
        courses = grandPrixCourses(request);
        if (!courses) return 2;
    } else if (!request.courses.empty()) {
        std::cerr << "simulate: --courses names the courses of a Grand Prix; give --grand-prix N\n";
        return 2;
    }
    if (!installStoreCopy(request)) return 2;
    // Without --courses, as the play screen's: every course in order from the chosen one.
    if (courses && courses->empty())
        courses = GrandPrixCourses(*request.grandPrix, StartingAt(CourseNames(), SelectedCourseName()));
    MarbleListPtr roster = chooseRoster(request);
    if (!roster) {
        engine::Preferences::reset();
        return 2;
    }
    // A course that cannot be loaded races nobody: its races would print an empty roster
    // and no winner as if they had run.
    const std::vector<std::string> raced =
        courses ? *courses
                : std::vector<std::string>{request.course ? *request.course : SelectedCourseName()};
    for (const std::string& name : raced) {
        const CourseLoad load = LoadNamedCourse(name).load;
        if (!load.course) {
            std::cerr << "simulate: " << load.error << '\n';
            engine::Preferences::reset();
            return 2;
        }
    }
    std::uint64_t first = request.seed ? *request.seed : std::random_device{}() % 1000000000u;
    RaceSetup setup;
    setup.roster = roster;
    // A favourite and a course given on the command line stand in for the stored ones.
    setup.favourite = request.favourite ? (*request.favourite == "none" ? "" : *request.favourite)
                                        : SaveSystem::LoadLikedMarble();
    setup.course = request.course ? *request.course : SelectedCourseName();
    if (request.chances) {
        printChances(request, setup);
        std::cout.flush();
        engine::Preferences::reset();
        return 0;
    }
    if (courses) {
        runGrandPrix(request, *courses, first, setup);
        std::cout.flush();
        engine::Preferences::reset();
        return 0;
    }
    std::vector<RaceSetup> setups;
    for (int i = 0; i < request.races; ++i) {
        setup.seed = first + static_cast<std::uint64_t>(i);
        setups.push_back(setup);
    }
    const std::vector<SimulatedRace> results = runRaces(setups, request.jobs);
    if (request.json)
        std::cout << toJson(results).dump() << '\n';
    else
        printTable(results);
    std::cout.flush();
    engine::Preferences::reset();
    return 0;
}

namespace {

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

}  // namespace

engine::ExtraCommand MakeSimulateCommand() {
    auto request = std::make_shared<SimulateRequest>();
    auto rosterText = std::make_shared<std::string>();
    auto coursesText = std::make_shared<std::string>();
    auto races = std::make_shared<CLI::Option*>(nullptr);
    engine::ExtraCommand command;
    command.name = "simulate";
    command.description = "Run whole races headless and print who wins";
    command.setup = [request, rosterText, coursesText, races](CLI::App& app) {
        app.add_option("--data-dir", request->dataDir, "Folder of the preferences store");
        *races = app.add_option("--races", request->races, "How many races")->check(CLI::Range(1, 100000));
        app.add_option("--seed", request->seed, "Seed of race 0; race i has seed N + i")
            ->check(engine::CheckSeedText);
        app.add_option("--roster", *rosterText, "Comma-separated names of the collection's marbles");
        app.add_option("--favourite", request->favourite, "The favourite's name, or none");
        app.add_option("--course", request->course, "The course to race on (default: the stored choice)");
        app.add_option("--grand-prix", request->grandPrix, "Run one Grand Prix of N races (3 to 5)");
        app.add_option("--courses", *coursesText, "Comma-separated courses of the Grand Prix, in order");
        app.add_option("--jobs", request->jobs, "Races run at once, on as many threads (default: the cores)")
            ->check(CLI::Range(1, kMostSimulateJobs));
        app.add_flag("--json", request->json, "Print one JSON object");
        app.add_flag("--chances", request->chances,
                     "Print each marble's chance of winning, from the play screen's estimate");
    };
    command.run = [request, rosterText, coursesText, races] {
        request->racesGiven = *races && (*races)->count() > 0;
        request->courses.clear();
        if (!coursesText->empty()) request->courses = splitCommas(*coursesText);
        request->roster.clear();
        if (!rosterText->empty()) request->roster = splitCommas(*rosterText);
        return RunSimulate(*request);
    };
    return command;
}

}  // namespace game
