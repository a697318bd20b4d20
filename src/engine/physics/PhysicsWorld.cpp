#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/PhysicsJournal.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeBuilder.h"

namespace engine {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Worlds alive in this process, so a change of the layer switches reaches all of them.
std::vector<PhysicsWorld*>& liveWorlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

b2BodyType toBox2d(BodyType t) {
    switch (t) {
        case BodyType::kinematicBody:
            return b2_kinematicBody;
        case BodyType::staticBody:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

float worldRotation(const GameObject& o) {
    float r = 0.0f;
    for (const GameObject* p = &o; p; p = p->parent()) r += p->transform().rotation;
    return r;
}

Vec2 worldScale(const GameObject& o) {
    Vec2 s{1.0f, 1.0f};
    for (const GameObject* p = &o; p; p = p->parent()) {
        s.x *= p->transform().localScale.x;
        s.y *= p->transform().localScale.y;
    }
    return s;
}

Collider2D* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

PhysicsBody* bodyOf(b2Fixture* f) {
    return reinterpret_cast<PhysicsBody*>(f->GetBody()->GetUserData().pointer);
}
}  // namespace

struct ColliderFixtures {
    Collider2D* collider;
    std::vector<b2Fixture*> fixtures;
    std::vector<std::uint32_t> serials;  // the world's names of `fixtures`, for a journal
};

class PhysicsBody {
public:
    GameObject* object = nullptr;
    Rigidbody2D* rb = nullptr;  // null: a static body for colliders alone
    b2Body* body = nullptr;
    std::uint32_t serial = 0;  // the world's name of this body, for a journal
    // The world's journal while one records (null: off, the one check a change costs).
    PhysicsJournal* const* journal = nullptr;
    std::vector<ColliderFixtures> colliders;
    Vec2 lastPosition;
    float lastRotation = 0.0f;
    Vec2 builtScale{1.0f, 1.0f};
    // Collider2D::dirtyMarks() when this body's colliders were last looked at: with no
    // mark since, none of them can be dirty.
    std::uint64_t checkedAtMark = ~std::uint64_t{0};
    bool needsRebuild = true;
    // A kinematic body moved by code this step: where the move ends and the velocity
    // that code itself gave the body.
    bool movedByCode = false;
    Vec2 moveTarget;
    float moveTargetRotation = 0.0f;
    Vec2 ownVelocity;
    float ownAngularVelocity = 0.0f;
    // The event hooks that no component of the object uses (a bit per
    // Component::PhysicsEvent), learnt as events are delivered; valid while the object
    // has `hooksComponentCount` components. A course body holds hundreds of colliders,
    // and without this every contact with it would ask each of them.
    unsigned unusedHooks = 0;
    std::size_t hooksComponentCount = 0;
};

namespace {
using Op = PhysicsJournal::Op;

// The journal's new entry for a change of `pb`, or null while nothing records.
PhysicsJournal::Entry* note(const PhysicsBody& pb, Op op) {
    PhysicsJournal* j = *pb.journal;
    if (!j) return nullptr;
    PhysicsJournal::Entry& e = j->entries.emplace_back();
    e.op = op;
    e.body = pb.serial;
    return &e;
}
void noteValue(const PhysicsBody& pb, Op op, float v) {
    if (auto* e = note(pb, op)) e->v[0] = v;
}
void noteFlag(const PhysicsBody& pb, Op op, bool flag) {
    if (auto* e = note(pb, op)) e->flag = flag;
}
void noteVector(const PhysicsBody& pb, Op op, b2Vec2 v, bool flag = false) {
    if (auto* e = note(pb, op)) {
        e->v[0] = v.x;
        e->v[1] = v.y;
        e->flag = flag;
    }
}

// The changes a journal records, each one the library's call and its entry.
void setLinearVelocity(PhysicsBody& pb, b2Vec2 v) {
    noteVector(pb, Op::setLinearVelocity, v);
    pb.body->SetLinearVelocity(v);
}
void setAngularVelocity(PhysicsBody& pb, float w) {
    noteValue(pb, Op::setAngularVelocity, w);
    pb.body->SetAngularVelocity(w);
}
void setAwake(PhysicsBody& pb, bool awake) {
    noteFlag(pb, Op::setAwake, awake);
    pb.body->SetAwake(awake);
}
void setEnabled(PhysicsBody& pb, bool enabled) {
    noteFlag(pb, Op::setEnabled, enabled);
    pb.body->SetEnabled(enabled);
}
void setType(PhysicsBody& pb, b2BodyType type) {
    noteValue(pb, Op::setType, static_cast<float>(type));
    pb.body->SetType(type);
}
void setTransform(PhysicsBody& pb, b2Vec2 p, float angle) {
    if (auto* e = note(pb, Op::setTransform)) {
        e->v[0] = p.x;
        e->v[1] = p.y;
        e->v[2] = angle;
    }
    pb.body->SetTransform(p, angle);
}
void destroyFixture(PhysicsBody& pb, b2Fixture* f, std::uint32_t serial) {
    if (auto* e = note(pb, Op::destroyFixture)) e->fixture = serial;
    pb.body->DestroyFixture(f);
}
}  // namespace

struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter {
    enum class Kind { begin, end };
    struct Event {
        Kind kind;
        Collider2D* a;
        Collider2D* b;
        PhysicsBody* bodyA;
        PhysicsBody* bodyB;
        bool trigger;
        Vec2 point;
        Vec2 normal;  // from a towards b
    };
    struct Pair {
        Collider2D* a;
        Collider2D* b;
        PhysicsBody* bodyA;
        PhysicsBody* bodyB;
        bool trigger;
        std::uint64_t since;  // the step in which it began
    };

    b2World world{b2Vec2(0.0f, -9.81f)};
    std::vector<std::unique_ptr<PhysicsBody>> bodies;              // creation order
    std::unordered_map<const GameObject*, PhysicsBody*> byObject;  // look-up only, never iterated
    std::vector<Event> events;
    std::vector<Pair> touching;  // begin order
    // The events and stays being delivered (kept from step to step to reuse their room).
    std::vector<Event> delivering;
    std::vector<Pair> stays;
    std::uint64_t stepSerial = 0;       // steps taken by step()
    PhysicsJournal* journal = nullptr;  // recording while set
    std::uint32_t nextBodySerial = 0;
    std::uint32_t nextFixtureSerial = 0;
    // A replayed world: its bodies and fixtures by serial (null once removed). The
    // library's world no longer matches the components, so it is only read and dropped.
    bool replayed = false;
    std::vector<b2Body*> replayBodies;
    std::vector<b2Fixture*> replayFixtures;
    bool measuring = false;
    double librarySeconds = 0.0;
    std::uint64_t deliveredSerial = 0;
    bool removing = false;

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = colliderOf(fa);
        Collider2D* b = colliderOf(fb);
        if (!a || !b) return false;
        return physics::layersCollide(a->gameObject().layer(), b->gameObject().layer());
    }

    void BeginContact(b2Contact* contact) override {
        if (removing) return;
        Collider2D* a = colliderOf(contact->GetFixtureA());
        Collider2D* b = colliderOf(contact->GetFixtureB());
        PhysicsBody* ba = bodyOf(contact->GetFixtureA());
        PhysicsBody* bb = bodyOf(contact->GetFixtureB());
        bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        Event e{Kind::begin, a, b, ba, bb, trigger, {}, {}};
        if (!trigger && contact->GetManifold()->pointCount > 0) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            e.point = {wm.points[0].x, wm.points[0].y};
            e.normal = {wm.normal.x, wm.normal.y};
        }
        events.push_back(e);
        touching.push_back({a, b, ba, bb, trigger, stepSerial});
    }

