#pragma once
// The clicks of marbles meeting hard: a few voices (AudioSources on its own children) that
// the race marbles' impacts share. An impact below `minimumSpeed` is silent; louder ones
// follow the impact speed up to `fullSpeed`, scaled by `sfxVolume` (the player's effects
// volume, handed in by the race's set-up; 0: silent); when every voice is
// still sounding, an impact is not heard, so no more than `voiceCount` click at once.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class MarbleClicks : public engine::Component {
public:
    static constexpr int voiceCount = 3;
    float minimumSpeed = 2.0f;  // change of speed in units per second
    float fullSpeed = 12.0f;
    float sfxVolume = 0.0f;

    void onCreate() override;

    // A marble's speed changed by `impactSpeed` in a contact. True when a click started.
    bool Click(float impactSpeed);

    const std::vector<engine::AudioSource*>& voices() const { return voices_; }

private:
    std::vector<engine::AudioSource*> voices_;
};

}  // namespace game
