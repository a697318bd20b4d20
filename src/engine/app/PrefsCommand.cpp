#include "engine/app/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/storage/DataFolder.h"
#include "engine/storage/PreferencesStore.h"

namespace engine {

int runPrefsCommand(const PrefsRequest& request) {
    std::filesystem::path folder;
    try {
        folder = dataFolder(request.dataDir);
    } catch (const std::exception& e) {
        std::cerr << "Cannot use the data folder: " << e.what() << '\n';
        return 2;
    }
    auto store = PreferencesStore::open((folder / kPreferencesFileName).string());
    if (!store) {
        std::cerr << "Cannot open the preferences store in " << folder.string() << '\n';
        return 2;
    }
    if (request.action == "list") {
        nlohmann::ordered_json all = nlohmann::ordered_json::object();
        for (const auto& entry : store->entries())
            std::visit([&](const auto& v) { all[entry.key] = v; }, entry.value);
        std::cout << all.dump() << '\n';
        return 0;
    }
    if (request.action == "get") {
        if (!store->hasKey(request.key)) {
            std::cerr << "No key " << request.key << '\n';
            return 1;
        }
        for (const auto& entry : store->entries())
            if (entry.key == request.key) {
                if (const auto* s = std::get_if<std::string>(&entry.value))
                    std::cout << *s << '\n';
                else
                    std::cout << nlohmann::json(std::get<float>(entry.value)).dump() << '\n';
            }
        return 0;
    }
    if (request.action == "set-string") {
        store->setString(request.key, request.value);
        store->flush();
        return 0;
    }
    if (request.action == "set-float") {
        float v = 0;
        const char* end = request.value.data() + request.value.size();
        auto r = std::from_chars(request.value.data(), end, v);
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) {
            std::cerr << "Not a number: " << request.value << '\n';
            return 1;
        }
        store->setFloat(request.key, v);
        store->flush();
        return 0;
    }
    std::cerr << "Unknown prefs action " << request.action << '\n';
    return 1;
}

}  // namespace engine