    void EndContact(b2Contact* contact) override {
        if (removing) return;
        Collider2D* a = colliderOf(contact->GetFixtureA());
        Collider2D* b = colliderOf(contact->GetFixtureB());
        bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        events.push_back({Kind::end,
                          a,
                          b,
                          bodyOf(contact->GetFixtureA()),
                          bodyOf(contact->GetFixtureB()),
                          trigger,
                          {},
                          {}});
        auto it = std::find_if(touching.begin(), touching.end(), [&](const Pair& p) {
            return (p.a == a && p.b == b) || (p.a == b && p.b == a);
        });
        if (it != touching.end()) touching.erase(it);
    }

    PhysicsBody& bodyFor(GameObject& object) {
        auto it = byObject.find(&object);
        if (it != byObject.end()) return *it->second;
        auto body = std::make_unique<PhysicsBody>();
        body->object = &object;
        body->serial = nextBodySerial++;
        body->journal = &journal;
        PhysicsBody& ref = *body;
        bodies.push_back(std::move(body));
        byObject[&object] = &ref;
        createB2Body(ref);
        return ref;
    }

    void createB2Body(PhysicsBody& pb) {
        b2BodyDef def;
        const Rigidbody2D* rb = pb.rb;
        def.type = rb ? toBox2d(rb->bodyType()) : b2_staticBody;
        Vec3 p = pb.object->worldPosition();
        float rot = worldRotation(*pb.object);
        def.position.Set(p.x, p.y);
        def.angle = rot * kDegToRad;
        def.enabled = pb.object->activeInHierarchy();
        def.userData.pointer = reinterpret_cast<uintptr_t>(&pb);
        pb.body = world.CreateBody(&def);
        if (auto* e = note(pb, Op::createBody)) {
            e->v[0] = static_cast<float>(def.type);
            e->v[1] = def.position.x;
            e->v[2] = def.position.y;
            e->v[3] = def.angle;
            e->flag = def.enabled;
        }
        pb.lastPosition = {p.x, p.y};
        pb.lastRotation = rot;
        if (rb) applySettings(pb, true);
    }

