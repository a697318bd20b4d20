#pragma once
// The winner's moment of a drawn race: as the first marble crosses the finish line the
// camera closes in on it (its half height eased down to `zoom` of what it was and its view
// turned onto the winner, held, then both eased back to exactly what they were), confetti bursts from the
// winner and the finish jingle plays. It runs on the clock, not on game time, so it lasts as long whatever
// the race's speed, and it touches nothing that the race's physics reads.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class AudioSource;
class Camera;
class ShapeRenderer;
}  // namespace engine

namespace game {

class WinnerMoment : public engine::Component {
public:
    engine::Camera* camera = nullptr;
    engine::AudioSource* jingle = nullptr;  // plays at the effects volume
    float zoom = 0.6f;
    float zoomInSeconds = 0.35f;
    float holdSeconds = 1.3f;
    float zoomOutSeconds = 0.6f;
    int confettiCount = 70;
    float confettiSeconds = 2.6f;

    // Told of every marble through the line; the first starts the moment.
    void MarbleFinished(engine::GameObject& marble);
    bool playing() const { return started_ && !over_; }
    // How far the camera is closed in: 1 before and after, `zoom` at the closest.
    float zoomNow() const { return zoomNow_; }
    std::size_t confettiLeft() const { return confetti_.size(); }

    void onFrame() override;

private:
    struct Piece {
        engine::GameObject* object;
        engine::ShapeRenderer* shape;
        engine::Vec2 velocity;
        float spin;
    };
    void burst(engine::Vec2 at);

    engine::GameObject* winner_ = nullptr;
    bool started_ = false;
    bool over_ = false;
    float clock_ = 0.0f;
    float baseHalfHeight_ = 0.0f;
    float zoomNow_ = 1.0f;
    std::vector<Piece> confetti_;
};

}  // namespace game
