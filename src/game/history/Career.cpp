#include "game/history/Career.h"

#include <algorithm>
#include <map>
#include <set>

namespace game {
namespace {

std::vector<const RaceEntry*> oldestFirst(const std::vector<RaceEntry>& races) {
    std::vector<const RaceEntry*> order;
    for (const RaceEntry& race : races) order.push_back(&race);
    std::stable_sort(order.begin(), order.end(),
                     [](const RaceEntry* a, const RaceEntry* b) { return a->id < b->id; });
    return order;
}

void count(Career& career, const RaceRunner& runner) {
    ++career.races;
    if (runner.place == 1) ++career.wins;
    if (runner.place && *runner.place <= 3) ++career.podiums;
    if (runner.time && runner.place && (!career.bestTime || *runner.time < *career.bestTime))
        career.bestTime = runner.time;
    career.recentPlaces.push_back(runner.place);
    if (career.recentPlaces.size() > Career::recentLimit)
        career.recentPlaces.erase(career.recentPlaces.begin());
}

}  // namespace

std::vector<Career> ComputeCareers(const std::vector<RaceEntry>& races) {
    std::map<std::string, Career> byName;
    for (const RaceEntry* race : oldestFirst(races)) {
        if (race->replay) continue;
        for (const RaceRunner& runner : race->runners) {
            Career& career = byName[runner.career];
            career.name = runner.career;
            count(career, runner);
        }
    }
    std::vector<Career> out;
    for (auto& [name, career] : byName) out.push_back(std::move(career));
    return out;
}

Career CareerOf(const std::vector<RaceEntry>& races, const std::string& name) {
    Career career;
    career.name = name;
    for (const RaceEntry* race : oldestFirst(races)) {
        if (race->replay) continue;
        for (const RaceRunner& runner : race->runners)
            if (runner.career == name) count(career, runner);
    }
    return career;
}

std::vector<RaceEntry> RacesOnCourse(const std::vector<RaceEntry>& races, const std::string& course) {
    std::vector<RaceEntry> out;
    for (const RaceEntry& race : races)
        if (race.course == course) out.push_back(race);
    return out;
}

void CountGrandPrixWins(std::vector<Career>& careers, const std::vector<GrandPrixEntry>& grandsPrix,
                        const std::vector<RaceEntry>& races) {
    for (const GrandPrixEntry& gp : grandsPrix) {
        if (gp.state != GrandPrixEntry::State::finished) continue;
        const auto run = RacesOf(gp, races);
        const auto standings = StandingsOf(gp, races);
        if (run.empty() || standings.empty()) continue;
        std::string career = standings.front().name;
        for (const RaceRunner& r : run.back()->runners)
            if (r.name == standings.front().name) career = r.career;
        for (Career& c : careers)
            if (c.name == career) ++c.grandPrixWins;
    }
}

std::vector<std::string> CoursesRaced(const std::vector<RaceEntry>& races) {
    std::set<std::string> names;
    for (const RaceEntry& race : races) names.insert(race.course);
    return {names.begin(), names.end()};
}

}  // namespace game
