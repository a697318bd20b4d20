/*
 * Carries one preferences action through to a process exit code. The action name is checked first;
 * writes then go to `set`, while reads open the store in read mode and pass it to `list` or `get`.
 * Results go to stdout and messages to stderr, so a caller can capture the value alone.
 */
#include "engine/app/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/HeadlessSession.h"
#include "engine/storage/PreferencesStore.h"

namespace engine {
namespace {

constexpr int kExitAbsent = 1;
constexpr int kExitStore = 2;

int list(const PreferencesStore& store) {
    // Starting from object() makes an empty store print {} rather than null; the ordered type
    // keeps the order of store.entries().
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (const auto& entry : store.entries())
        std::visit([&](const auto& v) { all[entry.key] = v; }, entry.value);
    // A stored text need not be UTF-8 (another tool may have written it); the listing
    // shows such bytes as U+FFFD rather than refusing the whole store.
    std::cout << all.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    return 0;
}

int get(const PreferencesStore& store, const std::string& key) {
    const auto value = store.value(key);
    if (!value) {
        std::cerr << "No key " << key << '\n';
        return kExitAbsent;
    }
    // A text is printed raw, without the JSON quotes and escapes that `list` gives it.
    if (const auto* text = std::get_if<std::string>(&*value))
        std::cout << *text << '\n';
    else
        std::cout << nlohmann::json(std::get<float>(*value)).dump() << '\n';
    return 0;
}

bool readValueFile(const std::string& path, std::string& out) {
    if (path == "-") {
        std::ostringstream text;
        text << std::cin.rdbuf();
        // Empty input leaves `out` empty and still counts as read.
        out = text.str();
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

int set(const PrefsRequest& request) {
    // The value is settled before the store is opened, so an unreadable file or a bad number ends
    // the command with the store untouched.
    std::string text = request.value;
    float number = 0;
    if (request.action == "set-string" && request.valueFile && !readValueFile(*request.valueFile, text)) {
        std::cerr << "Cannot read the value file " << *request.valueFile << '\n';
        return kExitStore;
    }
    if (request.action == "set-float") {
        const char* end = request.value.data() + request.value.size();
        auto r = std::from_chars(request.value.data(), end, number);
        // from_chars stops at the first character it cannot use: `1.5x` gives 1.5 with r.ptr short
        // of `end`, and is refused. It does accept `inf` and `nan`, hence the isfinite test.
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(number)) {
            std::cerr << "Not a number: " << request.value << '\n';
            return kExitAbsent;
        }
    }
    std::string problem;
    auto store = HeadlessSession::openStore(request.dataDir, HeadlessSession::StoreUse::write, problem);
    if (!store) {
        std::cerr << problem << '\n';
        return kExitStore;
    }
    if (request.action == "set-string")
        store->setString(request.key, std::move(text));
    else
        store->setFloat(request.key, number);
    // Success is reported only once the flush has worked.
    if (!store->flush()) {
        store->dropPending();  // its one line is written
        return kExitStore;
    }
    return 0;
}

}  // namespace

int runPrefsCommand(const PrefsRequest& request) {
    const bool reads = request.action == "list" || request.action == "get";
    // Refused before any store is opened, so a mistyped action does not reach the data folder.
    if (!reads && request.action != "set-string" && request.action != "set-float") {
        std::cerr << "Unknown prefs action " << request.action << '\n';
        return kExitStore;
    }
    if (!reads) return set(request);

    std::string problem;
    auto store = HeadlessSession::openStore(request.dataDir, HeadlessSession::StoreUse::read, problem);
    if (!store) {
        std::cerr << problem << '\n';
        return kExitStore;
    }
    return request.action == "list" ? list(*store) : get(*store, request.key);
}

}  // namespace engine
