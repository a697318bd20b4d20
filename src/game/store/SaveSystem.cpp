/*
 * Moves marble lists and the favourite's name between memory and the preferences store. Saving
 * filters a list, turns it into a document and flushes; loading checks the type and form of the
 * stored value, and copies what it cannot read to a spare key before reporting it. The race roster
 * is also checked against the collection each time it is loaded. The list loaders never return
 * null: an absent key and an unreadable value both give an empty list.
 */
#include "game/store/SaveSystem.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/store/MarbleDocument.h"

namespace game {
namespace {

// Null entries are skipped and the first marble of each name wins, so Red, Blue, Red is stored as
// Red, Blue. The list passed in is not changed.
void save(const char* key, const MarbleList& marbles) {
    Wrapper<MarbleRef> wrapper;
    std::unordered_set<std::string_view> taken;  // views of names held by `marbles`
    for (const MarbleRef& marble : marbles)
        if (marble && taken.insert(marble->name).second) wrapper.items.push_back(marble);
    engine::PreferencesStore& store = engine::Preferences::get();
    store.setString(key, writeMarbleDocument(wrapper));
    store.flush();
}

// The type is compared first, because reading the second value as the first one's type would throw
// if they differed. Two NaNs count as equal; otherwise a stored NaN would never match its own copy
// and every load would take another key.
bool sameValue(const engine::PreferencesStore::Value& a, const engine::PreferencesStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* text = std::get_if<std::string>(&a)) return *text == std::get<std::string>(b);
    const float x = std::get<float>(a), y = std::get<float>(b);
    return x == y || (std::isnan(x) && std::isnan(y));
}

// Keeps `value` under the first of "<key>.unreadable", "<key>.unreadable.2", ... that is
// free or already holds this very value (in its own type), and returns that key.
std::string keepUnreadable(const std::string& key, const engine::PreferencesStore::Value& value) {
    engine::PreferencesStore& store = engine::Preferences::get();
    // Ends at the first free or matching key, so loading the same unreadable value again reuses
    // its copy, while a different value moves on to the next number.
    for (int n = 1;; ++n) {
        std::string candidate = key + kUnreadableSuffix;
        if (n > 1) candidate += "." + std::to_string(n);
        const auto held = store.value(candidate);
        if (!held) {
            if (const auto* text = std::get_if<std::string>(&value))
                store.setString(candidate, *text);
            else
                store.setFloat(candidate, std::get<float>(value));
            // Flushed at once, since a caller may next overwrite the original key.
            store.flush();
            return candidate;
        }
        if (sameValue(*held, value)) return candidate;
    }
}

// The records stored under `key`, or nullopt (after its error line) when the value there
// is not a marble document.
std::optional<Wrapper<MarbleRef>> readStored(const std::string& key) {
    const auto stored = engine::Preferences::get().value(key);
    // An absent key is an empty wrapper, not nullopt, which is kept for values that cannot be
    // read.
    if (!stored) return Wrapper<MarbleRef>{};
    if (const auto* number = std::get_if<float>(&*stored)) {
        // Copied before the error is logged, because the message names the key that holds the
        // copy. The value under the original key stays in place.
        const std::string keptAs = keepUnreadable(key, *number);
        engine::log::error("Cannot read the marbles stored under \"" + key + "\" (a number, " +
                           engine::log::formatFloat(*number) + ", not a text); the number is kept under \"" +
                           keptAs + "\"");
        return std::nullopt;
    }
    const std::string& text = std::get<std::string>(*stored);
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

    // An empty or unreadable collection leaves no names to match, so the roster then comes back
    // empty too.
    const MarbleListPtr collection = LoadMarbles();
    engine::log::info("Number of all marbles: " + std::to_string(collection->size()));
    // The views point into the collection's records, which must stay alive and keep their names
    // until the filter below is done.
    std::set<std::string_view> names;
    for (const MarbleRef& marble : *collection) names.insert(marble->name);

    auto result = std::make_shared<MarbleList>();
    // Keeps the roster's order and its own records, not the collection's: a roster of C, A, B with
    // a collection of A, B gives A, B. Each name is checked before its record is moved out, as the
    // move leaves a null behind.
    for (MarbleRef& marble : roster->items)
        if (names.contains(marble->name)) result->push_back(std::move(marble));
    return result;
}

void SaveSystem::SaveRacingMarbles(const MarbleList& racingMarbles) {
    save(kRacingMarblesKey, racingMarbles);
}

// Only the name is stored, with no check that a marble of that name exists.
void SaveSystem::SaveLikedMarble(const std::string& name) {
    engine::PreferencesStore& store = engine::Preferences::get();
    store.setString(kLikedMarbleKey, name);
    store.flush();
}

// Gives an empty name when none has been stored.
std::string SaveSystem::LoadLikedMarble() {
    return engine::Preferences::get().getString(kLikedMarbleKey, "");
}

}  // namespace game
