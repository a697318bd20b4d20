#pragma once
// The "1st" tag (`leaderTag`) over the marble at place 1 from the cage's opening to the
// winner's crossing, above its name label; it grows with the camera's view like the name
// labels do.
#include "engine/core/Component.h"

namespace engine {
class WorldText;
}

namespace game {

class BallSpawner;
class RaceStandings;

class LeaderTag : public engine::Component {
public:
    // World units from the marble's centre to the tag's bottom at the fitted view.
    float height = 0.75f;
    float size = 0.3f;

    // Scene set-up.
    RaceStandings* standings = nullptr;
    BallSpawner* spawner = nullptr;
    engine::WorldText* text = nullptr;  // on this object

    void onFrame() override;
};

}  // namespace game
