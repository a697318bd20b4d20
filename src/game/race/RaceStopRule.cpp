#include "game/race/RaceStopRule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"
#include "game/race/BallSpawner.h"
#include "game/race/FinishLine.h"
#include "game/race/RaceRecord.h"

namespace game {

void RaceStopRule::onFrame() {
    if (stopped_ || !record || !spawner || record->hasWinner()) return;
    const double now = record->elapsed();
    if (now >= timeLimit) {
        if (finishLine) finishLine->closed = true;
        stop("no marble reached the finish");
        return;
    }
    // The still time runs from the cage's opening: before it the marbles are held.
    if (spawner->circleCage.get() || spawner->marbles.empty()) {
        anchors_.clear();
        return;
    }
    bool moved = anchors_.size() != spawner->marbles.size();
    for (std::size_t i = 0; !moved && i < anchors_.size(); ++i) {
        const engine::Vec3 p = spawner->marbles[i]->worldPosition();
        const float dx = p.x - anchors_[i].x;
        const float dy = p.y - anchors_[i].y;
        moved = dx * dx + dy * dy > marbleWidth * marbleWidth;
    }
    if (moved) {
        anchors_.clear();
        for (const engine::GameObject* m : spawner->marbles) {
            const engine::Vec3 p = m->worldPosition();
            anchors_.push_back({p.x, p.y});
        }
        stillSince_ = now;
        return;
    }
    if (now - stillSince_ >= stillLimit) stop("no marble has moved for 20 game seconds");
}

void RaceStopRule::stop(const char* why) {
    stopped_ = true;
    engine::log::info(std::string("Race stopped after ") + RaceRecord::formatSeconds(record->elapsed()) +
                      " s without a winner: " + why);
    if (winnerText) {
        winnerText->text = stoppedText;
        winnerText->gameObject().setActive(true);
    }
    if (continueButton) continueButton->setActive(true);
}

}  // namespace game
