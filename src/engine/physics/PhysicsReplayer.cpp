/*
 * Turns recorded entries back into Box2D calls and runs them in journal order on a world whose
 * bodies and fixtures are looked up by serial. PhysicsWorld::replay fills the two serial tables on
 * its first call, picks a contact listener and hands over to PhysicsReplayer::replay, which keeps
 * the tables current as entries create and destroy things. Fixture entries go through fixtureOf,
 * which rebuilds the shape from the journal's float data. Entries whose target is absent are
 * skipped and counted, and that count decides the final result.
 */
#include "engine/physics/PhysicsReplayer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/ShapeBuilder.h"

namespace engine {

using Op = PhysicsJournal::Op;

// Sensors are passed over because they give no collision response, so there is no friction for a
// surface speed to act through.
void PhysicsReplayer::SurfaceListener::BeginContact(b2Contact* contact) {
    if (!contact->GetFixtureA()->IsSensor() && !contact->GetFixtureB()->IsSensor())
        physics::applySurfaceSpeeds(contact);
}

// Reads a record of kind, radius, point count, then x and y pairs. With extra 10 and three points,
// the points lie in data[13] to data[18]. A circle needs one point and an edge two. The result
// refers to member shapes, so it holds only until the next call.
b2FixtureDef& PhysicsReplayer::fixtureOf(const PhysicsJournal& j, const PhysicsJournal::Entry& e) {
    const float* d = j.data.data() + e.extra;
    const auto kind = static_cast<BuiltShape::Kind>(static_cast<int>(d[0]));
    const int count = static_cast<int>(d[2]);
    points_.clear();
    for (int i = 0; i < count; ++i) points_.emplace_back(d[3 + 2 * i], d[4 + 2 * i]);
    def_ = b2FixtureDef();
    if (kind == BuiltShape::Kind::circle) {
        circle_.m_p = points_[0];
        circle_.m_radius = d[1];
        def_.shape = &circle_;
    } else if (kind == BuiltShape::Kind::polygon) {
        polygon_.Set(points_.data(), count);
        def_.shape = &polygon_;
    } else {
        edge_.SetTwoSided(points_[0], points_[1]);
        def_.shape = &edge_;
    }
    // The surface speed in v[3] is not part of the definition; PhysicsWorld::replay reads it when
    // choosing the listener.
    def_.density = e.v[0];
    def_.friction = e.v[1];
    def_.restitution = e.v[2];
    def_.isSensor = e.flag;
    def_.userData.pointer = reinterpret_cast<uintptr_t>(e.collider);
    return def_;
}

std::size_t PhysicsReplayer::replay(b2World& world, const PhysicsJournal& j) {
    std::size_t missing = 0;
    auto slot = [](auto& list, std::uint32_t serial) -> decltype(list[0])& {
        // Growing with nulls makes an unknown serial read as absent: serial 5 in a list of 3 gives
        // 6 slots, the new ones null. The returned reference lasts only until the list grows
        // again.
        if (serial >= list.size()) list.resize(serial + 1, nullptr);
        return list[serial];
    };
    for (const PhysicsJournal::Entry& e : j.entries) {
        if (e.op == Op::step) {
            world.Step(e.v[0], physics::kVelocityIterations, physics::kPositionIterations);
            continue;
        }
        // Here body and fixture hold layer numbers, so this must come before any lookup by serial.
        if (e.op == Op::layerSwitch) {
            physics::setLayerSwitch(static_cast<int>(e.body), static_cast<int>(e.fixture), e.flag);
            continue;
        }
        if (e.op == Op::createBody) {
            b2BodyDef def;
            def.type = static_cast<b2BodyType>(static_cast<int>(e.v[0]));
            def.position.Set(e.v[1], e.v[2]);
            def.angle = e.v[3];
            def.enabled = e.flag;
            slot(bodies, e.body) = world.CreateBody(&def);
            continue;
        }
        if (e.op == Op::destroyFixture || e.op == Op::refilter) {
            // A reference to the slot, so that clearing it after the destruction makes later
            // entries for this serial count as missing instead of reaching a freed fixture.
            b2Fixture*& f = slot(fixtures, e.fixture);
            if (!f) {
                ++missing;
            } else if (e.op == Op::refilter) {
                f->Refilter();
            } else {
                f->GetBody()->DestroyFixture(f);
                f = nullptr;
            }
            continue;
        }
        // Every operation left acts on a body. If a createFixture is skipped here, its fixture
        // slot stays null, so later entries naming that fixture are counted too.
        b2Body*& b = slot(bodies, e.body);
        if (!b) {
            ++missing;
            continue;
        }
        switch (e.op) {
            case Op::destroyBody:
                world.DestroyBody(b);
                b = nullptr;
                break;
            case Op::setType:
                b->SetType(static_cast<b2BodyType>(static_cast<int>(e.v[0])));
                break;
            case Op::setGravityScale:
                b->SetGravityScale(e.v[0]);
                break;
            case Op::setBullet:
                b->SetBullet(e.flag);
                break;
            case Op::setFixedRotation:
                b->SetFixedRotation(e.flag);
                break;
            case Op::setSleepingAllowed:
                b->SetSleepingAllowed(e.flag);
                break;
            case Op::setLinearDamping:
                b->SetLinearDamping(e.v[0]);
                break;
            case Op::setAngularDamping:
                b->SetAngularDamping(e.v[0]);
                break;
            case Op::setLinearVelocity:
                b->SetLinearVelocity({e.v[0], e.v[1]});
                break;
            case Op::setAngularVelocity:
                b->SetAngularVelocity(e.v[0]);
                break;
            case Op::setAwake:
                b->SetAwake(e.flag);
                break;
            case Op::setEnabled:
                b->SetEnabled(e.flag);
                break;
            case Op::setTransform:
                b->SetTransform({e.v[0], e.v[1]}, e.v[2]);
                break;
            // Order matters: Box2D recomputes a body's mass when a fixture with density is added,
            // which would overwrite values set earlier.
            case Op::setMassData: {
                b2MassData md;
                md.mass = e.v[0];
                md.center.Set(e.v[1], e.v[2]);
                md.I = e.v[3];
                b->SetMassData(&md);
                break;
            }
            case Op::applyForce:
                b->ApplyForceToCenter({e.v[0], e.v[1]}, e.flag);
                break;
            case Op::applyImpulse:
                b->ApplyLinearImpulseToCenter({e.v[0], e.v[1]}, e.flag);
                break;
            case Op::createFixture:
                // Box2D clones the shape, so fixtureOf can reuse its members for the next entry.
                slot(fixtures, e.fixture) = b->CreateFixture(&fixtureOf(j, e));
                break;
            default:
                break;
        }
    }
    return missing;
}

bool PhysicsWorld::replay(const PhysicsJournal& journal) {
    Impl& im = *impl_;
    im.journal = nullptr;
    // Done once: a later replay continues from the tables the previous one left. The flag stays
    // set, and step() then returns at once.
    if (!im.replayed) {
        im.replayed = true;
        // Sized by the next serial, so serials of things already removed keep a null slot.
        im.replayer.bodies.assign(im.nextBodySerial, nullptr);
        im.replayer.fixtures.assign(im.nextFixtureSerial, nullptr);
        for (auto& pb : im.bodies) {
            im.replayer.bodies[pb->serial] = pb->body;
            for (auto& cf : pb->colliders)
                for (std::size_t i = 0; i < cf.fixtures.size(); ++i)
                    im.replayer.fixtures[cf.serials[i]] = cf.fixtures[i];
        }
    }
    // Both the fixtures already built and those the journal will create can carry a surface speed;
    // one nonzero value, even negative, is enough.
    bool movingSurfaces = false;
    for (auto& pb : im.bodies)
        for (auto& cf : pb->colliders) movingSurfaces = movingSurfaces || cf.collider->surfaceSpeed() != 0.0f;
    for (const PhysicsJournal::Entry& e : journal.entries)
        movingSurfaces = movingSurfaces || (e.op == Op::createFixture && e.v[3] != 0.0f);
    // Replacing the world's own listener keeps replayed contacts out of its event handling; it is
    // put back right after. The contact filter stays in place.
    im.world.SetContactListener(movingSurfaces ? &im.replayer.surfaces : nullptr);
    const std::size_t missing = im.replayer.replay(im.world, journal);
    im.world.SetContactListener(&im);
    if (missing > 0)
        log::error("physics replay: " + std::to_string(missing) +
                   " journal entries name a body or fixture this world does not have");
    // False still means that all the other entries were played.
    return missing == 0;
}

}  // namespace engine
