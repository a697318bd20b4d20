#pragma once
// Plays a physics journal (PhysicsJournal.h) into a library world: each entry's call on
// the body or fixture its serial names, each step a step. The replayed world follows no
// components; a benchmark reads its bodies' places and drops it.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsJournal.h"

namespace engine {

class PhysicsReplayer {
public:
    // The one answer to contacts a replay needs: moving surfaces (conveyors) take their
    // speed when a contact begins, as in the recording world. A journal without them is
    // replayed with no listener at all, as bare as the library.
    struct SurfaceListener : b2ContactListener {
        void BeginContact(b2Contact* contact) override;
    };
    SurfaceListener surfaces;

    // The world's bodies and fixtures by serial (null: none of that serial, or removed);
    // filled by the world before the first replay, grown by the entries that make more.
    std::vector<b2Body*> bodies;
    std::vector<b2Fixture*> fixtures;

    // Plays `journal` into `world`; the count of entries that name a body or fixture it
    // does not have (those are skipped).
    std::size_t replay(b2World& world, const PhysicsJournal& journal);

private:
    // The fixture a createFixture entry describes (its shapes kept until the next call).
    b2FixtureDef& fixtureOf(const PhysicsJournal& journal, const PhysicsJournal::Entry& e);

    std::vector<b2Vec2> points_;
    b2FixtureDef def_;
    b2CircleShape circle_;
    b2PolygonShape polygon_;
    b2EdgeShape edge_;
};

}  // namespace engine