    void applySettings(PhysicsBody& pb, bool initialVelocity) {
        Rigidbody2D* rb = pb.rb;
        b2Body* b = pb.body;
        if (!rb || !b) return;
        b2BodyType type = toBox2d(rb->bodyType());
        if (b->GetType() != type) setType(pb, type);
        noteValue(pb, Op::setGravityScale, rb->gravityScale());
        b->SetGravityScale(rb->gravityScale());
        noteFlag(pb, Op::setBullet, rb->isBullet());
        b->SetBullet(rb->isBullet());
        noteFlag(pb, Op::setFixedRotation, rb->fixedRotation());
        b->SetFixedRotation(rb->fixedRotation());
        noteFlag(pb, Op::setSleepingAllowed, rb->sleepingAllowed());
        b->SetSleepingAllowed(rb->sleepingAllowed());
        noteValue(pb, Op::setLinearDamping, rb->linearDamping());
        b->SetLinearDamping(rb->linearDamping());
        noteValue(pb, Op::setAngularDamping, rb->angularDamping());
        b->SetAngularDamping(rb->angularDamping());
        if (initialVelocity) {
            setLinearVelocity(pb, {pb.ownVelocity.x, pb.ownVelocity.y});
            setAngularVelocity(pb, pb.ownAngularVelocity * kDegToRad);
        }
        applyMass(pb);
        if (type != b2_staticBody) setAwake(pb, true);
    }

    void applyMass(PhysicsBody& pb) {
        if (pb.rb) PhysicsWorld::applyMassOverride(pb, pb.rb->massSetting());
    }

    void rebuildFixtures(PhysicsBody& pb, ColliderFixtures& cf, Vec2 scale) {
        for (std::size_t i = 0; i < cf.fixtures.size(); ++i)
            destroyFixture(pb, cf.fixtures[i], cf.serials[i]);
        cf.fixtures.clear();
        cf.serials.clear();
        Collider2D& c = *cf.collider;
        for (const BuiltShape& s : buildShapes(c.shape(), c.offset(), scale, c.gameObject().name())) {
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
            if (journal) noteFixture(pb, cf, s, def);
        }
        c.clearDirty();
    }

