/*
 * Decides which history store the calling code gets. get() first looks whether the current session
 * was set apart, then for a store installed by set(), and last opens one beside the preferences
 * and caches it in the process-wide holder. Callers receive a plain pointer while the store stays
 * owned here.
 */
#include "game/history/RaceHistory.h"

#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/storage/Preferences.h"

namespace game::RaceHistory {
namespace {

struct Holder {
    std::unique_ptr<HistoryStore> store;
    std::string besidePath;  // the preferences file it was opened beside
    const engine::PreferencesStore* beside = nullptr;
    bool installed = false;  // set() by a test: kept whatever the preferences do
};

// The game's history, touched only by the sessions of the main thread.
Holder& holder() {
    static Holder h;
    return h;
}

// A session apart keeps the races it runs in a history of its own, in memory.
struct ApartHistory {
    bool apart = false;
    std::unique_ptr<HistoryStore> store;
};

// Reached through the current session, so the apart flag and its store are separate for each
// session.
ApartHistory& apartHistory() {
    return engine::SessionState::current().local<ApartHistory>();
}

std::unique_ptr<HistoryStore> openBeside(const engine::PreferencesStore& prefs) {
    std::string problem;
    std::unique_ptr<HistoryStore> store;
    // Writable preferences are checked first, then read-only ones; what is left lives in memory
    // and so does its history.
    if (prefs.persistent())
        store = HistoryStore::open(prefs.path(), HistoryStore::Mode::write, problem);
    else if (prefs.readOnly())
        store = HistoryStore::open(prefs.path(), HistoryStore::Mode::read, problem);
    else
        store = HistoryStore::open(":memory:", HistoryStore::Mode::write, problem);
    if (store) return store;
    engine::log::error("Race history unavailable (" + problem +
                       "); races of this run are kept in memory only");
    // The race can still be recorded for this run after the file failed to open.
    return HistoryStore::open(":memory:", HistoryStore::Mode::write, problem);
}

}  // namespace

void ShareTheFile() {
    engine::PreferencesStore::shareFileWith(HistoryStore::tableNames());
}

void KeepApart() {
    apartHistory().apart = true;
}

HistoryStore* get() {
    // Checked before the shared holder, so a session apart returns without reaching it.
    if (ApartHistory& own = apartHistory(); own.apart) {
        if (!own.store) {
            std::string problem;
            own.store = HistoryStore::open(":memory:", HistoryStore::Mode::write, problem);
            if (!own.store) engine::log::error("Race history in memory unavailable: " + problem);
        }
        return own.store.get();
    }
    Holder& h = holder();
    // An installed store is returned even when no preferences are set.
    if (h.installed) return h.store.get();
    if (!engine::Preferences::isSet()) return nullptr;
    const engine::PreferencesStore& prefs = engine::Preferences::get();
    // Both the preferences object and its path are compared, since either can change alone.
    // Reopening destroys the previous store, so a pointer from get() should not be kept across
    // such a change.
    if (!h.store || h.beside != &prefs || h.besidePath != prefs.path()) {
        h.store = openBeside(prefs);
        h.besidePath = prefs.path();
        h.beside = &prefs;
    }
    return h.store.get();
}

// Passing null also clears `installed`, so the next get() opens a store beside the preferences
// again.
void set(std::unique_ptr<HistoryStore> store) {
    Holder& h = holder();
    h.installed = store != nullptr;
    h.store = std::move(store);
    h.besidePath.clear();
    h.beside = nullptr;
}

}  // namespace game::RaceHistory
