#pragma once
// A ring round the favourite marble (`favouriteRing`), drawn on its own object that
// follows the marble every frame tick and grows with the camera's view, so that it keeps
// its size on screen in the overview. It rings the first favourite of the race, found once
// the marbles are spawned; a race without one shows no ring. While another object is drawn
// in the marble's place (a replay's ghost), the ring sits on that one; while the marble is
// not drawn at all, there is no ring.
#include <functional>

#include "engine/core/Component.h"

namespace game {

class BallSpawner;

class FavouriteRing : public engine::Component {
public:
    // Scene set-up.
    BallSpawner* spawner = nullptr;
    // What is drawn in a marble's place instead of it, or null for the marble itself.
    std::function<engine::GameObject*(const engine::GameObject&)> standIn;

    void onFrame() override;

    // The marble ringed (null until found, or when the race has no favourite).
    engine::GameObject* marble() const { return marble_; }

private:
    engine::GameObject* marble_ = nullptr;
};

}  // namespace game
