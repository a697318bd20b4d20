#pragma once
// A stored race run again: the set-up of the race of the history view's "Watch again".
// It has the stored seed, the stored names and colours in roster order (the marbles may
// have been changed or deleted since), the stored favourite and the stored course with
// the fingerprint of its file. The race is deterministic, so the replay is the same race.
// Also the next race of a running Grand Prix, handed to the race scene in the same way.
#include <string>
#include <vector>

#include "game/history/GrandPrix.h"
#include "game/history/RaceEntry.h"
#include "game/store/RaceSetup.h"

namespace game {

// A race of a Grand Prix as handed to the race scene's load: its set-up and the Grand
// Prix as stored before this race, which is its race number grandPrix.racesRun().
struct GrandPrixRace {
    RaceSetup race;
    GrandPrixEntry grandPrix;
};

namespace Replay {

// The set-up for a stored race: marbles of its names and colours, without pictures,
// marked as a replay.
RaceSetup From(const RaceEntry& race);
// Gives the set-up's marbles the current photos of the collection: each takes the
// picture of the collection's marble of its name (or of the name its career has moved
// to since a rename), and keeps the colour it raced in. Returns the names that have no
// marble in the collection any more; they race in their colour alone.
std::vector<std::string> UseCollectionPhotos(RaceSetup& setup, const RaceEntry& race,
                                             const MarbleList& collection);
// The next race of a running Grand Prix with this roster.
GrandPrixRace NextOfGrandPrix(const GrandPrixEntry& gp, const MarbleListPtr& roster);

// A replay left (continue, or leave) goes back to the history view it was started from:
// the race scene asks for it, the next lobby takes the request (true once).
void ReturnToHistory();
bool TakeReturnToHistory();

}  // namespace Replay
}  // namespace game
