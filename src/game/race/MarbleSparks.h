#pragma once
// Small sparks where a race marble hits something hard in a drawn race: a few bright
// specks fly out from the contact and fade within `lifeSeconds` of clock time. They come
// from a pool of `poolSize` specks made once; when every speck is flying, a hit shows fewer.
// The marble's MarbleImpact reports the hits, with the same speed threshold as the clicks.
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ShapeRenderer;
}

namespace game {

class MarbleSparks : public engine::Component {
public:
    int poolSize = 60;
    int perHit = 5;
    float lifeSeconds = 0.28f;
    float fullSpeed = 12.0f;  // impacts this hard or harder fling the specks fastest

    void onCreate() override;
    void onFrame() override;

    // A hit at `at` (world) with a change of speed of `impactSpeed`.
    void Spark(engine::Vec2 at, float impactSpeed);
    int flying() const;

private:
    struct Speck {
        engine::GameObject* object = nullptr;
        engine::ShapeRenderer* shape = nullptr;
        engine::Vec2 velocity;
        float age = 0.0f;
        bool live = false;
    };
    std::vector<Speck> specks_;
    std::size_t next_ = 0;
    // Its own numbers: the race's random stream must not see the sparks.
    std::minstd_rand random_{0x5a9c};
};

}  // namespace game
