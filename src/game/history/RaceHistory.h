#pragma once
// The game's one race history, process-wide, kept beside the preferences: in the same
// database file when the preferences have a file the game may write, read-only when
// they are read-only (races are then not recorded, each with one error line), and in
// memory for this run when they live in memory. A session apart (a race on a worker
// thread) keeps its races in a history of its own instead (KeepApart).
#include <memory>

#include "game/history/HistoryStore.h"

namespace game::RaceHistory {

// Tells the preferences store that the history's tables share its file. Call once at
// start-up, before the store is opened.
void ShareTheFile();

// The history beside the installed preferences store, opened on first use (and again
// when the preferences have moved to another file). Never null once the preferences are
// set; null before.
HistoryStore* get();

// From now on, the session the calling thread runs records into a history in memory of
// its own, which ends with it, and never touches the game's.
void KeepApart();

// Installs `store` (tests); null forgets the current one.
void set(std::unique_ptr<HistoryStore> store);

}  // namespace game::RaceHistory
