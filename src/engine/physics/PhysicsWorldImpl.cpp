/*
 * Turns the scene's objects and colliders into Box2D bodies and fixtures and logs which of them
 * start and stop touching. bodyFor makes one record per object and createB2Body the library's body
 * behind it; applySettings and rebuildFixtures then bring over the components' values. User data
 * on bodies and fixtures leads back to records and colliders. The contact callbacks run no
 * component code: they queue events and keep `touching` current for later delivery. Changes are
 * also noted for the journal, so a replay can repeat them.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/JournalRecorder.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeBuilder.h"

namespace engine {

using physics::bodyOf;
using physics::colliderOf;

// Stands in for Box2D's own category and mask test: only the two colliders' layers decide, and a
// fixture without a collider touches nothing.
bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = colliderOf(fa);
    Collider2D* b = colliderOf(fb);
    if (!a || !b) return false;
    return physics::layersCollideIn(*layerRows, a->gameObject().layer(), b->gameObject().layer());
}

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
    if (removing) return;
    Collider2D* a = colliderOf(contact->GetFixtureA());
    Collider2D* b = colliderOf(contact->GetFixtureB());
    PhysicsBody* ba = bodyOf(contact->GetFixtureA());
    PhysicsBody* bb = bodyOf(contact->GetFixtureB());
    bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    if (!trigger) physics::applySurfaceSpeeds(contact);
    Event e{Kind::begin, a, b, ba, bb, trigger, {}, {}};
    // Sensor contacts have no manifold, so trigger events keep a zero point and normal. With two
    // contact points only the first is reported; Box2D's normal already runs from A to B.
    if (!trigger && contact->GetManifold()->pointCount > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.point = {wm.points[0].x, wm.points[0].y};
        e.normal = {wm.normal.x, wm.normal.y};
    }
    events.push_back(e);
    touching.push_back({a, b, ba, bb, trigger, stepSerial});
}

// Box2D also calls this outside a step, when a touching fixture is destroyed or its body disabled;
// `removing` silences those calls.
void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
    if (removing) return;
    Collider2D* a = colliderOf(contact->GetFixtureA());
    Collider2D* b = colliderOf(contact->GetFixtureB());
    bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    events.push_back(
        {Kind::end, a, b, bodyOf(contact->GetFixtureA()), bodyOf(contact->GetFixtureB()), trigger, {}, {}});
    // There is one entry per pair of touching fixtures, not per pair of colliders: a ball resting
    // on two edges of one collider has two, and leaving one edge removes just one. The order of a
    // and b does not matter.
    auto it = std::find_if(touching.begin(), touching.end(),
                           [&](const Pair& p) { return (p.a == a && p.b == b) || (p.a == b && p.b == a); });
    // Erasing in place keeps the begin order; swapping with the last entry would break the rising
    // `since`.
    if (it != touching.end()) touching.erase(it);
}

PhysicsBody& PhysicsWorld::Impl::bodyFor(GameObject& object) {
    auto it = byObject.find(&object);
    if (it != byObject.end()) return *it->second;
    auto body = std::make_unique<PhysicsBody>();
    body->object = &object;
    body->serial = nextBodySerial++;
    body->journal = &journal;
    PhysicsBody& ref = *body;
    // Bodies whose objects were shown since the last step enter the library's world
    // before this one, as they were shown before it was made: the step would otherwise
    // give them their place in the broad-phase after it (a cage shown before its marbles
    // are made would come after them, and every new contact of a marble with the cage
    // would walk the whole cage's contacts).
    for (auto& other : bodies)
        if (!other->body->IsEnabled() && other->object->activeInHierarchy())
            recorded::setEnabled(*other, true);
    bodiesChanged();
    // The record lives on the heap, so `ref` and the pointers to it stay valid when the vector
    // grows.
    bodies.push_back(std::move(body));
    byObject[&object] = &ref;
    createB2Body(ref);
    return ref;
}

void PhysicsWorld::Impl::createB2Body(PhysicsBody& pb) {
    b2BodyDef def;
    const Rigidbody2D* rb = pb.rb;
    // An object with colliders but no Rigidbody2D gets a static body.
    def.type = rb ? physics::toBox2d(rb->bodyType()) : b2_staticBody;
    Vec3 p = pb.object->worldPosition();
    float rot = physics::worldRotation(*pb.object);
    def.position.Set(p.x, p.y);
    def.angle = rot * physics::kDegToRad;
    def.enabled = pb.object->activeInHierarchy();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&pb);
    // Box2D makes no bodies while it is stepping, so this must not be reached from a contact
    // callback.
    pb.body = world.CreateBody(&def);
    recorded::noteBody(pb, def);
    pb.lastPosition = {p.x, p.y};
    // The record keeps degrees while the library gets radians: 90 here is about 1.571 in
    // def.angle.
    pb.lastRotation = rot;
    if (rb) applySettings(pb, true);
}

// Sends every setting, whichever one changed. The velocity goes along only for a new body, since
// later it would overwrite the motion the simulation has given it.
void PhysicsWorld::Impl::applySettings(PhysicsBody& pb, bool initialVelocity) {
    using Op = PhysicsJournal::Op;
    Rigidbody2D* rb = pb.rb;
    b2Body* b = pb.body;
    if (!rb || !b) return;
    b2BodyType type = physics::toBox2d(rb->bodyType());
    if (b->GetType() != type) {
        recorded::setType(pb, type);
        bodiesChanged();
    }
    // Each value is noted and set in separate calls, so a setting added here needs both or a
    // replay will differ.
    recorded::noteValue(pb, Op::setGravityScale, rb->gravityScale());
    b->SetGravityScale(rb->gravityScale());
    recorded::noteFlag(pb, Op::setBullet, rb->isBullet());
    b->SetBullet(rb->isBullet());
    recorded::noteFlag(pb, Op::setFixedRotation, rb->fixedRotation());
    b->SetFixedRotation(rb->fixedRotation());
    recorded::noteFlag(pb, Op::setSleepingAllowed, rb->sleepingAllowed());
    b->SetSleepingAllowed(rb->sleepingAllowed());
    recorded::noteValue(pb, Op::setLinearDamping, rb->linearDamping());
    b->SetLinearDamping(rb->linearDamping());
    recorded::noteValue(pb, Op::setAngularDamping, rb->angularDamping());
    b->SetAngularDamping(rb->angularDamping());
    if (initialVelocity) {
        recorded::setLinearVelocity(pb, {pb.ownVelocity.x, pb.ownVelocity.y});
        recorded::setAngularVelocity(pb, pb.ownAngularVelocity * physics::kDegToRad);
    }
    // Must follow the type and fixed rotation: changing either makes Box2D work out the mass from
    // the fixtures again, which would undo a set mass.
    applyMass(pb);
    // A sleeping body would not react to, say, a new gravity scale until something else woke it.
    if (type != b2_staticBody) recorded::setAwake(pb, true);
}

void PhysicsWorld::Impl::applyMass(PhysicsBody& pb) {
    if (pb.rb) PhysicsWorld::applyMassOverride(pb, pb.rb->massSetting());
}

// One collider may give several fixtures or none. Box2D recomputes the body's mass as fixtures go
// and come, so a set mass holds again only after applyMass.
void PhysicsWorld::Impl::rebuildFixtures(PhysicsBody& pb, ColliderFixtures& cf, Vec2 scale) {
    for (std::size_t i = 0; i < cf.fixtures.size(); ++i)
        recorded::destroyFixture(pb, cf.fixtures[i], cf.serials[i]);
    cf.fixtures.clear();
    cf.serials.clear();
    Collider2D& c = *cf.collider;
    for (const BuiltShape& s : buildShapes(c.shape(), c.offset(), scale, c.gameObject().name())) {
        // The definition and shapes can be locals because CreateFixture copies the shape.
        b2FixtureDef def;
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        if (s.kind == BuiltShape::Kind::circle) {
            circle.m_p.Set(s.points[0].x, s.points[0].y);
            circle.m_radius = s.radius;
            def.shape = &circle;
        } else if (s.kind == BuiltShape::Kind::polygon) {
            std::vector<b2Vec2> pts;
            for (Vec2 v : s.points) pts.emplace_back(v.x, v.y);
            polygon.Set(pts.data(), static_cast<int32>(pts.size()));
            def.shape = &polygon;
        } else {
            edge.SetTwoSided({s.points[0].x, s.points[0].y}, {s.points[1].x, s.points[1].y});
            def.shape = &edge;
        }
        def.density = c.density();
        def.friction = c.friction();
        def.restitution = c.restitution();
        def.isSensor = c.isTrigger();
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        cf.fixtures.push_back(pb.body->CreateFixture(&def));
        cf.serials.push_back(nextFixtureSerial++);
        if (journal) recorded::noteFixture(*journal, pb, cf, s, def);
    }
    // Cleared even when no shape came out, so such a collider stays without fixtures and unmarked.
    c.clearDirty();
}

}  // namespace engine
