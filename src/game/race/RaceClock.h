#pragma once
// The race clock (`raceClock`): game seconds since the cage opened, to a tenth, stopped
// at the winner's crossing; 0.0 before the cage opens.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TextLabel;
}

namespace game {

class RaceStandings;

class RaceClock : public engine::Component {
public:
    RaceStandings* standings = nullptr;
    engine::TextLabel* text = nullptr;

    void onFrame() override;

    // "12.3 s".
    static std::string ClockText(double seconds);
};

}  // namespace game
