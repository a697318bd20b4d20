#pragma once
// The photo finish: when the first two race marbles cross the finish line within
// `closeGap` game seconds of each other, `button` appears with the continue button.
// Pressing it plays the finish from `leadIn` game seconds before the winner crossed until
// the second crossed, at a quarter of the race's speed, with the camera held on the finish
// line and each crossing marked; it ends on a freeze frame of the second crossing, held
// `freezeSeconds` of clock time with the gap marked beside the second ("+0.06 s"), and
// then the results come back.
//
// The race is not run again: every frame the marbles' places are kept for the last few
// game seconds, and the playback shows ghosts of the marbles at those places while the
// race stands still (time scale 0; the race's own speed comes back after it, also when
// the scene goes during the playback).
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class TextLabel;
}

namespace game {

class BallSpawner;
class RaceRecord;

class PhotoFinish : public engine::Component {
public:
    static constexpr double closeGap = 0.25;
    static constexpr double leadIn = 0.5;
    static constexpr float playbackSpeed = 0.25f;
    static constexpr float freezeSeconds = 1.5f;

    // Scene set-up.
    RaceRecord* record = nullptr;
    BallSpawner* spawner = nullptr;
    engine::GameObject* continueButton = nullptr;
    engine::GameObject* button = nullptr;  // `photoFinishButton`
    engine::GameObject* board = nullptr;   // the results board, hidden while playing
    engine::GameObject* banner = nullptr;  // the winner banner, hidden while playing
    engine::GameObject* camera = nullptr;  // the follow camera's object
    engine::GameObject* finishLine = nullptr;
    engine::TextLabel* caption = nullptr;  // the playback's caption, `photoFinishText`

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    // True when the first two finishers of `record` crossed within closeGap.
    static bool IsClose(const RaceRecord& record);
    void OnPhotoFinishButtonPressed();
    bool playing() const { return playing_; }
    // The ghost that stands in for `marble` while the playback shows the marbles' past
    // places (null when none does).
    engine::GameObject* StandIn(const engine::GameObject& marble) const;
    // The race time the playback shows now, in the record's seconds (none when it is not
    // playing).
    std::optional<double> PlaybackTime() const;

private:
    struct Frame {
        double time;
        std::vector<engine::Vec3> positions;  // spawner->marbles order
        std::vector<float> rotations;
    };
    void keepFrame();
    void showAt(double time);
    void finish();

    std::deque<Frame> frames_;
    Frame spare_{};            // the last frame dropped, whose room the next kept frame reuses
    std::vector<Frame> clip_;  // the frames of the photo finish, kept once the second crossed
    bool playing_ = false;
    float frozenFor_ = -1.0f;  // clock seconds on the freeze frame; negative while it plays
    double playhead_ = 0.0;
    double clipEnd_ = 0.0;
    float raceTimeScale_ = 1.0f;
    engine::Vec3 cameraBefore_{};
    std::vector<engine::GameObject*> ghosts_;
    std::vector<engine::GameObject*> marks_;
    engine::GameObject* gapMark_ = nullptr;
};

}  // namespace game
