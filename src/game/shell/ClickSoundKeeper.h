#pragma once
// Keeps exactly one click-sound object alive across scene changes. Every lobby builds
// a click-sound object (tagged "ClickSfx") with a keeper; on creation the keeper
// destroys every click-sound object but the first in creation order (the one that came
// through the race scene comes first) and marks its own object to survive scene
// changes. Its own object is marked even when it is the one just doomed; it still ends
// with the frame, and a doomed object never moves to the next scene.
#include "engine/core/Component.h"

namespace game {

class ClickSoundKeeper : public engine::Component {
public:
    void onCreate() override;
};

}  // namespace game
