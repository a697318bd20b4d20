#pragma once
// The loading overlay's controller. The first time the overlay is shown it starts the
// asynchronous load of `sceneName` with activation held, and every frame moves the bar
// and the percentage towards the larger of the load's progress and the elapsed part of
// `minimumLoadTime`. Activation is allowed once the shown progress has reached 1 and
// `minimumLoadTime` seconds of game time have passed, so the overlay never flashes by
// however fast the load, and the switch follows the moment a slow load completes.
//
// Each frame of the wait writes one line:
//   "LoadingImage LoadSceneAsync while <progress> <elapsedTime> <minimumLoadTime>"
// with the numbers in engine::log::formatFloat form and `elapsedTime` as it was before
// the frame's game time was added.
//
// While `holdBack` answers true (a full-screen ad covers the screen) the switch waits, the
// load itself going on: the scene beneath an ad does not begin, as a phone's game waits
// under an ad, so a race's countdown is seen whole once the ad is over.
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class AsyncLoad;
class Slider;
class TextLabel;
}  // namespace engine

namespace game {

// The percentage text for a shown progress: progress x 100 rounded to the nearest
// integer with halves to even (1/8 gives "12%", 3/8 gives "38%"), not capped at 100.
std::string LoadingPercentText(float shownProgress);

class LoadingImage : public engine::Component {
public:
    // Set with the scene set-up.
    engine::Slider* loadingBar = nullptr;
    engine::TextLabel* loadingText = nullptr;
    std::string sceneName;
    // Handed to the load of `sceneName` (a race's set-up); set before the overlay shows.
    std::any sceneArgument;
    // Seconds of game time for which the overlay is shown at least.
    float minimumLoadTime = 5.0f;
    std::function<bool()> holdBack;  // none: nothing holds the switch back

    void onStart() override;

    // Read-only views of the working state (for the scene dump and tests).
    const std::shared_ptr<engine::AsyncLoad>& operation() const { return asyncOperation_; }
    float elapsed() const { return elapsedTime_; }
    float shownProgress() const { return lastProgress_; }

private:
    engine::Routine LoadSceneAsync(std::string name);

    std::shared_ptr<engine::AsyncLoad> asyncOperation_;
    // Game time since the load began; only grows.
    float elapsedTime_ = 0.0f;
    float lastProgress_ = 0.0f;
};

}  // namespace game
