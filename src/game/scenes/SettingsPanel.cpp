/*
 * Lays out two volume rows on a rounded card, between a heading and a back button, and wires them
 * to the code that handles volume. Each row is built by one helper, which joins its slider, number
 * and mute button through a VolumeControl and hands the slider back. The builder then passes both
 * sliders to a SoundManager, so the rows must exist before it. The panel object itself has to be
 * in the refs beforehand.
 */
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
#include "game/shell/VolumeControl.h"

namespace game {
namespace {

// A caption with the value beside it above a slider with its mute button; returns the
// slider's Slider. The row's objects are named after the slider ("musicVolumeSlider",
// "musicVolumeSliderValue", "musicVolumeSliderMute").
engine::Slider& volumeRow(engine::Scene& scene, engine::GameObject& card, const std::string& name,
                          const std::string& caption, float top) {
    // Caption and value share one 800 by 80 box and are told apart only by left and right
    // alignment, so a long caption would run into the number.
    engine::GameObject& label =
        MakeLabel(scene, &card, name + "Label", caption, theme::fontBody, theme::textDim);
    label.getComponent<engine::TextLabel>()->align = engine::TextLabel::Align::left;
    engine::rectOf(label)->place({0.5f, 0.0f}, {800.0f, 80.0f}, {0.0f, top}, {0.5f, 0.0f});
    engine::GameObject& value = MakeLabel(scene, &card, name + "Value", "", theme::fontBody, theme::text);
    auto* valueText = value.getComponent<engine::TextLabel>();
    valueText->align = engine::TextLabel::Align::right;
    valueText->bold = true;
    engine::rectOf(value)->place({0.5f, 0.0f}, {800.0f, 80.0f}, {0.0f, top}, {0.5f, 0.0f});
    engine::GameObject& slider = MakeSlider(scene, &card, name, SliderStyle{.size = {580.0f, 80.0f}});
    // On the 920 wide card the slider spans x 60 to 640 and the mute button, hung from the right
    // edge, 670 to 860. The outer edges match the centred 800 wide labels, also 60 to 860.
    engine::rectOf(slider)->place({0.0f, 0.0f}, {580.0f, 80.0f}, {60.0f, top + 130.0f}, {0.0f, 0.5f});
    ButtonStyle mute;
    mute.size = {190.0f, 100.0f};
    mute.fontSize = theme::fontSmall;
    mute.fill = theme::panelLight;
    mute.textColor = theme::text;
    engine::GameObject& button = MakeButton(scene, &card, name + "Mute", "Mute", mute);
    engine::rectOf(button)->place({1.0f, 0.0f}, mute.size, {-60.0f, top + 130.0f}, {1.0f, 0.5f});

    // The control lives on the slider's object, and the button's listener keeps a reference to it,
    // so the slider must not be removed while the button can still be clicked.
    auto& control = slider.addComponent<VolumeControl>();
    control.slider = slider.getComponent<engine::Slider>();
    control.unmutedDefault = SoundManager::defaultVolume;
    control.valueText = valueText;
    // Relies on MakeButton naming its caption child "Text".
    control.muteButtonText = button.findChild("Text")->getComponent<engine::TextLabel>();
    button.getComponent<engine::Button>()->onClick.addListener([&control] { control.OnMuteButtonClicked(); });
    return *control.slider;
}

}  // namespace

void BuildSettingsPanel(engine::Scene& scene, LobbyRefs& refs, std::function<void()> onLobbyButtonClicked) {
    // Returns before anything is created, so a failed call leaves the scene as it was.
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

    // With top 60 the mute button ends at 240; the second row starts at 300 and ends at 480,
    // leaving 80 of the card's 560 below it.
    engine::Slider& music = volumeRow(scene, card, "musicVolumeSlider", "Music", 60.0f);
    engine::Slider& sfx = volumeRow(scene, card, "sfxVolumeSlider", "Effects", 300.0f);

    engine::GameObject& back = MakeButton(scene, &panel, "lobbyButton", "Back");
    engine::rectOf(back)->place({0.5f, 1.0f}, {theme::buttonWidth, theme::buttonHeight}, {0.0f, -260.0f});
    // An empty std::function would throw when called, so none is registered.
    if (onLobbyButtonClicked)
        back.getComponent<engine::Button>()->onClick.addListener(std::move(onLobbyButtonClicked));

    // The sound manager sits inside the panel so that it is bound when the panel is
    // first opened; it reads the volumes on creation, before any panel is shown.
    engine::GameObject& managerObject = scene.createObject("soundManager", &panel);
    auto& manager = managerObject.addComponent<SoundManager>();
    // Assigned after addComponent returns, so the manager cannot use the sliders while it is being
    // created.
    manager.musicVolumeSlider = &music;
    manager.sfxVolumeSlider = &sfx;
}

}  // namespace game
