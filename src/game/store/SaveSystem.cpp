#include "game/store/SaveSystem.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/store/MarbleDocument.h"

namespace game {
namespace {

void save(const char* key, const MarbleList& marbles) {
    Wrapper<MarbleRef> wrapper;
    for (const MarbleRef& marble : marbles) {
        if (!marble) continue;
        bool taken = false;
        for (const MarbleRef& kept : wrapper.items) {
            if (kept->name == marble->name) {
                taken = true;
                break;
            }
        }
        if (!taken) wrapper.items.push_back(marble);
    }
    engine::PreferencesStore& store = engine::Preferences::get();
    store.setString(key, writeMarbleDocument(wrapper));
    store.flush();
}

// Keeps `text` under the first of "<key>.unreadable", "<key>.unreadable.2", ... that is
// free or already holds this very text, and returns that key.
std::string keepUnreadable(const std::string& key, const std::string& text) {
    engine::PreferencesStore& store = engine::Preferences::get();
    for (int n = 1;; ++n) {
        std::string candidate = key + kUnreadableSuffix;
        if (n > 1) candidate += "." + std::to_string(n);
        if (!store.hasKey(candidate)) {
            store.setString(candidate, text);
            store.flush();
            return candidate;
        }
        // A float there is someone else's value; only an equal text counts as kept.
        if (store.getString(candidate, text + "x") == text) return candidate;
    }
}

// The records stored under `key`, or nullopt (after its error line) when the text there
// is not a marble document.
std::optional<Wrapper<MarbleRef>> readStored(const std::string& key) {
    const std::string text = engine::Preferences::get().getString(key);
    std::string problem;
    auto document = readMarbleDocument(text, &problem);
    if (!document) {
        const std::string keptAs = keepUnreadable(key, text);
        engine::log::error("Cannot read the marbles stored under \"" + key + "\" (" + problem +
                           "); their text is kept under \"" + keptAs + "\"");
    }
    return document;
}

}  // namespace

MarbleListPtr SaveSystem::LoadMarbles() {
    engine::log::info("Loading marbles");
    if (!engine::Preferences::get().hasKey(kMarblesKey)) {
        engine::log::info("No marbles to load");
        return std::make_shared<MarbleList>();
    }
    engine::log::info("Loading marbles");
    auto document = readStored(kMarblesKey);
    if (!document) return std::make_shared<MarbleList>();
    return std::make_shared<MarbleList>(std::move(document->items));
}

void SaveSystem::SaveMarbles(const MarbleList& marbles) {
    save(kMarblesKey, marbles);
}

MarbleListPtr SaveSystem::LoadRacingMarbles() {
    engine::log::info("Loading racing marbles");
    if (!engine::Preferences::get().hasKey(kRacingMarblesKey)) {
        engine::log::info("No racing marbles to load");
        return std::make_shared<MarbleList>();
    }
    engine::log::info("Loading racing marbles");
    auto roster = readStored(kRacingMarblesKey);
    if (!roster) return std::make_shared<MarbleList>();

    const MarbleListPtr collection = LoadMarbles();
    engine::log::info("Number of all marbles: " + std::to_string(collection->size()));
    std::set<std::string_view> names;
    for (const MarbleRef& marble : *collection) names.insert(marble->name);

    auto result = std::make_shared<MarbleList>();
    for (MarbleRef& marble : roster->items)
        if (names.contains(marble->name)) result->push_back(std::move(marble));
    return result;
}

void SaveSystem::SaveRacingMarbles(const MarbleList& racingMarbles) {
    save(kRacingMarblesKey, racingMarbles);
}

void SaveSystem::SaveLikedMarble(const std::string& name) {
    engine::PreferencesStore& store = engine::Preferences::get();
    store.setString(kLikedMarbleKey, name);
    store.flush();
}

}  // namespace game
