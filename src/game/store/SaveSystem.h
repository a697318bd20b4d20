#pragma once
// Keeps the marble collection and the race roster in the preferences store
// (engine::Preferences::get(), which must be open), each as a marble document under its
// own key. Main thread only.
#include <string>

#include "game/store/Marble.h"
#include "game/store/PreferenceKeys.h"

namespace game {

class SaveSystem {
public:
    SaveSystem() = delete;

    // The marble collection, as a new list of new records in stored order (never null).
    // Logs "Loading marbles"; then either "No marbles to load" (key absent) or
    // "Loading marbles" again.
    //
    // When the stored text is not a marble document, one error line names the key, the
    // text is kept under "marbles.unreadable" (or ".unreadable.2", ... when that key
    // already holds a different text) and the load returns an empty list. Callers that
    // then save (start-up saves the default marbles into an empty collection) therefore
    // never destroy what the player had.
    static MarbleListPtr LoadMarbles();

    // Stores `marbles` under "marbles" and flushes the store at once. Of several records
    // with one name only the earliest is stored; the caller's list is left as it was.
    // Empty references in the list are skipped. Logs nothing.
    static void SaveMarbles(const MarbleList& marbles);

    // The race roster, as a new list of new records (never null): the stored roster's
    // records, in roster order, whose name is the name of some collection record, with
    // the roster's own colour and picture. Logs "Loading racing marbles"; when the key is
    // absent, "No racing marbles to load" and the collection is not read; otherwise
    // "Loading racing marbles" again, the collection load's lines and
    // "Number of all marbles: N". An unreadable roster is kept aside as for LoadMarbles
    // and loads as an empty list without reading the collection.
    static MarbleListPtr LoadRacingMarbles();

    // As SaveMarbles, under "racingMarbles".
    static void SaveRacingMarbles(const MarbleList& racingMarbles);

    // Stores `name` as the favourite marble under "LikedMarble" and flushes the store.
    static void SaveLikedMarble(const std::string& name);
    // The stored favourite's name; empty when none is stored.
    static std::string LoadLikedMarble();
};

}  // namespace game
