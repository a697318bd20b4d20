/*
 * Watches a running race each frame and ends it on the total time or on stillness, whichever comes
 * first. The time check precedes the cage check, so it also ends a race whose cage never opens.
 * Stillness is measured against stored anchor positions, and both endings go through `stop`, whose
 * flag makes the next frame switch the ticks off.
 */
#include "game/race/RaceStopRule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"
#include "game/race/BallSpawner.h"
#include "game/race/FinishLine.h"
#include "game/race/RaceRecord.h"

namespace game {

void RaceStopRule::onFrame() {
    if (!record || !spawner) return;
    // Stopped, or won (a winner stays one), the race has nothing more for this rule.
    if (stopped_ || record->hasWinner()) {
        stopFrameTicks();
        return;
    }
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
    const std::vector<engine::GameObject*>& marbles = spawner->marbles;
    // A count mismatch, as on the first frame after the cage opens, forces fresh anchors.
    bool moved = anchors_.size() != marbles.size();
    // Compared squared, sparing a root: at width 0.5 the bound is 0.25, so a shift of (0.4, 0.4),
    // 0.32, counts as movement.
    const float farthest = marbleWidth * marbleWidth;
    for (std::size_t i = 0; !moved && i < anchors_.size(); ++i) {
        const engine::Vec3 p = BallSpawner::MarblePlace(*marbles[i]);
        const float dx = p.x - anchors_[i].x;
        const float dy = p.y - anchors_[i].y;
        moved = dx * dx + dy * dy > farthest;
    }
    // One moving marble renews every anchor and restarts the clock. Otherwise anchors stay put, so
    // slow creep adds up until it counts.
    if (moved) {
        anchors_.resize(marbles.size());
        for (std::size_t i = 0; i < marbles.size(); ++i) {
            const engine::Vec3 p = BallSpawner::MarblePlace(*marbles[i]);
            anchors_[i] = {p.x, p.y};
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
