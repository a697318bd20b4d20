#include "game/history/Replay.h"

#include <memory>

namespace game::Replay {
namespace {

std::optional<ReplayRequest>& pending() {
    static std::optional<ReplayRequest> request;
    return request;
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

}  // namespace game::Replay
