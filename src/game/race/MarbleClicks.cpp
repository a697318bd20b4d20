#include "game/race/MarbleClicks.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/art/Sounds.h"

namespace game {

void MarbleClicks::onCreate() {
    // A runtime whose frames are not drawn (simulate, the tests) has no one listening:
    // no voices, so no click is synthesised and none plays.
    if (!engine::Runtime::current().drawsFrames()) return;
    for (int i = 0; i < voiceCount; ++i) {
        engine::GameObject& o = scene().createObject("clickVoice" + std::to_string(i), &gameObject());
        auto& source = o.addComponent<engine::AudioSource>();
        source.clip = art::marbleClickSound();
        source.setVolume(0.0f);
        voices_.push_back(&source);
    }
}

bool MarbleClicks::Click(float impactSpeed) {
    if (!(impactSpeed >= minimumSpeed) || sfxVolume <= 0.0f) return false;
    auto free =
        std::find_if(voices_.begin(), voices_.end(), [](engine::AudioSource* v) { return !v->isPlaying(); });
    if (free == voices_.end()) return false;
    const float loudness = std::clamp((impactSpeed - minimumSpeed) / (fullSpeed - minimumSpeed), 0.15f, 1.0f);
    (*free)->setVolume(sfxVolume * loudness);
    // Harder knocks ring a little higher; no random draw, which would change the race.
    (*free)->setPitch(0.9f + 0.25f * loudness);
    (*free)->play();
    return true;
}

}  // namespace game
