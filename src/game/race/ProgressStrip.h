#pragma once
// The progress strip (`progressStrip`): the course from the start (top) to the finish
// line (bottom) as a thin bar, with a dot for each marble at its height and a frame for
// what the camera shows, so that marbles off screen are still seen. The favourite's dot
// is larger, ringed and drawn above the others.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
}

namespace game {

class BallSpawner;

class ProgressStrip : public engine::Component {
public:
    static constexpr float dotSize = 34.0f;
    static constexpr float favouriteDotSize = 46.0f;
    static constexpr float viewWidth = 40.0f;

    // Scene set-up.
    BallSpawner* spawner = nullptr;
    float startY = 0.0f;    // the spawn point's height
    float finishY = -1.0f;  // the finish line's
    // Builds a dot (a circle Image) inside the strip.
    std::function<engine::Image*(engine::GameObject& strip)> makeDot;
    engine::GameObject* view = nullptr;  // the camera's frame, a child of the strip

    void onFrame() override;

    // How far down the course a height lies: 0 at the start, 1 at the finish, clamped.
    static float Progress(float y, float startY, float finishY);
    // Each marble's dot, in roster order.
    const std::vector<engine::Image*>& dots() const { return dots_; }

private:
    std::vector<engine::Image*> dots_;
};

}  // namespace game
