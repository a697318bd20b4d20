#pragma once
// "Race again" on the results board: the same roster, course and favourite once more,
// on the run's next seed, with the interstitial before it as before any race. The button
// appears and hides with the continue button; a press hands the next race's set-up to
// `handOver` (for the load of the next race scene) and then calls `showAd`, which reveals
// the loading overlay once the ad is over. A second press changes nothing.
//
// The ad's controller (`adHolder`) is made active when the winner crosses, not with the
// race: its ad loads in the two seconds before the button appears (and is started before
// any press can reach it), and a race left before its winner loads none.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/store/RaceSetup.h"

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
    std::function<void(RaceSetup race)> handOver;
    std::function<void()> showAd;
    std::string course;
    std::string favourite;  // empty: none
    bool offered = true;    // false: the button never shows (a race of a Grand Prix)

    void onStart() override;
    void onFrame() override;

    void OnRaceAgainButtonPressed();

    // The set-up of the race after one of this roster, favourite and course.
    static RaceSetup Next(std::uint64_t seed, const MarbleListPtr& roster, const std::string& favourite,
                          const std::string& course);

private:
    bool pressed_ = false;
};

}  // namespace game
