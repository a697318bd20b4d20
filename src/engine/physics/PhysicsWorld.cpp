#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SessionState.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/JournalRecorder.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/PhysicsJournal.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/QueryCounterCheck.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/StepTimerCheck.h"

namespace engine {

using physics::kDegToRad;
using physics::kRadToDeg;
using physics::worldRotation;
using physics::worldScale;
using namespace recorded;

namespace {
using Op = PhysicsJournal::Op;

// Worlds alive in a session, so a change of its layer switches reaches all of them.
struct LiveWorlds {
    std::vector<PhysicsWorld*> worlds;
};

std::vector<PhysicsWorld*>& liveWorlds() {
    return SessionState::current().local<LiveWorlds>().worlds;
}
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->world.SetContactListener(impl_.get());
    impl_->world.SetContactFilter(impl_.get());
    impl_->liveList = &liveWorlds();
    impl_->layerRows = &physics::sessionLayerRows();
    impl_->liveList->push_back(this);
    physics::stepTimerSilenced();
    physics::queryCountersSilenced();
}

PhysicsWorld::~PhysicsWorld() {
    auto& worlds = *impl_->liveList;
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
    if (pb->body && !impl_->replayed) {
        setType(*pb, b2_staticBody);
        impl_->bodiesChanged();
    }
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

void PhysicsWorld::colliderChanged(Collider2D& collider) {
    if (impl_->replayed) return;
    auto it = impl_->byObject.find(&collider.gameObject());
    if (it == impl_->byObject.end()) return;
    PhysicsBody& pb = *it->second;
    for (auto& cf : pb.colliders) {
        if (cf.collider != &collider) continue;
        impl_->rebuildFixtures(pb, cf, pb.builtScale);
        impl_->applyMass(pb);
        return;
    }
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
    impl_->bodiesChanged();
    auto& bodies = impl_->bodies;
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == pb; }),
                 bodies.end());
}

