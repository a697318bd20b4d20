/*
 * Scores a Grand Prix from its races and ranks its marbles. The stored entry holds only race ids,
 * so the races are first looked up by id, reduced to names and places, and then tallied from
 * nothing on each call; no running score is kept. Marbles are matched between races by name, and
 * the first result fixes who takes part and the order that settles the last ties. For that reason
 * the first race is rearranged into the roster's order before scoring.
 */
#include "game/history/GrandPrix.h"

#include <algorithm>
#include <array>

namespace game {
namespace {

constexpr std::array<int, 10> kPoints{25, 18, 15, 12, 10, 8, 6, 4, 2, 1};

// The slot also identifies a marble when two tallies of the same races are compared.
struct Tally {
    GrandPrixStanding standing;
    std::size_t slot = 0;  // roster order, the last tie-break
};

// Best first: points, wins, the latest race's place (not finished last), roster order.
bool ahead(const Tally& a, const Tally& b) {
    if (a.standing.points != b.standing.points) return a.standing.points > b.standing.points;
    if (a.standing.wins != b.standing.wins) return a.standing.wins > b.standing.wins;
    // Larger than any real place, so a marble that did not finish sorts behind those that did.
    const int none = 1 << 30;
    const int pa = a.standing.lastPlace.value_or(none), pb = b.standing.lastPlace.value_or(none);
    if (pa != pb) return pa < pb;
    return a.slot < b.slot;
}

// Scores only the first `count` races, which lets the caller ask for the table as it stood one
// race earlier. The marbles listed are the same for every `count`.
std::vector<Tally> tally(const std::vector<GrandPrixRaceResult>& races, std::size_t count) {
    std::vector<Tally> out;
    if (races.empty()) return out;
    for (std::size_t i = 0; i < races.front().names.size(); ++i) {
        Tally tally;
        tally.standing.name = races.front().names[i];
        tally.slot = i;
        out.push_back(std::move(tally));
    }
    for (std::size_t r = 0; r < count && r < races.size(); ++r) {
        const GrandPrixRaceResult& race = races[r];
        for (Tally& t : out) {
            // Cleared for each race, so a marble missing from this one scores 0 instead of keeping
            // its earlier place.
            t.standing.lastPlace.reset();
            for (std::size_t i = 0; i < race.names.size() && i < race.places.size(); ++i)
                if (race.names[i] == t.standing.name) t.standing.lastPlace = race.places[i];
            // Places 1 and 3 in two races give 25 + 15 = 40 points and one win.
            t.standing.lastRacePoints = GrandPrixPoints(t.standing.lastPlace);
            t.standing.points += t.standing.lastRacePoints;
            if (t.standing.lastPlace == 1) ++t.standing.wins;
        }
    }
    std::stable_sort(out.begin(), out.end(), ahead);
    for (std::size_t i = 0; i < out.size(); ++i) out[i].standing.position = static_cast<int>(i) + 1;
    return out;
}

}  // namespace

int GrandPrixPoints(std::optional<int> place) {
    // Place 10 still earns 1 point; place 11 falls outside the table and earns 0.
    if (!place || *place < 1 || *place > static_cast<int>(kPoints.size())) return 0;
    return kPoints[static_cast<std::size_t>(*place - 1)];
}

std::vector<GrandPrixStanding> GrandPrixStandings(const std::vector<GrandPrixRaceResult>& races) {
    std::vector<Tally> now = tally(races, races.size());
    if (races.size() > 1) {
        // The table is tallied again without the latest race to find the earlier positions. A
        // marble that was third and is now first gets a previous position of 3, so its places
        // gained are 2.
        const std::vector<Tally> before = tally(races, races.size() - 1);
        for (Tally& t : now)
            for (const Tally& b : before)
                if (b.slot == t.slot) t.standing.previousPosition = b.standing.position;
    }
    std::vector<GrandPrixStanding> out;
    for (Tally& t : now) out.push_back(std::move(t.standing));
    return out;
}

GrandPrixRaceResult ResultOf(const RaceEntry& race) {
    GrandPrixRaceResult result;
    for (const RaceRunner& r : race.runners) {
        result.names.push_back(r.name);
        result.places.push_back(r.place);
    }
    return result;
}

std::vector<std::string> GrandPrixCourses(int races, const std::vector<std::string>& courses) {
    std::vector<std::string> out;
    // Five races over A, B, C give A, B, C, A, B. The check for an empty list also prevents a
    // remainder by zero.
    for (int i = 0; i < races && !courses.empty(); ++i)
        out.push_back(courses[static_cast<std::size_t>(i) % courses.size()]);
    return out;
}

std::vector<std::string> StartingAt(const std::vector<std::string>& courses, const std::string& first) {
    std::vector<std::string> out = courses;
    // A, B, C, D starting at C becomes C, D, A, B; with a repeated name the first match is used.
    auto at = std::find(out.begin(), out.end(), first);
    if (at != out.end()) std::rotate(out.begin(), at, out.end());
    return out;
}

const char* StateName(GrandPrixEntry::State state) {
    switch (state) {
        case GrandPrixEntry::State::running:
            return "running";
        case GrandPrixEntry::State::finished:
            return "finished";
        case GrandPrixEntry::State::abandoned:
            return "abandoned";
    }
    return "running";
}

std::vector<const RaceEntry*> RacesOf(const GrandPrixEntry& gp, const std::vector<RaceEntry>& races) {
    std::vector<const RaceEntry*> out;
    // The outer loop runs over the ids, so the result follows the order run and not that of
    // `races`. An id without a race is skipped, which can make the result shorter than `raceIds`.
    for (std::int64_t id : gp.raceIds)
        for (const RaceEntry& race : races)
            if (race.id == id) {
                out.push_back(&race);
                break;
            }
    return out;
}

std::vector<GrandPrixStanding> StandingsOf(const GrandPrixEntry& gp, const std::vector<RaceEntry>& races) {
    std::vector<GrandPrixRaceResult> results;
    // The roster of the Grand Prix orders the table even before its first race.
    GrandPrixRaceResult entrants;
    for (const RaceRunner& r : gp.roster) {
        entrants.names.push_back(r.name);
        entrants.places.push_back(std::nullopt);
    }
    for (const RaceEntry* race : RacesOf(gp, races)) results.push_back(ResultOf(*race));
    if (results.empty()) {
        // One race in which nobody has a place gives every marble 0 points and leaves the roster
        // order as the ranking.
        std::vector<GrandPrixStanding> out = GrandPrixStandings({entrants});
        for (GrandPrixStanding& s : out) s.previousPosition.reset();
        return out;
    }
    // The names come from the Grand Prix's roster, whatever the first race's order.
    results.front().names.swap(entrants.names);
    // The first result now has the roster's names but still the places in the race's own order, so
    // the places must be rebuilt to match.
    std::vector<std::optional<int>> firstPlaces(results.front().names.size());
    const GrandPrixRaceResult first = ResultOf(*RacesOf(gp, races).front());
    // With roster A, B and race rows B first, A second, the places become 2, 1. A roster name
    // absent from the race keeps no place.
    for (std::size_t i = 0; i < results.front().names.size(); ++i)
        for (std::size_t j = 0; j < first.names.size(); ++j)
            if (first.names[j] == results.front().names[i]) firstPlaces[i] = first.places[j];
    results.front().places = firstPlaces;
    return GrandPrixStandings(results);
}

}  // namespace game
