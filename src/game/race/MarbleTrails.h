#pragma once
// Short fading ribbons behind the race marbles of a drawn race, in each marble's colour:
// the marble's last `length` places, one a frame, drawn as one ribbon through every second
// of them (and the oldest) that narrows and fades towards the tail. A marble at rest has none. Only a race
// that is drawn has them; they read the marbles' places and change nothing of the race.
#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ShapeRenderer;
}

namespace game {

class BallSpawner;

class MarbleTrails : public engine::Component {
public:
    BallSpawner* spawner = nullptr;
    float radius = 0.3f;  // the marbles' radius, world units
    int length = 12;      // places kept (frames)
    float opacity = 0.5f;

    void onFrame() override;

    // The places kept for marble `i` of the spawner, newest first (for tests).
    const std::deque<engine::Vec2>& places(std::size_t i) const { return trails_.at(i).places; }
    std::size_t count() const { return trails_.size(); }

private:
    struct Trail {
        engine::GameObject* marble;
        std::deque<engine::Vec2> places;
        engine::ShapeRenderer* ribbon;
    };
    void build();
    std::vector<Trail> trails_;
};

}  // namespace game
