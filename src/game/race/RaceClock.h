#pragma once
// The race clock (`raceClock`): game seconds since the race scene started, to a tenth, the
// time base of every finishing time the race records (the results board, the history and
// `simulate` print those), so that as a marble crosses the clock reads that marble's time.
// It counts through the countdown, shows each crossing's own time on the frame the marble
// crosses, and stops at the last marble's crossing, or at the time after which no marble
// may cross. While a replay shows an earlier moment of the race, it reads that moment.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TextLabel;
}

namespace game {

class RaceRecord;

class RaceClock : public engine::Component {
public:
    RaceRecord* record = nullptr;
    engine::TextLabel* text = nullptr;
    // The race time a replay shows now, in the record's seconds (none: the race's own).
    std::function<std::optional<double>()> replayTime;

    void onFrame() override;

    // The seconds the clock shows now.
    double seconds() const { return seconds_; }

    // "12.3 s".
    static std::string ClockText(double seconds);

private:
    double seconds_ = 0.0;
    std::size_t finishesSeen_ = 0;
};

}  // namespace game
