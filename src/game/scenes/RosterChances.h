#pragma once
// The pre-race chances on the play screen: while the roster view shows a roster of two to
// kMostRaceMarbles marbles, each marble's chance of winning is estimated from simulated races of this
// roster, favourite and course (ChanceEstimator, on worker threads) and shown on its
// roster tile as "Chance 23 %", updated as the races come in.
//
// Objects: each roster tile gets a `chanceBadge` (a rounded plate over the foot of the
// marble) holding the `chanceLabel`; they show once kChanceFirstShown races are in. Beside
// the big preview, `chanceProgress` says how many races are in while the estimate runs and
// `chanceNote` how many it was made from once it is done.
//
// A change of the roster, the favourite or the course starts the estimate again. Leaving
// the roster view (to the lobby, the add view or the race's loading) drops an estimate
// that is not done; a done one is kept while nothing changes. The component going (the
// scene's end, the game's quit) stops the workers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/scenes/ChanceEstimator.h"

namespace engine {
class GameObject;
class TextLabel;
}  // namespace engine

namespace game {

class CoursePicker;
class RacingMarblesManager;

// Races in before the chances show: with fewer, one race's winner would read 100 %.
inline constexpr int kChanceFirstShown = 10;

// "Chance 23 %": a share of 0..1 in whole percent.
std::string ChanceText(double share);

class RosterChances : public engine::Component {
public:
    // ---- scene fields ----
    RacingMarblesManager* manager = nullptr;
    CoursePicker* coursePicker = nullptr;
    engine::GameObject* rosterView = nullptr;      // the estimate runs while it shows
    engine::GameObject* loadingOverlay = nullptr;  // shown: a race is starting, the estimate stops
    engine::TextLabel* progress = nullptr;         // chanceProgress
    engine::TextLabel* note = nullptr;             // chanceNote
    // Runs one whole race on a worker thread; none: no estimate is made.
    RaceSimulator runner;
    int workers = 1;
    int races = kChanceRaces;

    void onFrame() override;
    void onDestroy() override;

    // The estimate, once one has been started (for tests and benchmarks).
    const ChanceEstimator* estimator() const { return estimator_.get(); }

private:
    // What an estimate is of: the roster's names, the favourite, the course.
    struct Subject {
        std::vector<std::string> names;
        std::string favourite;
        std::string course;
        friend bool operator==(const Subject&, const Subject&) = default;
    };
    std::optional<Subject> subjectNow() const;
    // What is looked at each frame to tell whether the subject may have changed.
    struct Watch {
        std::uint64_t tiles = 0;  // the roster container's children version
        std::string favourite;
        std::string course;
        friend bool operator==(const Watch&, const Watch&) = default;
    };
    // Shows the races that came in since the last frame that showed any.
    void advance();
    void drop();
    void show(const ChanceTally& tally);
    void hideLabels();

    std::unique_ptr<ChanceEstimator> estimator_;
    std::optional<Subject> subject_;  // of the estimate under way or done
    Watch watched_;
    ChanceTally tally_;  // as last shown
    std::uint64_t shownVersion_ = 0;
    std::uint64_t shownTiles_ = 0;  // the roster container's children version then
    std::uint64_t framesSinceShown_ = 0;
    bool done_ = false;
};

}  // namespace game
