#pragma once
// "Race again" on the results board: the same roster, course and favourite once more,
// on the run's next seed, with the interstitial before it as before any race. The button
// appears and hides with the continue button; a press asks the next race scene for the
// race and hands over to `showAd`, which reveals the loading overlay once the ad is over.
// A second press changes nothing.
//
// The ad's controller (`adHolder`) is made active when the winner crosses, not with the
// race: its ad loads in the two seconds before the button appears (and is started before
// any press can reach it), and a race left before its winner loads none.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/history/Replay.h"

namespace game {

class BallSpawner;
class RaceRecord;

class RaceAgain : public engine::Component {
public:
    // Scene set-up.
    BallSpawner* spawner = nullptr;
    const RaceRecord* record = nullptr;
    engine::GameObject* continueButton = nullptr;
    engine::GameObject* button = nullptr;    // `raceAgainButton`
    engine::GameObject* adHolder = nullptr;  // the interstitial's object
    std::function<void()> showAd;
    std::string course;
    std::optional<std::string> favourite;
    bool offered = true;  // false: the button never shows (a race of a Grand Prix)

    void onStart() override;
    void onFrame() override;

    void OnRaceAgainButtonPressed();

    // The request for the race after one of this roster, favourite and course.
    static ReplayRequest Next(std::uint64_t seed, const MarbleListPtr& roster,
                              const std::optional<std::string>& favourite, const std::string& course);

private:
    bool pressed_ = false;
};

}  // namespace game
