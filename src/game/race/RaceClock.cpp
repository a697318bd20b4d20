#include "game/race/RaceClock.h"

#include <cstdio>

#include "engine/ui/Widgets.h"
#include "game/race/RaceStandings.h"

namespace game {

std::string RaceClock::ClockText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds < 0 ? 0.0 : seconds);
    return text;
}

void RaceClock::onFrame() {
    if (!standings || !text) return;
    text->text = ClockText(standings->raceSeconds());
}

}  // namespace game