    void noteFixture(const PhysicsBody& pb, const ColliderFixtures& cf, const BuiltShape& s,
                     const b2FixtureDef& def) {
        PhysicsJournal::Entry* e = note(pb, Op::createFixture);
        e->fixture = cf.serials.back();
        e->v[0] = def.density;
        e->v[1] = def.friction;
        e->v[2] = def.restitution;
        e->flag = def.isSensor;
        e->collider = cf.collider;
        e->extra = static_cast<std::uint32_t>(journal->data.size());
        journal->data.push_back(static_cast<float>(s.kind));
        journal->data.push_back(s.radius);
        journal->data.push_back(static_cast<float>(s.points.size()));
        for (Vec2 v : s.points) {
            journal->data.push_back(v.x);
            journal->data.push_back(v.y);
        }
    }

    // Entries not found in this world (a journal of another world) are counted, not applied.
    std::size_t replay(const PhysicsJournal& j);

    // The fixture a createFixture entry describes (its shapes kept until the next call).
    b2FixtureDef& replayedFixture(const PhysicsJournal& j, const PhysicsJournal::Entry& e) {
        const float* d = j.data.data() + e.extra;
        const auto kind = static_cast<BuiltShape::Kind>(static_cast<int>(d[0]));
        const int count = static_cast<int>(d[2]);
        replayPoints.clear();
        for (int i = 0; i < count; ++i) replayPoints.emplace_back(d[3 + 2 * i], d[4 + 2 * i]);
        replayDef = b2FixtureDef();
        if (kind == BuiltShape::Kind::circle) {
            replayCircle.m_p = replayPoints[0];
            replayCircle.m_radius = d[1];
            replayDef.shape = &replayCircle;
        } else if (kind == BuiltShape::Kind::polygon) {
            replayPolygon.Set(replayPoints.data(), count);
            replayDef.shape = &replayPolygon;
        } else {
            replayEdge.SetTwoSided(replayPoints[0], replayPoints[1]);
            replayDef.shape = &replayEdge;
        }
        replayDef.density = e.v[0];
        replayDef.friction = e.v[1];
        replayDef.restitution = e.v[2];
        replayDef.isSensor = e.flag;
        replayDef.userData.pointer = reinterpret_cast<uintptr_t>(e.collider);
        return replayDef;
    }
    std::vector<b2Vec2> replayPoints;
    b2FixtureDef replayDef;
    b2CircleShape replayCircle;
    b2PolygonShape replayPolygon;
    b2EdgeShape replayEdge;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->world.SetContactListener(impl_.get());
    impl_->world.SetContactFilter(impl_.get());
    liveWorlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    auto& worlds = liveWorlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
    impl_->removing = true;
    for (auto& pb : impl_->bodies) {
        if (pb->rb) pb->rb->attachBody(nullptr);
    }
}

PhysicsWorld& PhysicsWorld::of(Scene& scene) {
    if (auto* w = dynamic_cast<PhysicsWorld*>(scene.physics())) return *w;
    auto world = std::make_unique<PhysicsWorld>();
    PhysicsWorld& ref = *world;
    scene.setPhysics(std::move(world));
    return ref;
}

void PhysicsWorld::refilterAll(int a, int b) {
    for (PhysicsWorld* w : liveWorlds()) w->refilterLayers(a, b);
}

void PhysicsWorld::addBody(Rigidbody2D& rb) {
    PhysicsBody& pb = impl_->bodyFor(rb.gameObject());
    pb.rb = &rb;
    pb.ownVelocity = rb.velocity();
    pb.ownAngularVelocity = rb.angularVelocity();
    rb.attachBody(&pb);
    impl_->applySettings(pb, true);
    pb.needsRebuild = true;
}

void PhysicsWorld::removeBody(Rigidbody2D& rb) {
    PhysicsBody* pb = rb.body();
    rb.attachBody(nullptr);
    if (!pb) return;
    pb->rb = nullptr;
    if (pb->body && !impl_->replayed) setType(*pb, b2_staticBody);
}

void PhysicsWorld::addCollider(Collider2D& collider) {
    PhysicsBody& pb = impl_->bodyFor(collider.gameObject());
    pb.colliders.push_back({&collider, {}, {}});
    pb.needsRebuild = true;
    // Built now, so that the body has its mass before the first step; later changes are
    // rebuilt before the next step.
    impl_->rebuildFixtures(pb, pb.colliders.back(), worldScale(*pb.object));
    pb.builtScale = worldScale(*pb.object);
    impl_->applyMass(pb);
}

