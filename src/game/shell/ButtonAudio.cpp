/*
 * Plays the click through whichever source is found at that moment; with none, the click is
 * silent.
 */
#include "game/shell/ButtonAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/shell/ClickSound.h"

namespace game {

engine::AudioSource* ButtonAudio::resolveSource() const {
    // This is also null when the surviving object has no AudioSource, so the fallback covers that
    // case too.
    if (engine::AudioSource* survivor = survivingClickSource(scene())) return survivor;
    return audioSource;
}

void ButtonAudio::PlayAudio() {
    if (engine::AudioSource* source = resolveSource()) source->play();
}

}  // namespace game
