#include "game/shell/BackNavigation.h"

#include "engine/core/GameObject.h"
#include "engine/ui/BackButton.h"
#include "engine/ui/Widgets.h"

namespace game {

void BackNavigation::onFrame() {
    if (!engine::backbutton::pressed()) {
        // Frame after frame there is nothing to do until a press, which wakes this tick.
        stopFrameTicks();
        engine::backbutton::waitForPress(*this);
        return;
    }
    for (const Step& step : steps) {
        if (!step.screen || !step.screen->activeInHierarchy()) continue;
        if (step.back && step.back->gameObject().activeInHierarchy() && step.back->isActiveAndEnabled())
            step.back->click();
        else if (!step.back && step.action)
            step.action();
        return;
    }
}

void BackNavigation::onDestroy() {
    engine::backbutton::stopWaiting(*this);
}

}  // namespace game
