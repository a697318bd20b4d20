#pragma once
// The race that the history view asks to run again, handed from the lobby to the race
// scene like the roster: the stored seed, the stored names and colours in roster order
// (the marbles may have been changed or deleted since) and the stored favourite. The
// race is deterministic, so the replay is the same race.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/history/GrandPrix.h"
#include "game/history/RaceEntry.h"
#include "game/store/Marble.h"

namespace game {

struct ReplayRequest {
    std::uint64_t seed = 0;
    MarbleListPtr roster;
    std::optional<std::string> favourite;
    std::string course;  // the course's name; empty: the course of an ordinary race
    // The fingerprint of the course file the stored race ran on: a replay on a file that
    // has changed since says so. None: not known, nothing is said.
    std::optional<std::string> courseHash;
    // True: a stored race watched again, which counts for no career. False: a new race
    // of this roster, favourite and course (race again), recorded as any race.
    bool replay = true;
    // Set for a race of a Grand Prix: the Grand Prix as stored before this race, which is
    // its race number grandPrix->racesRun().
    std::optional<GrandPrixEntry> grandPrix;
};

namespace Replay {

// The request for a stored race: marbles of its names and colours, without pictures.
ReplayRequest From(const RaceEntry& race);
// Gives the request's marbles the current photos of the collection: each takes the
// picture of the collection's marble of its name (or of the name its career has moved
// to since a rename), and keeps the colour it raced in. Returns the names that have no
// marble in the collection any more; they race in their colour alone.
std::vector<std::string> UseCollectionPhotos(ReplayRequest& request, const RaceEntry& race,
                                             const MarbleList& collection);
// The request for the next race of a running Grand Prix with this roster.
ReplayRequest NextOfGrandPrix(const GrandPrixEntry& gp, const MarbleListPtr& roster);
// Asks the next race scene to run this race.
void Request(ReplayRequest request);
// The pending request, which it clears; none for an ordinary race.
std::optional<ReplayRequest> Take();
// The pending request, left in place (the race's preparation reads its course); null
// when there is none.
const ReplayRequest* Peek();

// A replay left (continue, or leave) goes back to the history view it was started from:
// the race scene asks for it, the next lobby takes the request (true once).
void ReturnToHistory();
bool TakeReturnToHistory();

}  // namespace Replay
}  // namespace game
