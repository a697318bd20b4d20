#include "game/history/Replay.h"

#include <memory>
#include <utility>

namespace game::Replay {
namespace {

std::optional<ReplayRequest>& pending() {
    static std::optional<ReplayRequest> request;
    return request;
}

bool& returnToHistory() {
    static bool asked = false;
    return asked;
}

const Marble* findByName(const MarbleList& collection, const std::string& name) {
    for (const MarbleRef& marble : collection)
        if (marble && marble->name == name) return marble.get();
    return nullptr;
}

}  // namespace

ReplayRequest From(const RaceEntry& race) {
    ReplayRequest request;
    request.seed = race.seed;
    request.favourite = race.favourite;
    request.course = race.course;
    request.courseHash = race.courseHash;
    request.roster = std::make_shared<MarbleList>();
    for (const RaceRunner& runner : race.runners) {
        auto marble = std::make_shared<Marble>();
        marble->name = runner.name;
        marble->color = runner.colour;
        request.roster->push_back(std::move(marble));
    }
    return request;
}

std::vector<std::string> UseCollectionPhotos(ReplayRequest& request, const RaceEntry& race,
                                             const MarbleList& collection) {
    std::vector<std::string> missing;
    if (!request.roster) return missing;
    for (std::size_t i = 0; i < request.roster->size(); ++i) {
        Marble& marble = *(*request.roster)[i];
        const Marble* now = findByName(collection, marble.name);
        if (!now && i < race.runners.size() && !race.runners[i].career.empty())
            now = findByName(collection, race.runners[i].career);
        if (now)
            marble.imageBase64 = now->imageBase64;
        else
            missing.push_back(marble.name);
    }
    return missing;
}

ReplayRequest NextOfGrandPrix(const GrandPrixEntry& gp, const MarbleListPtr& roster) {
    ReplayRequest request;
    const int index = gp.racesRun();
    request.seed = gp.seedOf(index);
    request.roster = roster;
    request.favourite = gp.favourite;
    if (index < gp.raceCount()) request.course = gp.courses[static_cast<std::size_t>(index)];
    request.replay = false;
    request.grandPrix = gp;
    return request;
}

void Request(ReplayRequest request) {
    pending() = std::move(request);
}

std::optional<ReplayRequest> Take() {
    std::optional<ReplayRequest> request = std::move(pending());
    pending().reset();
    return request;
}

const ReplayRequest* Peek() {
    return pending() ? &*pending() : nullptr;
}

void ReturnToHistory() {
    returnToHistory() = true;
}

bool TakeReturnToHistory() {
    return std::exchange(returnToHistory(), false);
}

}  // namespace game::Replay
