/*
 * Writes the journal entries that need more than a line or two to fill. Entries name bodies and
 * fixtures by serial and keep their numbers in v, while a fixture's outline, which varies in
 * length, goes to the journal's shared data array. Body and mass entries are skipped while nothing
 * records; fixture and layer entries need a journal from the caller.
 */
#include "engine/physics/JournalRecorder.h"

#include "engine/physics/ShapeBuilder.h"

namespace engine::recorded {

using Op = PhysicsJournal::Op;

// The reference holds only until the next entry is added, as growth may move the entries.
PhysicsJournal::Entry& newEntry(PhysicsJournal& journal, const PhysicsBody& pb, Op op) {
    PhysicsJournal::Entry& e = journal.entries.emplace_back();
    e.op = op;
    e.body = pb.serial;
    return e;
}

void noteBody(const PhysicsBody& pb, const b2BodyDef& def) {
    if (auto* e = note(pb, Op::createBody)) {
        e->v[0] = static_cast<float>(def.type);
        e->v[1] = def.position.x;
        e->v[2] = def.position.y;
        e->v[3] = def.angle;
        e->flag = def.enabled;
    }
}

void noteFixture(PhysicsJournal& journal, const PhysicsBody& pb, const ColliderFixtures& cf,
                 const BuiltShape& shape, const b2FixtureDef& def) {
    // Not checked for null, so pb's world must be recording, and into this same journal, or extra
    // would index the wrong data.
    PhysicsJournal::Entry* e = note(pb, Op::createFixture);
    // The new fixture's serial must already have been appended to cf.
    e->fixture = cf.serials.back();
    e->v[0] = def.density;
    e->v[1] = def.friction;
    e->v[2] = def.restitution;
    e->v[3] = cf.collider->surfaceSpeed();
    e->flag = def.isSensor;
    e->collider = cf.collider;
    // Taken before the pushes, so it is the index of the kind. A triangle then takes 3 + 3 * 2 = 9
    // floats.
    e->extra = static_cast<std::uint32_t>(journal.data.size());
    journal.data.push_back(static_cast<float>(shape.kind));
    journal.data.push_back(shape.radius);
    journal.data.push_back(static_cast<float>(shape.points.size()));
    for (Vec2 v : shape.points) {
        journal.data.push_back(v.x);
        journal.data.push_back(v.y);
    }
}

void noteMassData(const PhysicsBody& pb, const b2MassData& md) {
    if (auto* e = note(pb, Op::setMassData)) {
        e->v[0] = md.mass;
        e->v[1] = md.center.x;
        e->v[2] = md.center.y;
        e->v[3] = md.I;
    }
}

void noteLayerSwitch(PhysicsJournal& journal, int a, int b, bool collide) {
    PhysicsJournal::Entry& e = journal.entries.emplace_back();
    e.op = Op::layerSwitch;
    // No body is involved here: these two fields carry the layer numbers instead of serials.
    e.body = static_cast<std::uint32_t>(a);
    e.fixture = static_cast<std::uint32_t>(b);
    e.flag = collide;
}

}  // namespace engine::recorded
