#include "game/scenes/Splash.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Sprites.h"
#include "game/art/Theme.h"
#include "game/scenes/UiKit.h"
#include "game/shell/DotsScript.h"

namespace game {

std::string KeptAsideNoticeText(const std::string& path) {
    return "Your old data was kept at " + path;
}

engine::GameObject& BuildSplash(engine::Scene& scene) {
    engine::GameObject& root = MakePanel(scene, nullptr, "splash", theme::text);
    root.getComponent<engine::Image>()->sprite = art::backdrop();

    engine::GameObject& title =
        MakeLabel(scene, &root, "title", "Marble Race", theme::fontTitle, theme::accent);
    engine::rectOf(title)->place({0.5f, 0.34f}, {1000.0f, 220.0f});
    auto& titleText = *title.getComponent<engine::TextLabel>();
    titleText.bold = true;
    titleText.wrap = false;

    // Five marbles of the palette in a gentle arc, as if rolling down under the title.
    const engine::Color colours[] = {theme::danger, theme::accent, theme::success, theme::secondary,
                                     engine::Color{0.710f, 0.431f, 0.988f, 1.0f}};
    for (int i = 0; i < 5; ++i) {
        const float x = (static_cast<float>(i) - 2.0f) * 170.0f;
        const float y = (static_cast<float>(i) - 2.0f) * (static_cast<float>(i) - 2.0f) * 18.0f;
        const float size = 120.0f - static_cast<float>(i > 2 ? i - 2 : 2 - i) * 12.0f;
        engine::GameObject& marble = scene.createObject("marble" + std::to_string(i + 1), &root);
        marble.addComponent<engine::RectTransform>().place({0.5f, 0.52f}, {size, size}, {x, y});
        auto& image = marble.addComponent<engine::Image>();
        image.shape = engine::Image::Shape::circle;
        image.glossy = true;
        image.tint = colours[i];
        image.raycastTarget = false;
    }

    engine::GameObject& dots =
        MakeLabel(scene, &root, "loadingText", "Loading   ", theme::fontHeading, theme::textDim);
    engine::rectOf(dots)->place({0.5f, 0.72f}, {700.0f, 120.0f});
    dots.addComponent<DotsScript>().loadingText = dots.getComponent<engine::TextLabel>();

    // The start-up is shown once a run: the place to say, before the player changes
    // anything, that the store could only be opened for reading (or not at all).
    const bool lost = engine::Preferences::isSet() && engine::Preferences::get().changesAreLost();
    if (lost) {
        engine::GameObject& notice =
            MakeLabel(scene, &root, kSaveNoticeName, kSaveNoticeText, theme::fontBody, theme::danger);
        engine::rectOf(notice)->place({0.5f, 0.86f}, {960.0f, 200.0f});
    }
    // A store that could not be used was kept, not deleted: the player is told where.
    if (engine::Preferences::isSet() && !engine::Preferences::get().keptAside().empty()) {
        engine::GameObject& notice = MakeLabel(scene, &root, kKeptAsideNoticeName,
                                               KeptAsideNoticeText(engine::Preferences::get().keptAside()),
                                               theme::fontBody, theme::danger);
        engine::rectOf(notice)->place({0.5f, lost ? 0.79f : 0.86f}, {960.0f, 200.0f});
    }
    return root;
}

}  // namespace game