void PhysicsWorld::step(float dt) {
    Impl& im = *impl_;
    if (im.replayed) return;
    ++im.stepSerial;
    const std::uint64_t marks = Collider2D::dirtyMarks();
    const Scene* scene = im.bodies.empty() ? nullptr : &im.bodies.front()->object->scene();
    const std::uint64_t hierarchy = scene ? scene->hierarchyVersion() : 0;
    const bool shortcut = !im.syncEveryBody;
    const bool activityKnown = scene && im.activityScene == scene && im.activityAt == hierarchy && shortcut;
    // Nothing that sync uses has changed since the body was last found in step: it would
    // change nothing.
    auto inStep = [&](const PhysicsBody& pb) {
        return shortcut && pb.checkedAtMark == marks && physics::stillInStep(pb);
    };
    // Hands the library what code did to an active body's object since the last step: a
    // shape to build again, a placing, a kinematic move.
    auto sync = [&](PhysicsBody& pb) {
        b2Body* b = pb.body;
        const GameObject& o = *pb.object;
        const bool top = !o.parent();
        // An object at the top is placed by its own transform alone (the walks up its
        // parents would find none).
        Vec2 scale = top ? o.transform().localScale : worldScale(o);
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

        Vec3 p = top ? o.transform().localPosition : o.worldPosition();
        float rot = top ? 0.0f + o.transform().rotation : worldRotation(o);
        if (p.x == pb.lastPosition.x && p.y == pb.lastPosition.y && rot == pb.lastRotation) {
            // A kinematic body that code stopped moving: it rests where the code put it,
            // not a rounding away.
            if (pb.offTarget) {
                pb.offTarget = false;
                setTransform(pb, {p.x, p.y}, rot * kDegToRad);
            }
            physics::noteInStep(pb);
            return;
        }
        if (b->GetType() == b2_kinematicBody && dt > 0.0f) {
            // Moved by code: travel there during the step by velocity alone, so it pushes
            // what lies in its way and stays where it is in the broad-phase's tree (a
            // placing would take it out and put it back, and look for all its contacts
            // anew). The velocity is reckoned from where the body is, so a rounding of
            // one step is made up by the next.
            b2Vec2 cur = b->GetPosition();
            pb.movedByCode = true;
            pb.moveTarget = {p.x, p.y};
            pb.moveTargetRotation = rot;
            pb.ownVelocity = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
            pb.ownAngularVelocity = b->GetAngularVelocity() * kRadToDeg;
            // In step once the move is made, if no parent moved meanwhile.
            physics::noteVersions(pb);
            setLinearVelocity(pb, {(p.x - cur.x) / dt, (p.y - cur.y) / dt});
            setAngularVelocity(pb, (rot * kDegToRad - b->GetAngle()) / dt);
        } else {
            setTransform(pb, {p.x, p.y}, rot * kDegToRad);
            setAwake(pb, true);
            pb.lastPosition = {p.x, p.y};
            pb.lastRotation = rot;
            physics::noteInStep(pb);
        }
    };
    if (activityKnown) {
        for (PhysicsBody* pb : im.active)
            if (!inStep(*pb)) sync(*pb);
    } else {
        // In creation order, each body enabled or disabled just before it is synced, as
        // the library's broad-phase then sees the same calls in the same order.
        bool oneScene = true;
        im.active.clear();
        for (auto& owned : im.bodies) {
            PhysicsBody& pb = *owned;
            const bool active = pb.object->activeInHierarchy();
            if (pb.body->IsEnabled() != active) {
                setEnabled(pb, active);
                im.movingStale = true;
            }
            oneScene = oneScene && &pb.object->scene() == scene;
            if (!active) continue;
            im.active.push_back(&pb);
            if (!inStep(pb)) sync(pb);
        }
        im.activityScene = oneScene ? scene : nullptr;
        im.activityAt = hierarchy;
    }
    if (im.movingStale || im.syncEveryBody) {
        im.moving.clear();
        for (auto& owned : im.bodies)
            if (owned->body->IsEnabled() && owned->body->GetType() != b2_staticBody)
                im.moving.push_back(owned.get());
        im.movingStale = false;
    }

    if (im.journal) im.journal->entries.push_back({.op = Op::step, .v = {dt, 0.0f, 0.0f, 0.0f}});
    im.stepLibrary(dt);

    for (PhysicsBody* moving : im.moving) {
        PhysicsBody& pb = *moving;
        b2Body* b = pb.body;
        GameObject& o = *pb.object;
        const bool top = !o.parent();
        if (pb.movedByCode) {
            // Its transform already holds where the code put it; the body is there but
            // for a rounding, and keeps the velocity the code itself gave it.
            pb.movedByCode = false;
            setLinearVelocity(pb, {pb.ownVelocity.x, pb.ownVelocity.y});
            setAngularVelocity(pb, pb.ownAngularVelocity * kDegToRad);
            pb.lastPosition = pb.moveTarget;
            pb.lastRotation = pb.moveTargetRotation;
            const b2Vec2 pos = b->GetPosition();
            pb.offTarget = pos.x != pb.moveTarget.x || pos.y != pb.moveTarget.y ||
                           b->GetAngle() != pb.moveTargetRotation * kDegToRad;
            // In step at the versions noted before the step, when the target was worked
            // out: the object's own is still that (this loop writes each body's own object
            // alone), and a parent written since, earlier in this loop, shows by its own.
            if (pb.offTarget || !physics::finiteSum(pb)) physics::noteNotInStep(pb);
            continue;
        }
        b2Vec2 pos = b->GetPosition();
        if (top) {
            // An object at the top (every marble): its transform is its place in the world,
            // so the body's place and turn are written as they are and read back unchanged.
            Transform& t = o.transform();
            if (pos.x != pb.lastPosition.x || pos.y != pb.lastPosition.y) {
                t.localPosition.x = pos.x;
                t.localPosition.y = pos.y;
                pb.lastPosition = {pos.x, pos.y};
            }
            t.rotation = b->GetAngle() * kRadToDeg;
            pb.lastRotation = t.rotation;
            physics::noteTopInStep(pb);
            continue;
        }
        // As for a move by code: the last place may have been worked out from parents that
        // have been written since.
        const bool parentsKept = physics::parentsStillInStep(pb);
        // A body turning in place (a spinning peg) keeps its transform's position.
        bool placed = false;
        if (pos.x != pb.lastPosition.x || pos.y != pb.lastPosition.y) {
            Vec3 current = o.worldPosition();
            o.setWorldPosition({pos.x, pos.y, current.z});
            Vec3 written = o.worldPosition();
            pb.lastPosition = {written.x, written.y};
            placed = true;
        }
        float parentRotation = o.parent() ? worldRotation(*o.parent()) : 0.0f;
        o.transform().rotation = b->GetAngle() * kRadToDeg - parentRotation;
        pb.lastRotation = worldRotation(o);
        if (placed || parentsKept)
            physics::noteInStep(pb);
        else
            physics::noteNotInStep(pb);
    }
}

