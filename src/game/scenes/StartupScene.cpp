#include "engine/core/Scene.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/PicturePreparation.h"
#include "game/scenes/SoundPreparation.h"
#include "game/scenes/Splash.h"
#include "game/shell/LoadingScreen.h"

namespace game {

void BuildStartupScene(engine::Scene& scene) {
    // The splash lasts long enough for the worker to make the music the lobby plays.
    scene.createObject("SoundPreparation").addComponent<SoundPreparation>();
    // And for the worker to decode the pictures of the stored marbles.
    scene.createObject("PicturePreparation").addComponent<PicturePreparation>();
    scene.createObject("LoadingScreen").addComponent<LoadingScreen>();
    BuildSplash(scene);
}

}  // namespace game
