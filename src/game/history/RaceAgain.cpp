/*
 * Offers another race on the same marbles and course. onFrame keeps the button in step with the
 * continue button, and a press builds the set-up with Next() and passes it on. pressed_ joins the
 * two: once set, it keeps the button hidden and later presses out.
 */
#include "game/history/RaceAgain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceRecord.h"

namespace game {

RaceSetup RaceAgain::Next(std::uint64_t seed, const MarbleListPtr& roster, const std::string& favourite,
                          const std::string& course) {
    RaceSetup race;
    race.seed = seed;
    race.roster = roster;
    race.favourite = favourite;
    race.course = course;
    race.replay = false;
    return race;
}

void RaceAgain::onStart() {
    if (button) button->setActive(false);
}

void RaceAgain::onFrame() {
    // Stands before the button check, so the ad's object wakes even where no button is wired.
    if (adHolder && !adHolder->activeSelf() && record && record->hasWinner()) adHolder->setActive(true);
    if (!continueButton || !button) return;
    const bool shown = offered && !pressed_ && continueButton->activeSelf();
    if (button->activeSelf() != shown) button->setActive(shown);
}

void RaceAgain::OnRaceAgainButtonPressed() {
    // Leaving before pressed_ is set means a press without a roster uses up no run seed and can be
    // repeated.
    if (pressed_ || !spawner || !spawner->racingMarbles) return;
    pressed_ = true;
    const std::uint64_t seed = engine::Runtime::current().nextRunSeed();
    engine::log::info("Racing again with seed " + std::to_string(seed));
    if (handOver) handOver(Next(seed, spawner->racingMarbles, favourite, course));
    if (button) button->setActive(false);
    if (showAd) showAd();
}

}  // namespace game
