/*
 * Turns the stored races into per-marble careers by going through them once in recorded order and
 * adding each runner to its career. Both ways of building a career share the same counting step,
 * so the full list and a single career agree on what a win, a podium or a best time is. Grand Prix
 * wins are not part of that pass: they are added afterwards to careers that already exist, from
 * standings worked out of the same races.
 */
#include "game/history/Career.h"

#include <algorithm>
#include <map>
#include <set>

namespace game {
namespace {

// The result points into `races`, so it is valid only while that vector lives and keeps its
// elements in place.
std::vector<const RaceEntry*> oldestFirst(const std::vector<RaceEntry>& races) {
    std::vector<const RaceEntry*> order;
    for (const RaceEntry& race : races) order.push_back(&race);
    std::stable_sort(order.begin(), order.end(),
                     [](const RaceEntry* a, const RaceEntry* b) { return RecordedBefore(*a, *b); });
    return order;
}

void count(Career& career, const RaceRunner& runner) {
    ++career.races;
    if (runner.place == 1) ++career.wins;
    if (runner.place && *runner.place <= 3) ++career.podiums;
    // A time counts only with a place, so a runner that did not finish never sets a best time.
    if (runner.time && runner.place && (!career.bestTime || *runner.time < *career.bestTime))
        career.bestTime = runner.time;
    // Races must arrive oldest first: the new place goes to the back and, past the limit, the
    // front one is dropped, so a 21st race pushes out the first.
    career.recentPlaces.push_back(runner.place);
    if (career.recentPlaces.size() > Career::recentLimit)
        career.recentPlaces.erase(career.recentPlaces.begin());
}

}  // namespace

bool RecordedBefore(const RaceEntry& a, const RaceEntry& b) {
    // A race held for this run only came after every stored one; its id counts down.
    const bool aHeld = a.id < 0, bHeld = b.id < 0;
    // Ids 12, -2, 7, -1 sort as 7, 12, -1, -2.
    if (aHeld != bHeld) return bHeld;
    return aHeld ? a.id > b.id : a.id < b.id;
}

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

std::optional<std::string> GrandPrixWinnerCareer(const GrandPrixEntry& gp,
                                                 const std::vector<RaceEntry>& races) {
    if (gp.state != GrandPrixEntry::State::finished) return std::nullopt;
    const auto run = RacesOf(gp, races);
    const auto standings = StandingsOf(gp, races);
    // The standings list the roster even when no race was found, so `run` needs its own check
    // before `back()` is used.
    if (run.empty() || standings.empty()) return std::nullopt;
    // The name in the standings stands in for the career when the winner has no runner in the last
    // race.
    std::string career = standings.front().name;
    for (const RaceRunner& r : run.back()->runners)
        if (r.name == standings.front().name) career = r.career;
    return career;
}

// This increments, so a second call with the same Grands Prix counts them twice. A winner without
// an entry in `careers` is passed over, not added.
void CountGrandPrixWins(std::vector<Career>& careers, const std::vector<GrandPrixEntry>& grandsPrix,
                        const std::vector<RaceEntry>& races) {
    for (const GrandPrixEntry& gp : grandsPrix) {
        const std::optional<std::string> career = GrandPrixWinnerCareer(gp, races);
        if (!career) continue;
        for (Career& c : careers)
            if (c.name == *career) ++c.grandPrixWins;
    }
}

std::vector<std::string> CoursesRaced(const std::vector<RaceEntry>& races) {
    std::set<std::string> names;
    for (const RaceEntry& race : races) names.insert(race.course);
    return {names.begin(), names.end()};
}

}  // namespace game
