#pragma once
// The race scene's additions for the results and the history: the results board beside
// the winner banner, the photo finish, the recording of the race when the scene goes,
// and the mark of a replay. Built by the race scene's set-up after its own objects.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/history/GrandPrix.h"
#include "game/store/RaceSetup.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class BallSpawner;
class RaceRecord;

struct RaceResultsRefs {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* continueButton = nullptr;
    RaceRecord* record = nullptr;
    BallSpawner* spawner = nullptr;
    engine::GameObject* finishLine = nullptr;
    std::string course;                     // the course's name
    std::optional<std::string> courseHash;  // the fingerprint of its file
    std::string courseNotice;               // a word about the course to show over the race
    // Asked first on a continue press; true takes the press (the continue stays in the race).
    std::shared_ptr<std::function<bool()>> continueHook;
};

// Builds, for the race of `setup`, the board, the recorder, race again (its button beside
// continue, the interstitial and the loading overlay of the next race), for a race of a
// Grand Prix its standings, and for a replay its mark on screen. Returns the next race's
// loading overlay.
engine::GameObject& BuildRaceResults(engine::Scene& scene, const RaceResultsRefs& refs,
                                     const RaceSetup& setup, const std::optional<GrandPrixEntry>& grandPrix);

}  // namespace game