namespace {
void forgetCollider(PhysicsWorld::Impl& impl, const Collider2D* c) {
    impl.touching.erase(std::remove_if(impl.touching.begin(), impl.touching.end(),
                                       [&](const auto& p) { return p.a == c || p.b == c; }),
                        impl.touching.end());
    impl.events.erase(std::remove_if(impl.events.begin(), impl.events.end(),
                                     [&](const auto& e) { return e.a == c || e.b == c; }),
                      impl.events.end());
}
}  // namespace

void PhysicsWorld::removeCollider(Collider2D& collider) {
    auto it = impl_->byObject.find(&collider.gameObject());
    if (it == impl_->byObject.end()) return;
    PhysicsBody& pb = *it->second;
    for (auto c = pb.colliders.begin(); c != pb.colliders.end(); ++c) {
        if (c->collider != &collider) continue;
        impl_->removing = true;
        if (!impl_->replayed)
            for (std::size_t i = 0; i < c->fixtures.size(); ++i)
                destroyFixture(pb, c->fixtures[i], c->serials[i]);
        impl_->removing = false;
        pb.colliders.erase(c);
        break;
    }
    forgetCollider(*impl_, &collider);
}

void PhysicsWorld::objectRemoved(GameObject& object) {
    auto it = impl_->byObject.find(&object);
    if (it == impl_->byObject.end()) return;
    PhysicsBody* pb = it->second;
    impl_->removing = true;
    if (!impl_->replayed) {
        note(*pb, Op::destroyBody);
        impl_->world.DestroyBody(pb->body);
    }
    impl_->removing = false;
    for (auto& cf : pb->colliders) forgetCollider(*impl_, cf.collider);
    if (pb->rb) pb->rb->attachBody(nullptr);
    impl_->byObject.erase(it);
    auto& bodies = impl_->bodies;
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == pb; }),
                 bodies.end());
}

