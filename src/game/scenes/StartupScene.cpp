#include "engine/core/Scene.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/Splash.h"
#include "game/shell/LoadingScreen.h"

namespace game {

void BuildStartupScene(engine::Scene& scene) {
    scene.createObject("LoadingScreen").addComponent<LoadingScreen>();
    BuildSplash(scene);
}

}  // namespace game