void PhysicsWorld::dispatchEvents() {
    Impl& im = *impl_;
    std::vector<Impl::Event>& events = im.delivering;
    events.clear();
    events.swap(im.events);

    using Hook = Component::PhysicsEvent;
    // Each component of `body`'s object that may use `hook`, in the object's order; each
    // one's state is looked at when its turn comes, as an earlier one's call may have
    // changed it. `call(c)` makes the call.
    auto deliver = [plain = im.plainDelivery](Hook hook, PhysicsBody* body, auto&& call) {
        GameObject& o = *body->object;
        bool objectActive = false, checked = false;
        auto ask = [&](Component& c) {
            if (!c.started() || !c.enabled()) return;
            if (checked) {
                if (objectActive && c.isActiveAndEnabled()) call(c);
                return;
            }
            // The first asked: active and enabled includes its object being active, so
            // the object is looked at apart only when the answer is no.
            checked = true;
            if (c.isActiveAndEnabled()) {
                objectActive = true;
                call(c);
            } else {
                objectActive = o.activeInHierarchy();
            }
        };
        if (plain) {
            // Components added by a call wait for the next event, as with the lists, and
            // so do those that listen again during it: each is asked only if it heard the
            // hook when the event came to this object.
            const std::size_t n = o.components().size();
            std::vector<char> heard(n);
            for (std::size_t i = 0; i < n; ++i) heard[i] = o.components()[i]->hears(hook);
            for (std::size_t i = 0; i < n; ++i) {
                Component& c = *o.components()[i];
                if (heard[i] && c.hears(hook)) ask(c);
            }
            return;
        }
        const std::span<const std::uint32_t> places = body->hooks.of(o, hook);
        if (places.empty()) return;
        // A hook left to the base version marks itself skipped when called; the list lets
        // go of it at the next event. One gone quiet meanwhile is passed over.
        bool learnt = false;
        for (const std::uint32_t i : places) {
            Component& c = *o.components()[i];
            if (c.hears(hook))
                ask(c);
            else
                learnt = learnt || c.skips(hook);
        }
        if (learnt) body->hooks.drop(o, hook);
    };
    // Begins (and enters) first, then stays, then ends (and leaves); each in the order
    // the physics reported them, side A before side B. A removal during delivery drops
    // the removed colliders' later events (objectRemoved runs only at the end of the
    // frame, so none here).
    auto eventOnBothSides = [&](const Impl::Event& e, Hook solid, Hook trigger) {
        if (e.trigger) {
            deliver(trigger, e.bodyA, [&](Component& c) {
                if (trigger == Hook::triggerEnter)
                    c.onTriggerEnter(*e.b);
                else
                    c.onTriggerLeave(*e.b);
            });
            deliver(trigger, e.bodyB, [&](Component& c) {
                if (trigger == Hook::triggerEnter)
                    c.onTriggerEnter(*e.a);
                else
                    c.onTriggerLeave(*e.a);
            });
            return;
        }
        deliver(solid, e.bodyA, [&](Component& c) {
            const Contact2D k{e.a, e.b, e.point, e.normal};
            if (solid == Hook::contactBegin)
                c.onContactBegin(k);
            else
                c.onContactEnd(k);
        });
        deliver(solid, e.bodyB, [&](Component& c) {
            const Contact2D k{e.b, e.a, e.point, e.normal * -1.0f};
            if (solid == Hook::contactBegin)
                c.onContactBegin(k);
            else
                c.onContactEnd(k);
        });
    };
    for (const auto& e : events)
        if (e.kind == Impl::Kind::begin) eventOnBothSides(e, Hook::contactBegin, Hook::triggerEnter);
    // The pairs that touched before this step, as they are now: a call may end contacts
    // (a collider changed is made anew at once), which must not change the list walked.
    std::vector<Impl::Pair>& stays = im.stays;
    stays.clear();
    if (im.plainDelivery) {
        for (const Impl::Pair& p : im.touching)
            if (p.since < im.stepSerial) stays.push_back(p);
    } else {
        // Pairs join the list only at its end, as they begin, and a step's number only
        // grows: those that began before this step are the list's front, copied whole.
        const auto firstNew =
            std::partition_point(im.touching.begin(), im.touching.end(),
                                 [&](const Impl::Pair& p) { return p.since < im.stepSerial; });
        stays.assign(im.touching.begin(), firstNew);
    }
    // Most pairs touch a wall or a peg with no stay handler and a marble whose handler has
    // nothing to do (it goes quiet): such a pair is passed over on the bodies' records.
    const Scene* scene = !im.plainDelivery && !stays.empty() && im.staysShortcut() ? im.staysScene : nullptr;
    // A stay tells no point; its normal is the unknown one, turned round for side B.
    const Vec2 unknownNormalB = Vec2{} * -1.0f;
    for (const Impl::Pair& p : stays) {
        if (p.trigger) continue;  // a trigger has its enter and leave alone
        if (scene) {
            // Read for each pair: a call may have changed a list, of any body.
            const std::uint64_t version = scene->hooksVersion();
            const bool heardA = im.hearsStays(*p.bodyA, version);
            if (!im.hearsStays(*p.bodyB, version) && !heardA) continue;
        }
        deliver(Hook::contactStay, p.bodyA, [&](Component& c) {
            c.onContactStay(Contact2D{p.a, p.b, {}, {}});
        });
        deliver(Hook::contactStay, p.bodyB, [&](Component& c) {
            c.onContactStay(Contact2D{p.b, p.a, {}, unknownNormalB});
        });
    }
    for (const auto& e : events)
        if (e.kind == Impl::Kind::end) eventOnBothSides(e, Hook::contactEnd, Hook::triggerLeave);
}

