#pragma once
// A ring round the favourite marble (`favouriteRing`), drawn on its own object that
// follows the marble every frame tick and grows with the camera's view, so that it keeps
// its size on screen in the overview. It rings the first favourite of the race, found once
// the marbles are spawned; a race without one shows no ring.
#include "engine/core/Component.h"

namespace game {

class BallSpawner;

class FavouriteRing : public engine::Component {
public:
    // Scene set-up.
    BallSpawner* spawner = nullptr;

    void onFrame() override;

    // The marble ringed (null until found, or when the race has no favourite).
    engine::GameObject* marble() const { return marble_; }

private:
    engine::GameObject* marble_ = nullptr;
};

}  // namespace game
