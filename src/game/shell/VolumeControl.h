#pragma once
// One volume row of the settings: the slider's value as a percentage beside its caption,
// and a mute button. Mute takes the slider to 0 (through the slider, so the sound and the
// store follow as for a drag) and remembers the value it had; Unmute gives it back, or
// the default when the row was already silent when the panel was built. The button reads
// "Unmute" whenever the slider is at 0.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Slider;
class TextLabel;
}  // namespace engine

namespace game {

class VolumeControl : public engine::Component {
public:
    // Scene set-up.
    engine::Slider* slider = nullptr;
    engine::TextLabel* valueText = nullptr;       // "75 %"
    engine::TextLabel* muteButtonText = nullptr;  // "Mute" / "Unmute"
    float unmutedDefault = 0.75f;

    // "0 %" to "100 %", to the nearest whole percent.
    static std::string PercentText(float value);

    void onStart() override { sync(); }
    // Values set without a notification (the stored volume at start-up) show too.
    void onFrame() override { sync(); }
    void OnMuteButtonClicked();

private:
    void sync();

    float beforeMute_ = -1.0f;  // none yet
    float shown_ = -1.0f;
};

}  // namespace game
