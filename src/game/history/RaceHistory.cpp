#include "game/history/RaceHistory.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

namespace game::RaceHistory {
namespace {

struct Holder {
    std::unique_ptr<HistoryStore> store;
    std::string besidePath;  // the preferences file it was opened beside
    const engine::PreferencesStore* beside = nullptr;
    bool installed = false;  // set() by a test: kept whatever the preferences do
};

Holder& holder() {
    static Holder h;
    return h;
}

std::unique_ptr<HistoryStore> openBeside(const engine::PreferencesStore& prefs) {
    std::string problem;
    std::unique_ptr<HistoryStore> store;
    if (prefs.persistent())
        store = HistoryStore::open(prefs.path(), HistoryStore::Mode::write, problem);
    else if (prefs.readOnly())
        store = HistoryStore::open(prefs.path(), HistoryStore::Mode::read, problem);
    else
        store = HistoryStore::open(":memory:", HistoryStore::Mode::write, problem);
    if (store) return store;
    engine::log::error("Race history unavailable (" + problem +
                       "); races of this run are kept in memory only");
    return HistoryStore::open(":memory:", HistoryStore::Mode::write, problem);
}

}  // namespace

void ShareTheFile() {
    engine::PreferencesStore::shareFileWith(HistoryStore::tableNames());
}

HistoryStore* get() {
    Holder& h = holder();
    if (h.installed) return h.store.get();
    if (!engine::Preferences::isSet()) return nullptr;
    const engine::PreferencesStore& prefs = engine::Preferences::get();
    if (!h.store || h.beside != &prefs || h.besidePath != prefs.path()) {
        h.store = openBeside(prefs);
        h.besidePath = prefs.path();
        h.beside = &prefs;
    }
    return h.store.get();
}

void set(std::unique_ptr<HistoryStore> store) {
    Holder& h = holder();
    h.installed = store != nullptr;
    h.store = std::move(store);
    h.besidePath.clear();
    h.beside = nullptr;
}

}  // namespace game::RaceHistory
