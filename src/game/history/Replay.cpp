/*
 * Builds race set-ups from stored data, for a replay or for the next Grand Prix race, and carries
 * the request to go back to the history view. A replay is made in two steps: From() creates the
 * roster, and UseCollectionPhotos() can then add pictures to it. The return request is a flag in
 * the session, set by one call and cleared by the one that reads it.
 */
#include "game/history/Replay.h"

#include <memory>
#include <utility>

#include "engine/core/SessionState.h"

namespace game::Replay {
namespace {

// One flag per session: a race apart never takes the game's way back.
struct ReturnFlag {
    bool asked = false;
};

bool& returnToHistory() {
    return engine::SessionState::current().local<ReturnFlag>().asked;
}

const Marble* findByName(const MarbleList& collection, const std::string& name) {
    for (const MarbleRef& marble : collection)
        if (marble && marble->name == name) return marble.get();
    return nullptr;
}

}  // namespace

// The marbles are new objects, so later changes to this roster do not reach the player's
// collection.
RaceSetup From(const RaceEntry& race) {
    RaceSetup setup;
    setup.seed = race.seed;
    setup.favourite = race.favourite.value_or("");
    setup.course = race.course;
    setup.courseHash = race.courseHash;
    setup.replay = true;
    setup.roster = std::make_shared<MarbleList>();
    for (const RaceRunner& runner : race.runners) {
        auto marble = std::make_shared<Marble>();
        marble->name = runner.name;
        marble->color = runner.colour;
        setup.roster->push_back(std::move(marble));
    }
    return setup;
}

std::vector<std::string> UseCollectionPhotos(RaceSetup& setup, const RaceEntry& race,
                                             const MarbleList& collection) {
    std::vector<std::string> missing;
    if (!setup.roster) return missing;
    for (std::size_t i = 0; i < setup.roster->size(); ++i) {
        // Roster entries must not be null here; From() fills every slot.
        Marble& marble = *(*setup.roster)[i];
        const Marble* now = findByName(collection, marble.name);
        // The career is tried only when the raced name is not found. A marble that raced as "Red"
        // and is now "Ruby" is found through its career "Ruby". Index i must mean the same runner
        // in both lists, as it does after From().
        if (!now && i < race.runners.size() && !race.runners[i].career.empty())
            now = findByName(collection, race.runners[i].career);
        if (now)
            marble.imageBase64 = now->imageBase64;
        else
            missing.push_back(marble.name);
    }
    return missing;
}

GrandPrixRace NextOfGrandPrix(const GrandPrixEntry& gp, const MarbleListPtr& roster) {
    GrandPrixRace next;
    // The number of races run is also the zero-based index of the next one: after two races the
    // index is 2, the third course. Once all are run there is no course to take and the field
    // keeps its default.
    const int index = gp.racesRun();
    next.race.seed = gp.seedOf(index);
    next.race.roster = roster;
    next.race.favourite = gp.favourite.value_or("");
    if (index < gp.raceCount()) next.race.course = gp.courses[static_cast<std::size_t>(index)];
    next.race.replay = false;
    next.grandPrix = gp;
    return next;
}

void ReturnToHistory() {
    returnToHistory() = true;
}

bool TakeReturnToHistory() {
    // Reads and clears in one step, so a second call returns false until the request is made
    // again.
    return std::exchange(returnToHistory(), false);
}

}  // namespace game::Replay
