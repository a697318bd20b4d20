/*
 * Runs the loading overlay as one coroutine. Starting the component resets the widgets and
 * launches the load; then each frame reads the load's progress, eases the shown value towards a
 * target, redraws, and decides afresh whether the new scene may take over. The loop ends only when
 * the load is done and the minimum time has passed.
 */
#include "game/shell/LoadingImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"

namespace game {

std::string LoadingPercentText(float shownProgress) {
    // nearbyint in the default rounding mode rounds halves to even.
    const double percent = std::nearbyint(static_cast<double>(shownProgress * 100.0f));
    // Converting an infinity or NaN to an integer is undefined, so such values get fixed text
    // instead.
    if (!std::isfinite(percent)) return "0%";
    return std::to_string(static_cast<long long>(percent)) + "%";
}

void LoadingImage::onStart() {
    if (loadingBar) loadingBar->setValue(0.0f);
    if (loadingText) loadingText->text = "0%";
    engine::log::info("LoadingImage Start");
    startRoutine(LoadSceneAsync(sceneName));
}

engine::Routine LoadingImage::LoadSceneAsync(std::string name) {
    asyncOperation_ = engine::Runtime::current().loadSceneAsync(name, std::move(sceneArgument));
    sceneArgument.reset();
    asyncOperation_->allowActivation(false);
    lastProgress_ = 0.0f;

    while (!asyncOperation_->isDone() || elapsedTime_ < minimumLoadTime) {
        const float progress = asyncOperation_->progress();
        engine::log::info("LoadingImage LoadSceneAsync while " + engine::log::formatFloat(progress) + " " +
                          engine::log::formatFloat(elapsedTime_) + " " +
                          engine::log::formatFloat(minimumLoadTime));
        const float dt = engine::time::deltaTime();
        elapsedTime_ += dt;

        // A minimum of zero (or less) means the time part is already complete; dividing
        // by it would make the shown progress infinite or not a number.
        const float timePart = minimumLoadTime > 0.0f ? elapsedTime_ / minimumLoadTime : 1.0f;
        // The time part is not capped: with a minimum of 5, 6 seconds give 1.2, and a target above
        // 1 lets the eased value cross 1 instead of only creeping up on it.
        const float target = std::max(timePart, progress / 0.9f);
        // A 0.02 s frame closes 4% of the gap; from 0.5 s on the step is the whole gap, never
        // more.
        const float f = std::clamp(2.0f * dt, 0.0f, 1.0f);
        lastProgress_ = lastProgress_ + (target - lastProgress_) * f;

        if (loadingBar) loadingBar->setValue(lastProgress_);
        if (loadingText) loadingText->text = LoadingPercentText(lastProgress_);

        const bool held = holdBack && holdBack();
        asyncOperation_->allowActivation(lastProgress_ >= 1.0f && elapsedTime_ >= minimumLoadTime && !held);
        co_await engine::nextFrame();
    }
}

}  // namespace game
