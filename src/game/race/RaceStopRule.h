#pragma once
// Ends a race that cannot end by itself (a finish no marble can reach, marbles wedged for
// good): after `timeLimit` game seconds without a winner, or when no marble has moved
// more than a marble's width for `stillLimit` game seconds, the banner says "No winner:
// the race was stopped" and the continue button (and with it the results board, every
// marble "not finished") appears. simulate stops its races at the same `timeLimit`.
//
// It only shows what a race left running would never show: the physics and the random
// numbers are not touched, so a race that ends today runs as it did. After the time
// limit the finish line takes no more marbles, as simulate's races end there; after a
// stop for stillness a marble knocked loose may still cross and win, as it would in
// simulate.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class TextLabel;
}

namespace game {

class BallSpawner;
class FinishLine;
class RaceRecord;

class RaceStopRule : public engine::Component {
public:
    static constexpr double timeLimit = 180.0;  // game seconds
    static constexpr double stillLimit = 20.0;  // game seconds
    static constexpr const char* stoppedText = "No winner: the race was stopped";

    // Scene set-up.
    RaceRecord* record = nullptr;
    BallSpawner* spawner = nullptr;
    engine::TextLabel* winnerText = nullptr;
    engine::GameObject* continueButton = nullptr;
    FinishLine* finishLine = nullptr;
    float marbleWidth = 0.5f;  // world units: twice the marble's radius

    void onFrame() override;

    bool stopped() const { return stopped_; }

private:
    void stop(const char* why);

    bool stopped_ = false;
    std::vector<engine::Vec2> anchors_;  // each marble where it was when the still time began
    double stillSince_ = 0.0;            // record time
};

}  // namespace game
