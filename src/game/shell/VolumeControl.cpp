/*
 * Keeps one volume row's texts in step with its slider by comparing the slider with the last value
 * shown, and lets the button switch between silence and a remembered level.
 */
#include "game/shell/VolumeControl.h"

#include <cmath>

#include "engine/ui/Widgets.h"

namespace game {

std::string VolumeControl::PercentText(float value) {
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return std::to_string(static_cast<int>(std::lround(clamped * 100.0f))) + " %";
}

void VolumeControl::OnMuteButtonClicked() {
    if (!slider) return;
    if (slider->value() > 0.0f) {
        beforeMute_ = slider->value();
        slider->setValue(0.0f);
    } else {
        // Before the first mute the remembered value is -1, so the default is used.
        slider->setValue(beforeMute_ > 0.0f ? beforeMute_ : unmutedDefault);
    }
    sync();
}

void VolumeControl::sync() {
    // The shown value starts at -1, so a slider at 0 still gets its texts on the first pass.
    if (!slider || slider->value() == shown_) return;
    shown_ = slider->value();
    if (valueText) valueText->text = PercentText(shown_);
    if (muteButtonText) muteButtonText->text = shown_ > 0.0f ? "Mute" : "Unmute";
}

}  // namespace game
