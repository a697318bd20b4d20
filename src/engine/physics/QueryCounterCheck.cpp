#include "engine/physics/QueryCounterCheck.h"

#include <box2d/box2d.h>

#include "engine/core/Log.h"

// The library defines these counters but its headers do not declare them.
extern int32 b2_gjkCalls;
extern int32 b2_toiCalls;

namespace engine::physics {

namespace {
// The library's own code asks for both queries here: its overlap test for a distance, and a
// step in which a fast ball nears the ground for a time of impact.
bool countersStayStill() {
    const int32 distanceCalls = b2_gjkCalls;
    const int32 impactCalls = b2_toiCalls;

    b2CircleShape ball;
    ball.m_radius = 0.5f;
    b2Transform near;
    near.SetIdentity();
    b2Transform far;
    far.Set(b2Vec2(3.0f, 0.0f), 0.0f);
    b2TestOverlap(&ball, 0, &ball, 0, near, far);

    b2World world({0.0f, -9.81f});
    b2BodyDef groundDef;
    b2PolygonShape ground;
    ground.SetAsBox(5.0f, 0.5f);
    world.CreateBody(&groundDef)->CreateFixture(&ground, 0.0f);
    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.position.Set(0.0f, 3.0f);
    ballDef.linearVelocity.Set(0.0f, -150.0f);
    world.CreateBody(&ballDef)->CreateFixture(&ball, 1.0f);
    for (int i = 0; i < 4; ++i) world.Step(1.0f / 50.0f, 8, 3);

    return b2_gjkCalls == distanceCalls && b2_toiCalls == impactCalls;
}
}  // namespace

bool queryCountersSilenced() {
    static const bool silenced = [] {
        const bool still = countersStayStill();
        if (!still)
            log::error(
                "physics: the library's distance and time-of-impact queries are in use (this program does "
                "not link its own, which count nothing): races are the same but slower on several threads");
        return still;
    }();
    return silenced;
}

}  // namespace engine::physics
