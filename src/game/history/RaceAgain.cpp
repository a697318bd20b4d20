#include "game/history/RaceAgain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceRecord.h"
#include "game/race/RaceSeed.h"

namespace game {

ReplayRequest RaceAgain::Next(std::uint64_t seed, const MarbleListPtr& roster,
                              const std::optional<std::string>& favourite, const std::string& course) {
    ReplayRequest request;
    request.seed = seed;
    request.roster = roster;
    request.favourite = favourite;
    request.course = course;
    request.replay = false;
    return request;
}

void RaceAgain::onStart() {
    if (button) button->setActive(false);
}

void RaceAgain::onFrame() {
    if (adHolder && !adHolder->activeSelf() && record && record->hasWinner()) adHolder->setActive(true);
    if (!continueButton || !button) return;
    const bool shown = offered && !pressed_ && continueButton->activeSelf();
    if (button->activeSelf() != shown) button->setActive(shown);
}

void RaceAgain::OnRaceAgainButtonPressed() {
    if (pressed_ || !spawner || !spawner->racingMarbles) return;
    pressed_ = true;
    const std::uint64_t seed = RaceSeed::next();
    engine::log::info("Racing again with seed " + std::to_string(seed));
    Replay::Request(Next(seed, spawner->racingMarbles, favourite, course));
    if (button) button->setActive(false);
    if (showAd) showAd();
}

}  // namespace game
