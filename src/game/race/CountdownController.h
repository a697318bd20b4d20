#pragma once
// The countdown of the race start: sets the session's time scale to 1.4 (for the rest of
// the run), plays the countdown sound (at `soundVolume`, handed in by the race's set-up) and shows the whole
// seconds left, one a game second, then opens the cage through the BallSpawner on the same object, removes
// the booster and hides the display.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class TextLabel;
}  // namespace engine

namespace game {

class CountdownController : public engine::Component {
public:
    static constexpr float raceTimeScale = 1.4f;

    int countdownTime = 0;
    engine::TextLabel* countdownDisplay = nullptr;
    engine::ObjectRef booster;
    engine::AudioSource* sound = nullptr;
    float soundVolume = 0.0f;  // the effects volume of the player who hears the race

    void onStart() override;

private:
    engine::Routine CountdownToStart();
};

}  // namespace game
