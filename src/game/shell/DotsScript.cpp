#include "game/shell/DotsScript.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"

namespace game {

void DotsScript::onStart() {
    if (!loadingText) {
        engine::log::error("DotsScript: loadingText is not assigned; assign the TextLabel to animate");
        return;
    }
    startRoutine(UpdateLoadingText());
}

engine::Routine DotsScript::UpdateLoadingText() {
    for (;;) {
        // A count set out of range by the set-up must not make a negative string length.
        const int dots = std::clamp(currentDots, 0, maxDots);
        loadingText->text = "Loading" + std::string(static_cast<std::size_t>(dots), '.') +
                            std::string(static_cast<std::size_t>(maxDots - dots), ' ');
        currentDots = (currentDots + 1) % (maxDots + 1);
        co_await engine::waitSeconds(0.3f);
    }
}

}  // namespace game
