/*
 * Builds the widgets of the loading overlay and wires them to a LoadingImage component on the same
 * object. The builder only lays things out: the slider, the percentage label, the scene's name and
 * a hold-back test are handed to LoadingImage, while a DotsScript gets the dots label. The
 * finished overlay is left inactive and recorded in refs, where the builders that run later find
 * it. The lobby set-up then moves it above the other panels, and gives its LoadingImage the race
 * to start.
 */
#include "game/scenes/LoadingOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/HouseAdSdk.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/scenes/UiKit.h"
#include "game/shell/DotsScript.h"
#include "game/shell/LoadingImage.h"

namespace game {

engine::GameObject& BuildLoadingOverlay(engine::Scene& scene, LobbyRefs& refs, const std::string& sceneName) {
    if (!refs.canvas)
        engine::log::error(
            "BuildLoadingOverlay: build the lobby canvas first; the overlay is built at the scene's root");
    engine::GameObject& overlay = scene.createObject("loadingImage", refs.canvas);
    overlay.addComponent<engine::RectTransform>().stretch();
    // The dim backdrop is a raycast target, so the lobby underneath takes no presses
    // while the race loads.
    overlay.addComponent<engine::Image>().tint = theme::overlayDim;

    engine::GameObject& title =
        MakeLabel(scene, &overlay, "title", "Get ready!", theme::fontTitle, theme::accent);
    engine::rectOf(title)->place({0.5f, 0.36f}, {1000.0f, 200.0f});
    title.getComponent<engine::TextLabel>()->bold = true;

    // Three still marbles above the bar give the wait something to look at.
    const engine::Color marbleColours[] = {theme::danger, theme::secondary, theme::success};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& marble = scene.createObject("marble" + std::to_string(i + 1), &overlay);
        // Offsets from the centre are -150, 0 and 150 for i = 0, 1 and 2; with discs 110 wide that
        // leaves gaps of 40.
        marble.addComponent<engine::RectTransform>().place({0.5f, 0.47f}, {110.0f, 110.0f},
                                                           {(static_cast<float>(i) - 1.0f) * 150.0f, 0.0f});
        auto& image = marble.addComponent<engine::Image>();
        image.shape = engine::Image::Shape::circle;
        image.glossy = true;
        image.tint = marbleColours[i];
        image.raycastTarget = false;
    }

    SliderStyle barStyle;
    barStyle.size = {820.0f, 64.0f};
    barStyle.knob = false;
    engine::GameObject& bar = MakeSlider(scene, &overlay, "loadingBar", barStyle);
    // The rect takes its size from the style, so the two stay equal when the bar is resized.
    engine::rectOf(bar)->place({0.5f, 0.56f}, barStyle.size);

    engine::GameObject& percent =
        MakeLabel(scene, &overlay, "loadingText", "0%", theme::fontHeading, theme::text);
    engine::rectOf(percent)->place({0.5f, 0.63f}, {600.0f, 110.0f});
    percent.getComponent<engine::TextLabel>()->bold = true;

    engine::GameObject& dots =
        MakeLabel(scene, &overlay, "loadingDots", "Loading   ", theme::fontBody, theme::textDim);
    engine::rectOf(dots)->place({0.5f, 0.69f}, {600.0f, 90.0f});
    dots.addComponent<DotsScript>().loadingText = dots.getComponent<engine::TextLabel>();

    auto& controller = overlay.addComponent<LoadingImage>();
    controller.loadingBar = bar.getComponent<engine::Slider>();
    controller.loadingText = percent.getComponent<engine::TextLabel>();
    controller.sceneName = sceneName;
    // A function, not a stored flag: it reads the ad overlay's state at the moment it is called,
    // and answers true while an ad is visible.
    controller.holdBack = [] { return engine::ads::currentAdOverlay().visible; };

    // Hidden only once the wiring is complete, so the first showing finds every field above set.
    overlay.setActive(false);
    refs.loadingOverlay = &overlay;
    return overlay;
}

}  // namespace game
