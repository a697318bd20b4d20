#include "game/scenes/SettingsPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/scenes/UiKit.h"
#include "game/shell/SoundManager.h"

namespace game {
namespace {

// A caption above a slider; returns the slider's Slider.
engine::Slider& volumeRow(engine::Scene& scene, engine::GameObject& card, const std::string& name,
                          const std::string& caption, float top) {
    engine::GameObject& label =
        MakeLabel(scene, &card, name + "Label", caption, theme::fontBody, theme::textDim);
    label.getComponent<engine::TextLabel>()->align = engine::TextLabel::Align::left;
    engine::rectOf(label)->place({0.5f, 0.0f}, {800.0f, 80.0f}, {0.0f, top}, {0.5f, 0.0f});
    engine::GameObject& slider = MakeSlider(scene, &card, name);
    engine::rectOf(slider)->place({0.5f, 0.0f}, {800.0f, 80.0f}, {0.0f, top + 130.0f}, {0.5f, 0.5f});
    return *slider.getComponent<engine::Slider>();
}

}  // namespace

void BuildSettingsPanel(engine::Scene& scene, LobbyRefs& refs, std::function<void()> onLobbyButtonClicked) {
    if (!refs.settingsPanel) {
        engine::log::error(
            "BuildSettingsPanel: build the settings panel object first; the settings are not built");
        return;
    }
    engine::GameObject& panel = *refs.settingsPanel;

    engine::GameObject& title = MakeLabel(scene, &panel, "title", "Settings", theme::fontTitle, theme::text);
    engine::rectOf(title)->place({0.5f, 0.0f}, {1000.0f, 180.0f}, {0.0f, 220.0f});
    title.getComponent<engine::TextLabel>()->bold = true;

    engine::GameObject& card = scene.createObject("volumeCard", &panel);
    card.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {920.0f, 560.0f}, {0.0f, 420.0f},
                                                     {0.5f, 0.0f});
    auto& cardImage = card.addComponent<engine::Image>();
    cardImage.shape = engine::Image::Shape::rounded;
    cardImage.cornerRadius = theme::radiusLarge;
    // Darker than the sliders' track so that the empty part of a track still shows.
    cardImage.tint = theme::panel;

    engine::Slider& music = volumeRow(scene, card, "musicVolumeSlider", "Music", 60.0f);
    engine::Slider& sfx = volumeRow(scene, card, "sfxVolumeSlider", "Effects", 300.0f);

    engine::GameObject& back = MakeButton(scene, &panel, "lobbyButton", "Back");
    engine::rectOf(back)->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight}, {0.0f, -260.0f});
    if (onLobbyButtonClicked)
        back.getComponent<engine::Button>()->onClick.addListener(std::move(onLobbyButtonClicked));

    // The sound manager sits inside the panel so that it is bound when the panel is
    // first opened; it reads the volumes on creation, before any panel is shown.
    engine::GameObject& managerObject = scene.createObject("soundManager", &panel);
    auto& manager = managerObject.addComponent<SoundManager>();
    manager.musicVolumeSlider = &music;
    manager.sfxVolumeSlider = &sfx;
}

}  // namespace game
