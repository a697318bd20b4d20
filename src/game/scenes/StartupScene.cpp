#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/UiKit.h"
#include "game/shell/LoadingScreen.h"

namespace game {

void BuildStartupScene(engine::Scene& scene) {
    engine::GameObject& root = scene.createObject("LoadingScreen");
    root.addComponent<LoadingScreen>();
    engine::GameObject& canvas = scene.createObject("canvas");
    canvas.addComponent<engine::RectTransform>().stretch();
    MakePanel(scene, &canvas, "background", theme::background);
    engine::GameObject& title = MakeLabel(scene, &canvas, "titleText", "Marble Race", theme::fontTitle, theme::accent);
    engine::rectOf(title)->place({0.5f, 0.4f}, {1000, 200});
}

}  // namespace game
