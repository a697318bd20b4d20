#pragma once
// Records the race into the race history when the race scene goes (the player
// continues, or leaves the race another way) and only when the race has a winner:
// its seed, date, roster, favourite, every marble's place and time, and whether it was
// a replay. A race is recorded once; a failure is the history's one error line.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/history/RaceEntry.h"

namespace game {

class BallSpawner;
class RaceRecord;

class RaceHistoryRecorder : public engine::Component {
public:
    // Scene set-up.
    RaceRecord* record = nullptr;
    BallSpawner* spawner = nullptr;
    bool replay = false;
    std::string favourite;                  // the favourite's name the race was run with ("" for none)
    std::string course;                     // the course's name
    std::optional<std::string> courseHash;  // the fingerprint of its file as raced
    // Stores the race instead of the history's plain record (a race of a Grand Prix goes
    // in with its place in it); true when stored.
    std::function<bool(RaceEntry&)> store;

    void onStart() override;
    void onDestroy() override;

    // The race as it stands now.
    RaceEntry Entry() const;
    // Stores the race once it has a winner; later calls do nothing. True when stored now.
    bool Record();
    bool recorded() const { return recorded_; }

private:
    std::string date_;
    bool recorded_ = false;
};

}  // namespace game
