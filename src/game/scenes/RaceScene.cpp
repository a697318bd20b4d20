#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Sprites.h"
#include "game/collection/MarbleLook.h"
#include "game/collection/MarblePicture.h"
#include "game/scenes/AudioObjects.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/UiKit.h"
#include "game/store/RacingMarblesData.h"

namespace game {
namespace {

constexpr int kLobbyBuildIndex = 1;

// Decodes the pictures of the handed-over marbles, one marble a frame, so the loading
// overlay can keep moving while the race gets ready.
class RacePreparation : public engine::ScenePreparation {
public:
    RacePreparation() : marbles_(RacingMarblesData::racingMarbles()) {}

    bool step() override {
        if (next_ < marbles_->size()) {
            const MarbleRef& m = (*marbles_)[next_++];
            sprites.push_back(m->imageBase64.empty() ? nullptr : DecodePictureStrict(m->imageBase64));
        }
        return next_ >= marbles_->size();
    }
    float fraction() const override {
        return marbles_->empty() ? 1.0f : static_cast<float>(next_) / static_cast<float>(marbles_->size());
    }

    MarbleListPtr marbles_;
    std::vector<std::shared_ptr<engine::Sprite>> sprites;

private:
    std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<engine::ScenePreparation> PrepareRaceScene() {
    return std::make_unique<RacePreparation>();
}

void BuildRaceScene(engine::Scene& scene, engine::ScenePreparation* prepared) {
    auto* race = dynamic_cast<RacePreparation*>(prepared);
    BuildRaceAudio(scene);
    engine::GameObject& canvas = scene.createObject("canvas");
    canvas.addComponent<engine::RectTransform>().stretch();
    MakePanel(scene, &canvas, "background", theme::text).getComponent<engine::Image>()->sprite =
        art::backdrop();
    engine::GameObject& title =
        MakeLabel(scene, &canvas, "titleText", "On the start line", theme::fontHeading);
    engine::rectOf(title)->place({0.5f, 0.0f}, {1000, 140}, {0, theme::margin + 70});

    engine::GameObject& grid = scene.createObject("racersContainer", &canvas);
    grid.addComponent<engine::RectTransform>().place({0.5f, 0.45f}, {960, 1100});
    auto& layout = grid.addComponent<engine::LayoutGroup>();
    layout.cellSize = {theme::tileSize, theme::tileSize + 70};
    if (race) {
        for (std::size_t i = 0; i < race->marbles_->size(); ++i) {
            const Marble& m = *(*race->marbles_)[i];
            engine::GameObject& tile = scene.createObject(m.name, &grid);
            tile.addComponent<engine::RectTransform>();
            engine::GameObject& disc = scene.createObject(std::string(kImageChild), &tile);
            disc.addComponent<engine::RectTransform>().place(
                {0.5f, 0.0f}, {theme::tileSize - 20, theme::tileSize - 20}, {0, 0}, {0.5f, 0.0f});
            auto& image = disc.addComponent<engine::Image>();
            image.shape = engine::Image::Shape::circle;
            image.glossy = true;
            // The pictures were decoded during the preparation; the look rule takes them from there.
            ApplyMarbleLook(m, tile, PictureLine::omit,
                            i < race->sprites.size() ? race->sprites[i] : nullptr);
            engine::GameObject& name = MakeLabel(scene, &tile, "nameText", m.name, theme::fontSmall);
            engine::rectOf(name)->place({0.5f, 1.0f}, {theme::tileSize + 20, 60}, {0, 0}, {0.5f, 1.0f});
        }
    }

    engine::GameObject& button = MakeButton(scene, &canvas, "continueButton", "Back to lobby");
    engine::rectOf(button)->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight},
                                  {0, -theme::margin - 75});
    button.getComponent<engine::Button>()->onClick.addListener(
        [] { engine::Runtime::current().loadScene(kLobbyBuildIndex); });
}

}  // namespace game
