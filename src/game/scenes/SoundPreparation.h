#pragma once
// Starts the making of the game's sounds on their worker when the start-up scene first
// runs: after its first frame is on screen (so the two do not compete for the processor)
// and long before the lobby plays its music.
#include "engine/core/Component.h"

namespace game {

class SoundPreparation : public engine::Component {
public:
    void onStart() override;
};

}  // namespace game
