#pragma once
// Carries the race roster from the lobby scene to the race scene, in memory only.
#include "game/store/Marble.h"

namespace game {

class RacingMarblesData {
public:
    RacingMarblesData() = delete;

    // The process-wide roster list: an empty list on first use. Starting a race assigns
    // the roster screen's own list object to it (not a copy), so a change made through
    // either reference is seen through the other; the race set-up reads it. It survives
    // scene changes and is never stored.
    static MarbleListPtr& racingMarbles();
};

}  // namespace game
