#include "game/race/RaceClock.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/Widgets.h"
#include "game/race/RaceRecord.h"
#include "game/race/RaceStopRule.h"

namespace game {

std::string RaceClock::ClockText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds < 0 ? 0.0 : seconds);
    return text;
}

void RaceClock::onFrame() {
    if (!record || !text) return;
    if (replayTime)
        if (const std::optional<double> shown = replayTime()) {
            text->text = ClockText(*shown);
            return;
        }
    const auto& finishes = record->finishes();
    if (finishes.size() > finishesSeen_) {
        // A marble crossed since the last frame: its own time, not the frame's, so that
        // the clock and the results board never differ by the part of a frame.
        finishesSeen_ = finishes.size();
        seconds_ = finishes.back().time;
    } else if (!record->everyMarbleFinished()) {
        seconds_ = std::min(record->elapsed(), RaceStopRule::timeLimit);
    }
    text->text = ClockText(seconds_);
}

}  // namespace game