void PhysicsWorld::step(float dt) {
    Impl& im = *impl_;
    if (im.replayed) return;
    ++im.stepSerial;
    const std::uint64_t marks = Collider2D::dirtyMarks();
    for (auto& owned : im.bodies) {
        PhysicsBody& pb = *owned;
        b2Body* b = pb.body;
        bool active = pb.object->activeInHierarchy();
        if (b->IsEnabled() != active) setEnabled(pb, active);
        if (!active) continue;
        Vec2 scale = worldScale(*pb.object);
        bool scaleChanged = scale.x != pb.builtScale.x || scale.y != pb.builtScale.y;
        bool rebuilt = false;
        if (scaleChanged || pb.checkedAtMark != marks) {
            for (auto& cf : pb.colliders)
                if (cf.collider->dirty() || scaleChanged) {
                    im.rebuildFixtures(pb, cf, scale);
                    rebuilt = true;
                }
            pb.checkedAtMark = marks;
        }
        pb.builtScale = scale;
        if (rebuilt) im.applyMass(pb);

        Vec3 p = pb.object->worldPosition();
        float rot = worldRotation(*pb.object);
        if (p.x == pb.lastPosition.x && p.y == pb.lastPosition.y && rot == pb.lastRotation) continue;
        if (b->GetType() == b2_kinematicBody && dt > 0.0f) {
            // Moved by code: travel there during the step, so it pushes what lies in its way.
            b2Vec2 cur = b->GetPosition();
            pb.movedByCode = true;
            pb.moveTarget = {p.x, p.y};
            pb.moveTargetRotation = rot;
            pb.ownVelocity = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
            pb.ownAngularVelocity = b->GetAngularVelocity() * kRadToDeg;
            setLinearVelocity(pb, {(p.x - cur.x) / dt, (p.y - cur.y) / dt});
            setAngularVelocity(pb, (rot - pb.lastRotation) * kDegToRad / dt);
        } else {
            setTransform(pb, {p.x, p.y}, rot * kDegToRad);
            setAwake(pb, true);
            pb.lastPosition = {p.x, p.y};
            pb.lastRotation = rot;
        }
    }

    if (im.journal) im.journal->entries.push_back({.op = Op::step, .v = {dt, 0.0f, 0.0f, 0.0f}});
    if (im.measuring) {
        const auto start = std::chrono::steady_clock::now();
        im.world.Step(dt, kVelocityIterations, kPositionIterations);
        im.librarySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else {
        im.world.Step(dt, kVelocityIterations, kPositionIterations);
    }

    for (auto& owned : im.bodies) {
        PhysicsBody& pb = *owned;
        b2Body* b = pb.body;
        if (!b->IsEnabled() || b->GetType() == b2_staticBody) continue;
        if (pb.movedByCode) {
            pb.movedByCode = false;
            setTransform(pb, {pb.moveTarget.x, pb.moveTarget.y}, pb.moveTargetRotation * kDegToRad);
            setLinearVelocity(pb, {pb.ownVelocity.x, pb.ownVelocity.y});
            setAngularVelocity(pb, pb.ownAngularVelocity * kDegToRad);
        }
        b2Vec2 pos = b->GetPosition();
        GameObject& o = *pb.object;
        // A body turning in place (a spinning peg) keeps its transform's position.
        if (pos.x != pb.lastPosition.x || pos.y != pb.lastPosition.y) {
            Vec3 current = o.worldPosition();
            o.setWorldPosition({pos.x, pos.y, current.z});
            Vec3 written = o.worldPosition();
            pb.lastPosition = {written.x, written.y};
        }
        float parentRotation = o.parent() ? worldRotation(*o.parent()) : 0.0f;
        o.transform().rotation = b->GetAngle() * kRadToDeg - parentRotation;
        pb.lastRotation = worldRotation(o);
    }
}

void PhysicsWorld::dispatchEvents() {
    Impl& im = *impl_;
    std::vector<Impl::Event>& events = im.delivering;
    events.clear();
    events.swap(im.events);

    Component::PhysicsEvent hook = Component::PhysicsEvent::contactBegin;
    auto deliver = [&hook](Collider2D* self, PhysicsBody* body, Collider2D* other, auto&& call) {
        GameObject& o = self->gameObject();
        const auto& components = o.components();
        const std::size_t n = components.size();
        const unsigned bit = 1u << static_cast<unsigned>(hook);
        if (body->hooksComponentCount != n) {
            body->hooksComponentCount = n;
            body->unusedHooks = 0;
        }
        if (body->unusedHooks & bit) return;
        bool objectActive = false, checked = false, noneUses = true;
        for (std::size_t i = 0; i < n; ++i) {
            Component& c = *components[i];
            if (c.skips(hook)) continue;
            if (c.started() && c.enabled()) {
                if (!checked) {
                    objectActive = o.activeInHierarchy();
                    checked = true;
                }
                if (objectActive && c.isActiveAndEnabled()) call(c, self, other);
            }
            // A hook left to the base version marks itself skipped when called.
            noneUses = noneUses && c.skips(hook);
        }
        // Skipping only grows and the object gains no components here, so the mark holds.
        if (noneUses && components.size() == n) body->unusedHooks |= bit;
    };
    auto both = [&](const auto& e, auto&& call) {
        deliver(e.a, e.bodyA, e.b, [&](Component& c, Collider2D* self, Collider2D* other) {
            call(c, Contact2D{self, other, e.point, e.normal});
        });
        deliver(e.b, e.bodyB, e.a, [&](Component& c, Collider2D* self, Collider2D* other) {
            call(c, Contact2D{self, other, e.point, e.normal * -1.0f});
        });
    };
    // Begins (and enters) first, then stays, then ends (and leaves); each in the order
    // the physics reported them. A removal during delivery drops the removed colliders'
    // later events (objectRemoved runs only at the end of the frame, so none here).
    for (const auto& e : events) {
        if (e.kind != Impl::Kind::begin) continue;
        hook = e.trigger ? Component::PhysicsEvent::triggerEnter : Component::PhysicsEvent::contactBegin;
        both(e, [&](Component& c, const Contact2D& k) {
            if (e.trigger)
                c.onTriggerEnter(*k.otherCollider);
            else
                c.onContactBegin(k);
        });
    }
    std::vector<Impl::Pair>& stays = im.stays;
    stays.clear();
    for (const Impl::Pair& p : im.touching)
        if (!p.trigger && p.since < im.stepSerial) stays.push_back(p);
    hook = Component::PhysicsEvent::contactStay;
    for (const auto& p : stays) {
        Impl::Event e{Impl::Kind::begin, p.a, p.b, p.bodyA, p.bodyB, false, {}, {}};
        both(e, [&](Component& c, const Contact2D& k) { c.onContactStay(k); });
    }
    for (const auto& e : events) {
        if (e.kind != Impl::Kind::end) continue;
        hook = e.trigger ? Component::PhysicsEvent::triggerLeave : Component::PhysicsEvent::contactEnd;
        both(e, [&](Component& c, const Contact2D& k) {
            if (e.trigger)
                c.onTriggerLeave(*k.otherCollider);
            else
                c.onContactEnd(k);
        });
    }
}

void PhysicsWorld::refilterLayers(int a, int b) {
    if (PhysicsJournal* j = impl_->journal) {
        PhysicsJournal::Entry& e = j->entries.emplace_back();
        e.op = Op::layerSwitch;
        e.body = static_cast<std::uint32_t>(a);
        e.fixture = static_cast<std::uint32_t>(b);
        e.flag = physics::layersCollide(a, b);
    }
    for (auto& pb : impl_->bodies)
        for (auto& cf : pb->colliders) {
            int layer = cf.collider->gameObject().layer();
            if (layer != a && layer != b) continue;
            for (std::size_t i = 0; i < cf.fixtures.size(); ++i) {
                if (auto* e = note(*pb, Op::refilter)) e->fixture = cf.serials[i];
                cf.fixtures[i]->Refilter();
            }
        }
}

void PhysicsWorld::stepWorldOnly(float dt) {
    impl_->world.SetContactListener(nullptr);
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    impl_->world.SetContactListener(impl_.get());
}

void PhysicsWorld::recordJournal(PhysicsJournal* journal) {
    impl_->journal = journal;
}

bool PhysicsWorld::replay(const PhysicsJournal& journal) {
    Impl& im = *impl_;
    im.journal = nullptr;
    if (!im.replayed) {
        im.replayed = true;
        im.replayBodies.assign(im.nextBodySerial, nullptr);
        im.replayFixtures.assign(im.nextFixtureSerial, nullptr);
        for (auto& pb : im.bodies) {
            im.replayBodies[pb->serial] = pb->body;
            for (auto& cf : pb->colliders)
                for (std::size_t i = 0; i < cf.fixtures.size(); ++i)
                    im.replayFixtures[cf.serials[i]] = cf.fixtures[i];
        }
    }
    im.world.SetContactListener(nullptr);
    const std::size_t missing = im.replay(journal);
    im.world.SetContactListener(&im);
    if (missing > 0)
        log::error("physics replay: " + std::to_string(missing) +
                   " journal entries name a body or fixture this world does not have");
    return missing == 0;
}

std::size_t PhysicsWorld::Impl::replay(const PhysicsJournal& j) {
    std::size_t missing = 0;
    auto slot = [](auto& list, std::uint32_t serial) -> decltype(list[0])& {
        if (serial >= list.size()) list.resize(serial + 1, nullptr);
        return list[serial];
    };
    for (const PhysicsJournal::Entry& e : j.entries) {
        if (e.op == Op::step) {
            world.Step(e.v[0], kVelocityIterations, kPositionIterations);
            continue;
        }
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
            slot(replayBodies, e.body) = world.CreateBody(&def);
            continue;
        }
        if (e.op == Op::destroyFixture || e.op == Op::refilter) {
            b2Fixture*& f = slot(replayFixtures, e.fixture);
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
        b2Body*& b = slot(replayBodies, e.body);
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
                slot(replayFixtures, e.fixture) = b->CreateFixture(&replayedFixture(j, e));
                break;
            default:
                break;
        }
    }
    return missing;
}

