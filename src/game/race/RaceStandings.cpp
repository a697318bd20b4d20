/*
 * Each frame rebuilds the whole place order from the roster and the record's finishes, and keeps
 * it for the readers until the next frame. Until the race counts as started the roster is copied
 * as it stands; from then on finishers come first and the rest are sorted by height. The gap texts
 * are worked out on request from that stored order, so they are as fresh as the last tick.
 */
#include "game/race/RaceStandings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "game/race/BallSpawner.h"

namespace game {

std::vector<engine::GameObject*> RaceStandings::Order(const std::vector<engine::GameObject*>& marbles,
                                                      const std::vector<RaceRecord::Finish>& finishes) {
    std::vector<engine::GameObject*> order;
    order.reserve(marbles.size());
    for (const RaceRecord::Finish& f : finishes) order.push_back(f.marble);
    // Splits finishers from the rest: the search and the sort both leave places before it alone.
    // With roster A, B, C, D, C finished and heights A 5, B 2, D 5, the result is C, B, A, D.
    const std::size_t through = order.size();
    for (engine::GameObject* m : marbles)
        if (std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(through), m) ==
            order.begin() + static_cast<std::ptrdiff_t>(through))
            order.push_back(m);
    // A stable sort keeps roster order at equal heights, as the lead marble's own walk does.
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(through), order.end(),
                     [](const engine::GameObject* a, const engine::GameObject* b) {
                         return a->worldPosition().y < b->worldPosition().y;
                     });
    return order;
}

void RaceStandings::onFrame() {
    if (!spawner) return;
    // An empty cage reference counts as open only once marbles exist. The flag is never cleared.
    if (!racing_ && !spawner->circleCage.get() && !spawner->marbles.empty()) {
        racing_ = true;
    }
    if (!racing_) {
        order_ = spawner->marbles;
        return;
    }
    static const std::vector<RaceRecord::Finish> none;
    // Must be read before `order_` is replaced, or no change of leader would show.
    const engine::GameObject* previous = leader();
    order_ = Order(spawner->marbles, record ? record->finishes() : none);
    if (previous && leader() != previous) ++leadChanges_;
}

std::string RaceStandings::DistanceText(float units) {
    char text[32];
    // The clamp keeps a negative gap from printing as "+-0.4 m".
    std::snprintf(text, sizeof text, "+%.1f m", std::max(0.0f, units));
    return text;
}

std::string RaceStandings::SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "+%.2f s", std::max(0.0, seconds));
    return text;
}

std::string RaceStandings::gapText(std::size_t index) const {
    if (!racing_ || index >= order_.size()) return {};
    if (index == 0) return "Leader";
    const engine::GameObject* first = order_.front();
    const engine::GameObject* marble = order_[index];
    if (record) {
        if (std::optional<double> firstTime = record->finishTime(*first)) {
            const std::optional<double> own = record->finishTime(*marble);
            // Finishes at 41.20 and 41.66 give "+0.46 s".
            if (own) return SecondsText(*own - *firstTime);
            // Time since the leader crossed is the same for every marble still running.
            if (finishY) return DistanceText(marble->worldPosition().y - *finishY);
            return SecondsText(record->elapsed() - *firstTime);
        }
    }
    return DistanceText(marble->worldPosition().y - first->worldPosition().y);
}

}  // namespace game
