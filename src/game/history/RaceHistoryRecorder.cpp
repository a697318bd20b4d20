/*
 * Gathers the finished race into a RaceEntry and stores it when the component is destroyed.
 * Entry() can be read at any time, while Record() lets only one attempt through.
 */
#include "game/history/RaceHistoryRecorder.h"

#include "game/history/RaceHistory.h"
#include "game/history/RaceResults.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceRecord.h"

namespace game {

void RaceHistoryRecorder::onStart() {
    date_ = NowIso8601Utc();
}

RaceEntry RaceHistoryRecorder::Entry() const {
    RaceEntry race;
    if (!record || !spawner) return race;
    race.seed = record->seed();
    // The date is that of the race's start, taken in onStart; the current time stands in if that
    // has not run.
    race.date = date_.empty() ? NowIso8601Utc() : date_;
    race.favourite = RaceFavourite(*spawner, favourite);
    race.replay = replay;
    race.course = course;
    race.courseHash = courseHash;
    race.runners = RaceRunners(*record, *spawner);
    return race;
}

bool RaceHistoryRecorder::Record() {
    if (recorded_ || !record || !spawner || !record->hasWinner()) return false;
    recorded_ = true;  // a failure is not tried again: its line is written, the game goes on
    RaceEntry race = Entry();
    // A `store` callback takes the place of the shared history, which is then not asked for.
    if (store) return store(race);
    HistoryStore* history = RaceHistory::get();
    if (!history) return false;
    return history->record(race);
}

// Does nothing if Record() was already called with a winner in.
void RaceHistoryRecorder::onDestroy() {
    Record();
}

}  // namespace game