std::vector<PhysicsWorld::BodyPlace> PhysicsWorld::bodyPlaces() const {
    std::vector<BodyPlace> places;
    auto add = [&](std::uint32_t serial, const b2Body* b) {
        places.push_back({serial, {b->GetPosition().x, b->GetPosition().y}, b->GetAngle()});
    };
    if (impl_->replayed) {
        for (std::size_t i = 0; i < impl_->replayBodies.size(); ++i)
            if (impl_->replayBodies[i]) add(static_cast<std::uint32_t>(i), impl_->replayBodies[i]);
    } else {
        for (const auto& pb : impl_->bodies) add(pb->serial, pb->body);
        std::sort(places.begin(), places.end(),
                  [](const BodyPlace& a, const BodyPlace& b) { return a.serial < b.serial; });
    }
    return places;
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::touchingPairCount() const {
    return static_cast<int>(impl_->touching.size());
}
std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->stepSerial;
}

void PhysicsWorld::measureLibraryTime(bool on) {
    impl_->measuring = on;
}
double PhysicsWorld::libraryStepSeconds() const {
    return impl_->librarySeconds;
}

// ---- body access for Rigidbody2D ----

Vec2 PhysicsWorld::bodyVelocity(const PhysicsBody& pb) {
    b2Vec2 v = pb.body->GetLinearVelocity();
    return {v.x, v.y};
}
void PhysicsWorld::setBodyVelocity(PhysicsBody& pb, Vec2 v) {
    setLinearVelocity(pb, {v.x, v.y});
    if (v.x != 0.0f || v.y != 0.0f) setAwake(pb, true);
}
float PhysicsWorld::bodyAngularVelocity(const PhysicsBody& pb) {
    return pb.body->GetAngularVelocity() * kRadToDeg;
}
void PhysicsWorld::setBodyAngularVelocity(PhysicsBody& pb, float degreesPerSecond) {
    setAngularVelocity(pb, degreesPerSecond * kDegToRad);
    if (degreesPerSecond != 0.0f) setAwake(pb, true);
}
void PhysicsWorld::applyForce(PhysicsBody& pb, Vec2 f) {
    noteVector(pb, Op::applyForce, {f.x, f.y}, true);
    pb.body->ApplyForceToCenter({f.x, f.y}, true);
}
void PhysicsWorld::applyImpulse(PhysicsBody& pb, Vec2 i) {
    noteVector(pb, Op::applyImpulse, {i.x, i.y}, true);
    pb.body->ApplyLinearImpulseToCenter({i.x, i.y}, true);
}
float PhysicsWorld::bodyMass(const PhysicsBody& pb) {
    return pb.body->GetMass();
}
Vec2 PhysicsWorld::bodyPosition(const PhysicsBody& pb) {
    b2Vec2 p = pb.body->GetPosition();
    return {p.x, p.y};
}

