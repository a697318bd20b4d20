/*
 * Runs the start countdown as a coroutine: onStart sets the clock and shows the display, then the
 * routine counts countdownTime down in place and opens the course.
 */
#include "game/race/CountdownController.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/race/BallSpawner.h"

namespace game {

void CountdownController::onStart() {
    engine::time::setTimeScale(raceTimeScale);
    if (countdownDisplay) countdownDisplay->gameObject().setActive(true);
    startRoutine(CountdownToStart());
}

engine::Routine CountdownController::CountdownToStart() {
    BallSpawner* spawner = gameObject().getComponent<BallSpawner>();
    if (sound) {
        // The pitch follows the clock, because each wait lasts about 0.71 real seconds (1 / 1.4).
        sound->setPitch(raceTimeScale);
        sound->setVolume(soundVolume);
        sound->play();
    }
    // From 3 the label shows 3, 2, 1; at zero or below the cage opens without a wait.
    while (countdownTime > 0) {
        if (countdownDisplay) countdownDisplay->text = std::to_string(countdownTime);
        co_await engine::waitSeconds(1.0f);
        --countdownTime;
    }
    if (spawner) spawner->DestroyCircleCage();
    if (engine::GameObject* b = booster.get()) scene().destroy(*b);
    if (countdownDisplay) countdownDisplay->gameObject().setActive(false);
}

}  // namespace game
