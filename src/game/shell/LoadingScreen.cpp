/*
 * Runs the start-up steps in order, then leaves the rest to a coroutine that waits and changes
 * scene. The marbles loaded here are dropped again, so only what the store holds outlasts this
 * component.
 */
#include "game/shell/LoadingScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/AdSdk.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {
constexpr float kStartupWait = 3.0f;

MarbleRef makeMarble(std::string name, std::string color) {
    auto m = std::make_shared<Marble>();
    m->name = std::move(name);
    m->color = std::move(color);
    return m;
}
}  // namespace

void LoadingScreen::onStart() {
    // The start-up does not wait for the SDK, and a failed start does not hold it up.
    engine::ads::sdk().initialise([](engine::ads::InitStatus) {});

    MarbleListPtr marbles = SaveSystem::LoadMarbles();
    // An unreadable stored collection also comes back empty. The load has by then kept its value
    // under another key, so saving the defaults over the original does not lose it.
    if (marbles->empty()) {
        engine::log::info("Creating default marbles");
        MarbleList defaults{makeMarble("Default1", "#FF0000"), makeMarble("Default2", "#0000FF")};
        SaveSystem::SaveMarbles(defaults);
    } else {
        const Marble& first = *marbles->front();
        engine::log::info("Loading marbles 1 " + first.name + " " + first.color);
    }
    startRoutine(GoToNextScene());
}

engine::Routine LoadingScreen::GoToNextScene() {
    co_await engine::waitSeconds(kStartupWait);
    engine::Runtime& runtime = engine::Runtime::current();
    // The next scene is relative to the active one, so the build order decides what opens.
    runtime.loadScene(runtime.activeScene().buildIndex() + 1);
}

}  // namespace game