void PhysicsWorld::applySettings(PhysicsBody& pb) {
    if (!pb.rb) return;
    auto* world = dynamic_cast<PhysicsWorld*>(pb.object->scene().physics());
    if (world) world->impl_->applySettings(pb, false);
}

void PhysicsWorld::applyMassOverride(PhysicsBody& pb, float mass) {
    b2Body* b = pb.body;
    if (b->GetType() != b2_dynamicBody || mass <= 0.0f) return;
    b2MassData md;
    b->GetMassData(&md);
    // Keep the shape's distribution of mass: scale the inertia with the mass.
    float ratio = md.mass > 0.0f ? mass / md.mass : 1.0f;
    md.I = md.mass > 0.0f ? md.I * ratio : md.I;
    md.mass = mass;
    if (auto* e = note(pb, Op::setMassData)) {
        e->v[0] = md.mass;
        e->v[1] = md.center.x;
        e->v[2] = md.center.y;
        e->v[3] = md.I;
    }
    b->SetMassData(&md);
}

}  // namespace engine

// Box2D times every phase of every step, and every island of it, for b2World::GetProfile,
// which this program never reads. The library's timer reads the wall clock each time:
// with fourteen marbles that is about a hundred clock reads a step and an eighth of a
// race's time. These definitions take the place of the library's own (the library calls
// its timer through the dynamic linker, and a program's definition comes first), so a
// step reads no clock; the profile then reports zero times and nothing else changes.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
