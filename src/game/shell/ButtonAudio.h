#pragma once
// Lets a UI control play the click sound when it is clicked: bind PlayAudio to the
// control's click.
//
// The lobby is built anew on every return from a race, and with it a new click-sound
// object that its keeper destroys at once in favour of the one that survived the race
// scene. A source wired at build time could therefore point at the doomed copy, so the
// source is resolved at click time: the first live object tagged "ClickSfx" (the
// survivor, which comes first in creation order), and only when there is none, the
// `audioSource` of the scene set-up.
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class ButtonAudio : public engine::Component {
public:
    // The fallback source, set with the scene set-up; may stay null.
    engine::AudioSource* audioSource = nullptr;

    // Starts the click sound from the beginning.
    void PlayAudio();

    // The source that PlayAudio would play now (null when there is none).
    engine::AudioSource* resolveSource() const;
};

}  // namespace game
