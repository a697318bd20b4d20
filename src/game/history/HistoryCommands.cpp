#include "game/history/HistoryCommands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/Widgets.h"
#include "game/history/HistoryRows.h"
#include "game/history/HistoryStore.h"
#include "game/history/RaceHistory.h"
#include "game/race/CourseCatalog.h"

namespace game {
namespace {

constexpr int kExitStore = 2;
constexpr int kExitUsage = 2;

using Json = nlohmann::ordered_json;

Json orNull(const std::optional<std::string>& v) {
    return v ? Json(*v) : Json(nullptr);
}
Json orNull(const std::optional<int>& v) {
    return v ? Json(*v) : Json(nullptr);
}
Json orNull(const std::optional<double>& v) {
    return v ? Json(*v) : Json(nullptr);
}

std::string dump(const Json& json) {
    // Names need not be UTF-8 (another tool may have written them): shown with U+FFFD.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

struct Request {
    std::optional<std::string> dataDir;
    bool json = false;
    std::optional<int> limit;
    std::optional<std::string> course;
};

// Reads the history of the data folder without creating or changing anything. The
// preferences store's own check of the file decides first, so a damaged or foreign file
// is refused the same way `prefs` refuses it; for `careersOnly` of a file that keeps the
// careers' totals, it checks only the tables read.
std::unique_ptr<HistoryStore> openForReading(const Request& request, bool careersOnly = false) {
    std::filesystem::path file;
    try {
        file = engine::dataFolderPath(request.dataDir) / engine::kPreferencesFileName;
    } catch (const std::exception& e) {
        std::cerr << "Cannot use the data folder: " << e.what() << '\n';
        return nullptr;
    }
    RaceHistory::ShareTheFile();
    std::string historyProblem;
    auto store = HistoryStore::open(file.string(), HistoryStore::Mode::read, historyProblem);
    const bool fewTables = careersOnly && store && store->keepsTotals();
    std::string problem;
    if (!engine::PreferencesStore::openForReading(
            file.string(), problem,
            fewTables ? HistoryStore::careerTableNames() : std::vector<std::string>{})) {
        std::cerr << problem << '\n';
        return nullptr;
    }
    if (!store) std::cerr << historyProblem << '\n';
    return store;
}

void addDataDir(CLI::App& command, Request& request) {
    command.add_option("--data-dir", request.dataDir, "Folder of the preferences store");
    command.add_flag("--json", request.json, "Print JSON");
}

}  // namespace

std::string FormatRaceTime(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

Json grandPrixJson(const GrandPrixEntry& gp, const std::vector<RaceEntry>& all) {
    Json seeds = Json::array();
    for (const RaceEntry* race : RacesOf(gp, all)) seeds.push_back(race->seed);
    Json standings = Json::array();
    for (const GrandPrixStanding& s : StandingsOf(gp, all))
        standings.push_back({{"name", s.name}, {"points", s.points}, {"wins", s.wins}});
    Json roster = Json::array();
    for (const RaceRunner& r : gp.roster) roster.push_back(r.name);
    return {{"seed", gp.seed},
            {"date", gp.date},
            {"courses", gp.courses},
            {"roster", roster},
            {"favourite", orNull(gp.favourite)},
            {"state", StateName(gp.state)},
            {"races", seeds},
            {"standings", standings}};
}

std::string HistoryJson(const std::vector<RaceEntry>& races, const std::vector<GrandPrixEntry>& grandsPrix,
                        const std::vector<RaceEntry>& all) {
    Json list = Json::array();
    for (const RaceEntry& race : races) {
        Json roster = Json::array();
        for (const RaceRunner& r : race.runners) roster.push_back(r.name);
        Json results = Json::array();
        for (const RaceRunner* r : InPlaceOrder(race.runners))
            results.push_back({{"name", r->name}, {"place", orNull(r->place)}, {"time", orNull(r->time)}});
        list.push_back({{"seed", race.seed},
                        {"date", race.date},
                        {"roster", roster},
                        {"favourite", orNull(race.favourite)},
                        {"replay", race.replay},
                        {"course", race.course},
                        {"courseHash", orNull(race.courseHash)},
                        {"results", results}});
    }
    Json out{{"races", list}};
    // Only a history with Grands Prix has the member: the output of one without stays as
    // it always was.
    if (!grandsPrix.empty()) {
        Json gps = Json::array();
        for (const GrandPrixEntry& gp : grandsPrix) gps.push_back(grandPrixJson(gp, all));
        out["grandsPrix"] = std::move(gps);
    }
    return dump(out);
}

namespace {

// A stored text in a row of a table, as the log shows it: bytes that are not UTF-8
// (another program's write) as U+FFFD, as the JSON output shows them, and its control
// characters (an escape sequence, a bell, a line break that would split the row) as
// escapes.
std::string tableText(const std::string& text) {
    return engine::log::escapeControls(text);
}

}  // namespace

std::string HistoryTable(const std::vector<RaceEntry>& races, const std::vector<GrandPrixEntry>& grandsPrix,
                         const std::vector<RaceEntry>& all, bool empty) {
    std::ostringstream out;
    // A limit of 0 shows no race of a history that has some: it is not empty.
    if (empty && grandsPrix.empty()) return "No races yet\n";
    for (const GrandPrixEntry& gp : grandsPrix) {
        out << tableText(gp.date) << "  Grand Prix of seed " << gp.seed << "  " << gp.racesRun() << " of "
            << gp.raceCount() << " races  " << StateName(gp.state) << '\n';
        for (const GrandPrixStanding& s : StandingsOf(gp, all)) {
            char line[64];
            std::snprintf(line, sizeof line, "  %3d. ", s.position);
            out << line << tableText(s.name) << "  " << s.points << " points, " << s.wins
                << (s.wins == 1 ? " win" : " wins") << '\n';
        }
    }
    for (const RaceEntry& race : races) {
        out << tableText(race.date) << "  seed " << race.seed << "  " << tableText(race.course) << "  "
            << MarbleCountText(race.runners.size());
        if (race.favourite) out << "  favourite " << tableText(*race.favourite);
        if (race.replay) out << "  (replay)";
        out << '\n';
        for (const RaceRunner* r : InPlaceOrder(race.runners)) {
            char place[16];
            std::snprintf(place, sizeof place, "%4s",
                          r->place ? (std::to_string(*r->place) + ".").c_str() : "-");
            out << "  " << place << ' ' << tableText(r->name) << "  "
                << (r->time && r->place ? FormatRaceTime(*r->time) + " s" : std::string("not finished"))
                << '\n';
        }
    }
    return out.str();
}

std::string StatsJson(const std::vector<Career>& careers) {
    Json list = Json::array();
    for (const Career& c : careers)
        list.push_back({{"name", c.name},
                        {"races", c.races},
                        {"wins", c.wins},
                        {"podiums", c.podiums},
                        {"bestTime", orNull(c.bestTime)},
                        {"grandPrixWins", c.grandPrixWins}});
    return dump(Json{{"marbles", list}});
}

std::string StatsTable(const std::vector<Career>& careers) {
    if (careers.empty()) return "No races yet\n";
    std::size_t width = 4;
    for (const Career& c : careers) width = std::max(width, engine::utf8Length(tableText(c.name)));
    std::ostringstream out;
    char line[256];
    std::snprintf(line, sizeof line, "%-*s %6s %5s %8s %10s %8s\n", static_cast<int>(width), "Name", "Races",
                  "Wins", "Podiums", "Best time", "GP wins");
    out << line;
    for (const Career& c : careers) {
        const std::string best = c.bestTime ? FormatRaceTime(*c.bestTime) + " s" : "-";
        std::snprintf(line, sizeof line, "%6d %5d %8d %10s %8d\n", c.races, c.wins, c.podiums, best.c_str(),
                      c.grandPrixWins);
        const std::string name = tableText(c.name);
        // A name takes one column per character: one beyond ASCII is no wider than its letters.
        out << name << std::string(width - engine::utf8Length(name) + 1, ' ') << line;
    }
    return out.str();
}

engine::ExtraCommand MakeHistoryCommand() {
    auto request = std::make_shared<Request>();
    engine::ExtraCommand command;
    command.name = "history";
    command.description = "Print the stored races, newest first";
    command.setup = [request](CLI::App& app) {
        addDataDir(app, *request);
        app.add_option("--limit", request->limit, "Print at most N races")->check(CLI::Range(0, INT_MAX));
    };
    command.run = [request] {
        auto store = openForReading(*request);
        if (!store) return kExitStore;
        // Only the races printed are read, and those the Grands Prix' standings count.
        const auto races = store->races(request->limit);
        const auto grandsPrix = store->grandsPrix();
        std::vector<std::int64_t> counted;
        for (const GrandPrixEntry& gp : grandsPrix)
            counted.insert(counted.end(), gp.raceIds.begin(), gp.raceIds.end());
        const auto standingsRaces = store->racesWithIds(counted);
        const bool empty = races.empty() && !store->hasRaces();
        std::cout << (request->json ? HistoryJson(races, grandsPrix, standingsRaces)
                                    : HistoryTable(races, grandsPrix, standingsRaces, empty));
        return 0;
    };
    return command;
}

engine::ExtraCommand MakeStatsCommand() {
    auto request = std::make_shared<Request>();
    engine::ExtraCommand command;
    command.name = "stats";
    command.description = "Print every marble's career (replays not counted)";
    command.setup = [request](CLI::App& app) {
        addDataDir(app, *request);
        app.add_option("--course", request->course, "Count only the races run on this course");
    };
    command.run = [request] {
        auto store = openForReading(*request, true);
        if (!store) return kExitStore;
        if (request->course && !IsKnownCourse(*request->course)) {
            // A course that is neither among today's courses nor in the history is a typing
            // mistake, not a course without races.
            const auto raced = store->coursesRaced();
            if (std::find(raced.begin(), raced.end(), *request->course) == raced.end()) {
                std::cerr << "stats: no course named \"" << *request->course << "\"\n";
                return kExitUsage;
            }
        }
        const std::vector<Career> careers = store->careers(request->course);
        std::cout << (request->json ? StatsJson(careers) : StatsTable(careers));
        return 0;
    };
    return command;
}

}  // namespace game
