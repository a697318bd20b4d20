#pragma once
// The physics world's changes to the library's bodies, each one the library's call and,
// while the world records a journal (PhysicsJournal.h), the journal's entry for it. Every
// change the world makes to a body goes through these, so that a journal holds them all;
// while nothing records, a change costs one extra check.
#include <box2d/box2d.h>

#include <cstdint>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJournal.h"

namespace engine {

struct BuiltShape;

namespace recorded {

// `journal`'s new entry for a change of `pb`. Out of line, so that the check in note()
// is all a change costs while nothing records: with the vector's growth inlined, note()
// itself was a call (a step's kinematic moves make 18 changes, 24 instructions each).
PhysicsJournal::Entry& newEntry(PhysicsJournal& journal, const PhysicsBody& pb, PhysicsJournal::Op op);

// The journal's new entry for a change of `pb`, or null while nothing records.
inline PhysicsJournal::Entry* note(const PhysicsBody& pb, PhysicsJournal::Op op) {
    PhysicsJournal* j = *pb.journal;
    if (!j) [[likely]]
        return nullptr;
    return &newEntry(*j, pb, op);
}
inline void noteValue(const PhysicsBody& pb, PhysicsJournal::Op op, float v) {
    if (auto* e = note(pb, op)) e->v[0] = v;
}
inline void noteFlag(const PhysicsBody& pb, PhysicsJournal::Op op, bool flag) {
    if (auto* e = note(pb, op)) e->flag = flag;
}
inline void noteVector(const PhysicsBody& pb, PhysicsJournal::Op op, b2Vec2 v, bool flag = false) {
    if (auto* e = note(pb, op)) {
        e->v[0] = v.x;
        e->v[1] = v.y;
        e->flag = flag;
    }
}

inline void setLinearVelocity(PhysicsBody& pb, b2Vec2 v) {
    noteVector(pb, PhysicsJournal::Op::setLinearVelocity, v);
    pb.body->SetLinearVelocity(v);
}
inline void setAngularVelocity(PhysicsBody& pb, float w) {
    noteValue(pb, PhysicsJournal::Op::setAngularVelocity, w);
    pb.body->SetAngularVelocity(w);
}
inline void setAwake(PhysicsBody& pb, bool awake) {
    noteFlag(pb, PhysicsJournal::Op::setAwake, awake);
    pb.body->SetAwake(awake);
}
inline void setEnabled(PhysicsBody& pb, bool enabled) {
    noteFlag(pb, PhysicsJournal::Op::setEnabled, enabled);
    pb.body->SetEnabled(enabled);
}
inline void setType(PhysicsBody& pb, b2BodyType type) {
    noteValue(pb, PhysicsJournal::Op::setType, static_cast<float>(type));
    pb.body->SetType(type);
}
inline void setTransform(PhysicsBody& pb, b2Vec2 p, float angle) {
    if (auto* e = note(pb, PhysicsJournal::Op::setTransform)) {
        e->v[0] = p.x;
        e->v[1] = p.y;
        e->v[2] = angle;
    }
    pb.body->SetTransform(p, angle);
}
inline void destroyFixture(PhysicsBody& pb, b2Fixture* f, std::uint32_t serial) {
    if (auto* e = note(pb, PhysicsJournal::Op::destroyFixture)) e->fixture = serial;
    pb.body->DestroyFixture(f);
}

// Entries for what the library made: a body from `def` (after the call), the fixture
// from `def` and `shape` that was `cf`'s last (after the call), a body's new mass data.
void noteBody(const PhysicsBody& pb, const b2BodyDef& def);
void noteFixture(PhysicsJournal& journal, const PhysicsBody& pb, const ColliderFixtures& cf,
                 const BuiltShape& shape, const b2FixtureDef& def);
void noteMassData(const PhysicsBody& pb, const b2MassData& md);
// A layer switch (a, b) set to `collide`, before the refilters it causes.
void noteLayerSwitch(PhysicsJournal& journal, int a, int b, bool collide);

}  // namespace recorded
}  // namespace engine