bool PhysicsWorld::Impl::staysShortcut() {
    if (staysScene) return true;
    const Scene& scene = bodies.front()->object->scene();
    for (auto& owned : bodies) {
        if (&owned->object->scene() != &scene) return false;
        owned->staysLookedAt = 0;  // looked at against another scene's versions, if at all
    }
    staysScene = &scene;
    return true;
}

void PhysicsWorld::refilterLayers(int a, int b) {
    if (PhysicsJournal* j = impl_->journal) noteLayerSwitch(*j, a, b, physics::layersCollide(a, b));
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

void PhysicsWorld::deliverByPlainWalk(bool on) {
    impl_->plainDelivery = on;
}

void PhysicsWorld::syncEveryBody(bool on) {
    impl_->syncEveryBody = on;
}

void PhysicsWorld::recordJournal(PhysicsJournal* journal) {
    impl_->journal = journal;
}

std::vector<PhysicsWorld::BodyPlace> PhysicsWorld::bodyPlaces() const {
    std::vector<BodyPlace> places;
    auto add = [&](std::uint32_t serial, const b2Body* b) {
        places.push_back({serial, {b->GetPosition().x, b->GetPosition().y}, b->GetAngle()});
    };
    if (impl_->replayed) {
        for (std::size_t i = 0; i < impl_->replayer.bodies.size(); ++i)
            if (impl_->replayer.bodies[i]) add(static_cast<std::uint32_t>(i), impl_->replayer.bodies[i]);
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
PhysicsWorld::LibraryContacts PhysicsWorld::libraryContacts() const {
    LibraryContacts counts;
    counts.contacts = impl_->world.GetContactCount();
    for (const b2Contact* c = impl_->world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++counts.touching;
    return counts;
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
    noteMassData(pb, md);
    b->SetMassData(&md);
}

}  // namespace engine
