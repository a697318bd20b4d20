#pragma once
// The race built in bare Box2D, the yardstick of the game's own physics step. It races the
// course file's course as the race scene does, written with plain library calls the way
// the library is meant to be used: the course before the marbles, one static body for the
// walls and pegs, obstacles driven by their velocities alone, collision filtering by the
// library's own bits, the rules of pads and pieces in one contact listener.
//
// What it races, as the game's race does (with a random stream of its own):
//  - the start: every marble appears on the spawn point inside the round cage (its wall a
//    ring of edges), launched to the left at 30 to 80 units a second, swirled about the
//    cage's centre by a force of 40 times its distance from it, and passing through the
//    other marbles; after 3 game seconds the cage goes, the marbles collide with one
//    another and each gets a push of 5 away from the spawn point. From 5 game seconds on, two
//    marbles that have touched for more than a second push themselves apart (5 each);
//  - the favourite falls at 1.5 times the gravity;
//  - the pads: a boost sets a marble's velocity to 15 to the left as it enters, the start
//    and stop pads set its gravity to 1.1 and 3 times as it leaves;
//  - the obstacles by their laws: fans turning, spinners turning for 3 seconds from their
//    wake (a marble through their wake area) and then gone, blocks shuttling between two
//    places and resting, sliders going to and fro (with random halts), gliders moving from
//    side to side with rests between; bumpers kicking a marble that hits them along the
//    contact normal, belts carrying what touches them (the contact's tangent speed), trap
//    doors swinging open about their hinge on their clock, gates shutting after a marble;
//  - the spawner's places get the templates in turn, the places in random order;
//  - the finish trigger as large as the race scene makes it (scaled with its band).
// What the game's step costs above this program is work the game makes the library do,
// or its own.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "game/race/CourseDef.h"

namespace bench {

class BareCourse {
public:
    static constexpr float kStep = 0.02f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    // The library's contacts, counted over the steps taken while counting.
    struct ContactFigures {
        double steps = 0.0;
        double contacts = 0.0;  // pairs whose boxes overlap (the library's contact list)
        double touching = 0.0;  // of them, those touching (triggers included)
    };

    // `favourite`: the index of the marble that falls faster (none when out of range).
    BareCourse(const game::CourseDef& course, int marbles, std::uint64_t seed = 1, int favourite = -1)
        : world_(b2Vec2(0.0f, -9.81f)), random_(static_cast<std::uint32_t>(seed)), rules_(*this) {
        world_.SetContactListener(&rules_);
        buildCourse(course);
        buildCage(course);
        for (const game::CourseObstacle& o : course.obstacles) addObstacle(o, o.position, true);
        placeSpawnerCopies(course);
        addMarbles(course, marbles, favourite);
    }
    BareCourse(const BareCourse&) = delete;
    BareCourse& operator=(const BareCourse&) = delete;

    void step() {
        if (cage_ && time_ >= kCountdownSeconds - 0.5f * kStep) openCage();
        if (cage_) swirl();
        for (const auto& m : movers_) drive(*m);
        world_.Step(kStep, kVelocityIterations, kPositionIterations);
        time_ += kStep;
        ++steps_;
        applyRules();
        if (counting_) count();
    }

    void countContacts(bool on) { counting_ = on; }
    const ContactFigures& contactFigures() const { return figures_; }

    // Where the marbles are, for checking that they race down the course.
    float lowestMarble() const {
        float y = 1e9f;
        for (const Marble& m : marbles_) y = std::min(y, m.body->GetPosition().y);
        return y;
    }
    float meanMarbleY() const {
        double sum = 0.0;
        for (const Marble& m : marbles_) sum += m.body->GetPosition().y;
        return marbles_.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(marbles_.size()));
    }
    int marblesFinished() const {
        return static_cast<int>(
            std::count_if(marbles_.begin(), marbles_.end(), [](const Marble& m) { return m.finished; }));
    }

private:
    static constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
    static constexpr float kCountdownSeconds = 3.0f;
    static constexpr float kSwirl = 40.0f;
    static constexpr float kRelease = 5.0f;
    static constexpr float kStuckFrom = 5.0f, kStuckAfter = 1.0f, kStuckPush = 5.0f;
    static constexpr std::uint16_t kMarbleBit = 0x0002;

    // What a fixture is to the rules (its user data).
    enum class Role : std::uintptr_t {
        none,
        marble,
        boost,
        startBounce,
        stopBounce,
        finish,
        wake,
        bumper,
        belt,
        gate
    };

    struct Marble {
        b2Body* body;
        bool finished = false;
    };

    // A kinematic obstacle moved by a law: each step it gets the velocities that take it to
    // where its law has it one step later.
    struct Mover {
        enum class Law { turn, spin, shuttle, slide, glide, door, still } law = Law::still;
        b2Body* body = nullptr;
        bool awake = true;          // a spinner sleeps until a marble passes its wake area
        float clock = 0.0f;         // seconds since it woke
        b2Vec2 origin{};            // where it stands (a shuttle's holder, a door's shut centre)
        float angle = 0.0f;         // its starting turn, radians
        float speed = 0.0f;         // along its way, or radians a second
        b2Vec2 from{}, to{};        // a shuttle's two places (from its holder), a glider's two ends
        float duration = 0.0f;      // a shuttle's move
        int leg = 0;                // a shuttle's: 0 from -> to, 1 back; a glider's: towards `to` or `from`
        float legTime = 0.0f;       // a shuttle's seconds into its move
        float rest = 0.0f;          // seconds left resting
        float limit = 0.0f;         // a slider's distance each way
        bool right = true;          // a slider's way
        std::vector<float> stopIn;  // a slider's pending halts: seconds until each is decided
        float halted = 0.0f;        // a slider's halt: seconds left
        float period = 0.0f, open = 0.0f, phase = 0.0f, half = 0.0f;  // a door's clock and hinge
        float closedTime = 0.0f, shutFor = 0.0f;                      // a gate's
        b2Fixture* gateBar = nullptr;
        b2Vec2 targetPosition{};
        float targetAngle = 0.0f;
    };

    struct Kick {
        b2Body* marble;
        b2Vec2 impulse;
    };
    struct TouchingMarbles {
        b2Body* a;
        b2Body* b;
        float since;
    };

    // The rules that act on contacts: noted during the step, carried out after it (the
    // world is locked while it steps).
    class Rules : public b2ContactListener {
    public:
        explicit Rules(BareCourse& course) : course_(course) {}
        void BeginContact(b2Contact* contact) override { course_.begin(contact); }
        void EndContact(b2Contact* contact) override { course_.end(contact); }

    private:
        BareCourse& course_;
    };

    static Role roleOf(b2Fixture* f) { return static_cast<Role>(f->GetUserData().pointer); }
    static void setRole(b2FixtureDef& def, Role role) {
        def.userData.pointer = static_cast<std::uintptr_t>(role);
    }
    static Mover* moverOf(b2Fixture* f) {
        return reinterpret_cast<Mover*>(f->GetBody()->GetUserData().pointer);
    }

    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }

    b2Fixture* addFixture(b2Body* body, const b2Shape& shape, float friction, float restitution, Role role,
                          bool sensor = false) {
        b2FixtureDef f;
        f.shape = &shape;
        f.friction = friction;
        f.restitution = restitution;
        f.isSensor = sensor;
        setRole(f, role);
        return body->CreateFixture(&f);
    }

    void buildCourse(const game::CourseDef& course) {
        b2BodyDef def;
        b2Body* body = world_.CreateBody(&def);
        for (const game::CourseWall& wall : course.walls)
            for (std::size_t i = 0; i + 1 < wall.points.size(); ++i) {
                b2EdgeShape edge;
                edge.SetTwoSided({wall.points[i].x, wall.points[i].y},
                                 {wall.points[i + 1].x, wall.points[i + 1].y});
                addFixture(body, edge, 0.3f, 0.25f, Role::none);
            }
        for (const game::CoursePeg& peg : course.pegs) {
            b2CircleShape circle;
            circle.m_p.Set(peg.centre.x, peg.centre.y);
            circle.m_radius = peg.radius;
            addFixture(body, circle, 0.3f, 0.35f, Role::none);
        }
        for (const game::CoursePad& pad : course.pads) {
            const Role role = pad.kind == game::CoursePad::Kind::boost         ? Role::boost
                              : pad.kind == game::CoursePad::Kind::startBounce ? Role::startBounce
                                                                               : Role::stopBounce;
            addSensor(pad.centre, pad.size, pad.rotation * kDegToRad, role);
        }
        // The race scene scales the finish's trigger with its band (4 x 0.2 units drawn
        // as large as the finish): twice the finish's height, across more than the course.
        const engine::Vec2 f = course.finishSize;
        addSensor(course.finishCentre, {f.x * f.x / 4.0f, f.y * f.y / 0.2f}, 0.0f, Role::finish);
    }

    b2Body* addSensor(engine::Vec2 centre, engine::Vec2 size, float angle, Role role) {
        b2BodyDef def;
        def.position.Set(centre.x, centre.y);
        def.angle = angle;
        b2Body* body = world_.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
        addFixture(body, box, 0.3f, 0.0f, role, true);
        return body;
    }

    void buildCage(const game::CourseDef& course) {
        b2BodyDef def;
        def.position.Set(course.cageCentre.x, course.cageCentre.y);
        cage_ = world_.CreateBody(&def);
        const int n = std::max(course.cageEdgePoints, 0);
        auto at = [&](int i) {
            const float a =
                static_cast<float>(i % n) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
            return b2Vec2(std::cos(a) * course.cageRadius, std::sin(a) * course.cageRadius);
        };
        for (int i = 0; i < n; ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(at(i), at(i + 1));
            addFixture(cage_, edge, 0.3f, 0.4f, Role::none);
        }
        cageCentre_ = {course.cageCentre.x, course.cageCentre.y};
        spawn_ = {course.spawnPoint.x, course.spawnPoint.y};
    }

    b2Body* kinematicAt(b2Vec2 position, float angle, Mover* mover) {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position = position;
        def.angle = angle;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(mover);
        return world_.CreateBody(&def);
    }

    void addShape(b2Body* body, const game::ObstacleShape& s, float friction, float restitution, Role role,
                  bool sensor = false) {
        if (s.kind == game::ObstacleShape::Kind::circle) {
            b2CircleShape circle;
            circle.m_radius = s.radius;
            addFixture(body, circle, friction, restitution, role, sensor);
            return;
        }
        b2PolygonShape bar;
        bar.SetAsBox(s.size.x * 0.5f, s.size.y * 0.5f);
        addFixture(body, bar, friction, restitution, role, sensor);
        if (s.kind == game::ObstacleShape::Kind::cross) {
            bar.SetAsBox(s.size.y * 0.5f, s.size.x * 0.5f);
            addFixture(body, bar, friction, restitution, role, sensor);
        }
    }

    void addObstacle(const game::CourseObstacle& o, engine::Vec2 at, bool mayWake) {
        using Kind = game::CourseObstacle::Kind;
        using Law = Mover::Law;
        auto owned = std::make_unique<Mover>();
        Mover& m = *owned;
        m.origin = {at.x, at.y};
        m.angle = o.rotation * kDegToRad;
        b2Vec2 position = m.origin;
        switch (o.kind) {
            case Kind::turnScript:
                m.law = Law::turn;
                m.speed = o.rotationSpeed.value_or(350.0f) * kDegToRad *
                          (o.rotateClockwise.value_or(true) ? -1.0f : 1.0f);
                break;
            case Kind::rotateObject:
                m.law = Law::spin;
                m.speed = o.rotationSpeed.value_or(100.0f) * kDegToRad;
                break;
            case Kind::blockFast: {
                m.law = Law::shuttle;
                const engine::Vec3 a = o.startPosition.value_or(engine::Vec3{1.478f, 3.745f, 0.0f});
                const engine::Vec3 b = o.endPosition.value_or(engine::Vec3{1.358f, 3.075f, 0.0f});
                m.from = {a.x, a.y};
                m.to = {b.x, b.y};
                m.duration = uniform(0.3f, 0.6f);
                position = m.origin + m.from;
                break;
            }
            case Kind::moveLeftRightStop:
                m.law = Law::slide;
                m.speed = o.speed.value_or(10.0f);
                m.limit = o.maxDistance.value_or(5.0f);
                break;
            case Kind::moveSideToSide: {
                m.law = Law::glide;
                const float d = o.distance.value_or(2.0f);
                m.speed = o.speed.value_or(2.0f);
                m.from = m.origin - b2Vec2(d, 0.0f);
                m.to = m.origin + b2Vec2(d, 0.0f);
                break;
            }
            case Kind::trapdoor: {
                m.law = Law::door;
                m.period = o.period.value_or(game::kTrapdoorDefaultPeriod);
                m.open = o.openTime.value_or(1.0f);
                m.phase = o.randomPhase.value_or(false) ? uniform(0.0f, m.period) : o.phase.value_or(0.0f);
                m.half = 0.5f * o.shape.size.x * (o.hingeRight.value_or(false) ? 1.0f : -1.0f);
                break;
            }
            case Kind::gate:
                m.closedTime = o.closedTime.value_or(0.6f);
                break;
            case Kind::bumper:
            case Kind::conveyor:
                break;
        }
        m.targetPosition = position;
        m.targetAngle = m.angle;
        if (m.law == Law::door) doorPose(m, 0.0f, m.targetPosition, m.targetAngle);
        m.body = kinematicAt(m.targetPosition, m.targetAngle, &m);
        switch (o.kind) {
            case Kind::bumper:
                addShape(m.body, o.shape, 0.2f, 0.5f, Role::bumper);
                m.speed = o.kick.value_or(6.0f);
                break;
            case Kind::conveyor:
                addShape(m.body, o.shape, 0.9f, 0.1f, Role::belt);
                m.speed = o.speed.value_or(3.0f);
                break;
            case Kind::trapdoor:
                addShape(m.body, o.shape, 0.3f, 0.25f, Role::none);
                break;
            case Kind::gate:
                addShape(m.body, o.shape, 0.2f, 0.25f, Role::gate, true);
                m.gateBar = m.body->GetFixtureList();
                break;
            default:
                addShape(m.body, o.shape, 0.2f, 0.4f, Role::none);
        }
        if (m.law == Law::turn || m.law == Law::spin) m.body->SetAngularVelocity(m.speed);
        if (mayWake && o.wakeCentre && o.wakeSize) {
            m.awake = false;
            m.body->SetEnabled(false);
            b2Body* wake =
                addSensor({at.x + o.wakeCentre->x, at.y + o.wakeCentre->y}, *o.wakeSize, 0.0f, Role::wake);
            wake->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(&m);
        }
        movers_.push_back(std::move(owned));
    }

    void placeSpawnerCopies(const game::CourseDef& course) {
        const auto& templates = course.spawner.templates;
        if (templates.empty()) return;
        std::vector<engine::Vec2> places = course.spawner.positions;
        std::size_t k = 0;
        while (!places.empty()) {
            const std::size_t i = std::uniform_int_distribution<std::size_t>(0, places.size() - 1)(random_);
            // A placed copy stands unturned (a shuttle's block keeps its own turn).
            game::CourseObstacle copy = templates[k];
            if (copy.kind != game::CourseObstacle::Kind::blockFast) copy.rotation = 0.0f;
            addObstacle(copy, places[i], false);
            places.erase(places.begin() + static_cast<std::ptrdiff_t>(i));
            k = (k + 1) % templates.size();
        }
    }

    void addMarbles(const game::CourseDef& course, int count, int favourite) {
        for (int i = 0; i < count; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.allowSleep = false;
            def.position = spawn_;
            def.linearVelocity.Set(-uniform(30.0f, 80.0f), 0.0f);
            def.gravityScale = i == favourite ? 1.5f : 1.0f;
            b2Body* body = world_.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = course.marbleRadius;
            b2FixtureDef f;
            f.shape = &circle;
            f.density = 1.0f;
            f.friction = 0.3f;
            f.restitution = 0.3f;
            f.filter.categoryBits = kMarbleBit;
            f.filter.maskBits =
                static_cast<std::uint16_t>(0xFFFF & ~kMarbleBit);  // through each other in the cage
            setRole(f, Role::marble);
            body->CreateFixture(&f);
            b2MassData md;
            body->GetMassData(&md);
            md.I *= 1.0f / md.mass;  // the game's marbles weigh 1
            md.mass = 1.0f;
            body->SetMassData(&md);
            marbles_.push_back({body});
        }
    }

    void swirl() {
        for (const Marble& m : marbles_) {
            const b2Vec2 d = cageCentre_ - m.body->GetPosition();
            const float distance = d.Length();
            if (distance <= 0.00001f) continue;
            // Across the way to the centre, growing with the distance: 40 x distance x (the
            // unit vector across) is 40 x the vector across.
            m.body->ApplyForceToCenter(kSwirl * b2Vec2(d.y, -d.x), true);
        }
    }

    void openCage() {
        world_.DestroyBody(cage_);
        cage_ = nullptr;
        for (Marble& m : marbles_) {
            b2Fixture* f = m.body->GetFixtureList();
            b2Filter filter = f->GetFilterData();
            filter.maskBits = 0xFFFF;
            f->SetFilterData(filter);
            b2Vec2 d = m.body->GetPosition() - spawn_;
            const float length = d.Length();
            if (length > 0.00001f) m.body->ApplyLinearImpulseToCenter((kRelease / length) * d, true);
        }
    }

    // ---- the obstacles' laws ----

    // A door's pose `t` seconds into its clock: it turns about its hinge (at `half` along
    // the shut door from its centre), opening by a quarter turn over a short swing once
    // its period's shut part is over, and shutting the same way at the period's end.
    void doorPose(const Mover& m, float t, b2Vec2& position, float& angle) const {
        constexpr float kSwing = 0.25f, kQuarter = 0.5f * std::numbers::pi_v<float>;
        float openness = 0.0f;
        if (m.period > 0.0f && m.open > 0.0f) {
            const float open = std::min(m.open, m.period);
            float u = std::fmod(t + m.phase, m.period);
            if (u < 0.0f) u += m.period;
            const float opensAt = m.period - open;
            if (u >= opensAt)
                openness = std::clamp(std::min(u - opensAt, m.period - u) / std::min(kSwing, 0.5f * open),
                                      0.0f, 1.0f);
        }
        const float turn = openness * (m.half > 0.0f ? kQuarter : -kQuarter);
        const b2Rot shut(m.angle), now(m.angle + turn);
        const b2Vec2 hinge = m.origin + b2Mul(shut, b2Vec2(m.half, 0.0f));
        position = hinge + b2Mul(now, b2Vec2(-m.half, 0.0f));
        angle = m.angle + turn;
    }

    // Moves `m`'s target one step along its law.
    void advance(Mover& m) {
        using Law = Mover::Law;
        const float dt = kStep;
        m.clock += dt;
        switch (m.law) {
            case Law::turn:
            case Law::still:
                return;
            case Law::spin:
                if (m.clock >= 3.0f) {
                    world_.DestroyBody(m.body);
                    m.body = nullptr;
                }
                return;
            case Law::shuttle: {
                if (m.rest > 0.0f) {
                    m.rest -= dt;
                    return;
                }
                const b2Vec2 a = m.leg == 0 ? m.from : m.to, b = m.leg == 0 ? m.to : m.from;
                m.legTime += dt;
                const float f = std::min(m.legTime / m.duration, 1.0f);
                m.targetPosition = m.origin + a + f * (b - a);
                if (f >= 1.0f) {
                    m.rest = 1.0f;
                    m.legTime = 0.0f;
                    m.leg = 1 - m.leg;
                    if (m.leg == 0) m.duration = uniform(0.3f, 0.6f);
                }
                return;
            }
            case Law::slide: {
                for (float& left : m.stopIn)
                    if ((left -= dt) < 0.0f && uniform(0.0f, 1.0f) > 0.5f) m.halted = 0.5f;
                std::erase_if(m.stopIn, [](float left) { return left < 0.0f; });
                if (m.halted > 0.0f) {
                    m.halted -= dt;
                    return;
                }
                m.targetPosition.x += (m.right ? m.speed : -m.speed) * dt;
                if (m.right ? m.targetPosition.x >= m.origin.x + m.limit
                            : m.targetPosition.x <= m.origin.x - m.limit) {
                    m.right = !m.right;
                    m.stopIn.push_back(uniform(0.5f, 2.0f));
                }
                return;
            }
            case Law::glide: {
                if (m.rest > 0.0f) {
                    m.rest -= dt;
                    return;
                }
                const b2Vec2 goal = m.leg == 0 ? m.to : m.from;
                const b2Vec2 d = goal - m.targetPosition;
                const float length = d.Length();
                if (length <= m.speed * dt + 0.01f) {
                    m.targetPosition = goal;
                    m.leg = 1 - m.leg;
                    m.rest = uniform(1.0f, 3.0f);
                } else {
                    m.targetPosition += (m.speed * dt / length) * d;
                }
                return;
            }
            case Law::door:
                doorPose(m, m.clock, m.targetPosition, m.targetAngle);
                return;
        }
    }

    void drive(Mover& m) {
        if (!m.awake || !m.body) return;
        if (m.gateBar && m.shutFor > 0.0f) {
            m.shutFor -= kStep;
            if (m.shutFor <= 0.0f) m.gateBar->SetSensor(true);
        }
        if (m.law == Mover::Law::turn || m.law == Mover::Law::spin || m.law == Mover::Law::still) {
            advance(m);
            return;
        }
        advance(m);
        const b2Vec2 p = m.body->GetPosition();
        m.body->SetLinearVelocity((1.0f / kStep) * (m.targetPosition - p));
        m.body->SetAngularVelocity((m.targetAngle - m.body->GetAngle()) / kStep);
    }

    // ---- contacts ----

    static bool marbleAndRole(b2Contact* c, Role role, b2Fixture*& marble, b2Fixture*& other) {
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        if (roleOf(a) == Role::marble && roleOf(b) == role) {
            marble = a;
            other = b;
            return true;
        }
        if (roleOf(b) == Role::marble && roleOf(a) == role) {
            marble = b;
            other = a;
            return true;
        }
        return false;
    }

    void begin(b2Contact* c) {
        b2Fixture* a = c->GetFixtureA();
        b2Fixture* b = c->GetFixtureB();
        const Role ra = roleOf(a), rb = roleOf(b);
        if (ra != Role::marble && rb != Role::marble) return;
        if (ra == Role::marble && rb == Role::marble) {
            if (time_ >= kStuckFrom) touchingMarbles_.push_back({a->GetBody(), b->GetBody(), time_});
            return;
        }
        b2Fixture* marble = ra == Role::marble ? a : b;
        b2Fixture* other = ra == Role::marble ? b : a;
        switch (roleOf(other)) {
            case Role::boost:
                boosts_.push_back(marble->GetBody());
                break;
            case Role::finish:
                for (Marble& m : marbles_)
                    if (m.body == marble->GetBody()) m.finished = true;
                break;
            case Role::wake:
                wakes_.push_back(reinterpret_cast<Mover*>(other->GetBody()->GetUserData().pointer));
                break;
            case Role::belt:
                c->SetTangentSpeed(moverOf(other)->speed);
                break;
            case Role::bumper:
                if (c->GetManifold()->pointCount > 0) {
                    b2WorldManifold wm;
                    c->GetWorldManifold(&wm);
                    // The manifold's normal runs from A to B; the kick from the bumper to the marble.
                    const b2Vec2 n = other == a ? wm.normal : -wm.normal;
                    const float kick = moverOf(other)->speed * marble->GetBody()->GetMass();
                    kicks_.push_back({marble->GetBody(), kick * n});
                }
                break;
            default:
                break;
        }
    }

    void end(b2Contact* c) {
        b2Fixture* marble = nullptr;
        b2Fixture* other = nullptr;
        if (roleOf(c->GetFixtureA()) == Role::marble && roleOf(c->GetFixtureB()) == Role::marble) {
            const b2Body* a = c->GetFixtureA()->GetBody();
            const b2Body* b = c->GetFixtureB()->GetBody();
            std::erase_if(touchingMarbles_, [&](const TouchingMarbles& t) {
                return (t.a == a && t.b == b) || (t.a == b && t.b == a);
            });
            return;
        }
        if (marbleAndRole(c, Role::startBounce, marble, other)) marble->GetBody()->SetGravityScale(1.1f);
        if (marbleAndRole(c, Role::stopBounce, marble, other)) marble->GetBody()->SetGravityScale(3.0f);
        if (marbleAndRole(c, Role::gate, marble, other)) {
            Mover& gate = *moverOf(other);
            if (gate.shutFor > 0.0f) return;
            const b2Vec2 local = b2MulT(other->GetBody()->GetTransform().q,
                                        marble->GetBody()->GetPosition() - other->GetBody()->GetPosition());
            if (local.y < 0.0f) gatesToShut_.push_back(&gate);
        }
    }

    void applyRules() {
        for (const Kick& k : kicks_) k.marble->ApplyLinearImpulseToCenter(k.impulse, true);
        kicks_.clear();
        for (b2Body* b : boosts_) b->SetLinearVelocity({-15.0f, 0.0f});
        boosts_.clear();
        for (Mover* m : wakes_)
            if (!m->awake && m->body) {
                m->awake = true;
                m->clock = 0.0f;
                m->body->SetEnabled(true);
            }
        wakes_.clear();
        for (Mover* g : gatesToShut_) {
            g->shutFor = g->closedTime;
            g->gateBar->SetSensor(false);
        }
        gatesToShut_.clear();
        // Two marbles pressed together for over a second push themselves apart, once.
        for (TouchingMarbles& t : touchingMarbles_) {
            if (t.since < 0.0f || time_ - t.since <= kStuckAfter) continue;
            b2Vec2 d = t.b->GetPosition() - t.a->GetPosition();
            const float length = d.Length();
            if (length > 0.00001f) {
                d *= kStuckPush / length;
                t.a->ApplyLinearImpulseToCenter(-d, true);
                t.b->ApplyLinearImpulseToCenter(d, true);
            }
            t.since = -1.0f;
        }
    }

    void count() {
        figures_.steps += 1.0;
        figures_.contacts += world_.GetContactCount();
        for (const b2Contact* c = world_.GetContactList(); c; c = c->GetNext())
            if (c->IsTouching()) figures_.touching += 1.0;
    }

    b2World world_;
    std::mt19937 random_;
    Rules rules_;
    b2Body* cage_ = nullptr;
    b2Vec2 cageCentre_{}, spawn_{};
    std::vector<std::unique_ptr<Mover>> movers_;
    std::vector<Marble> marbles_;
    std::vector<Kick> kicks_;
    std::vector<b2Body*> boosts_;
    std::vector<Mover*> wakes_;
    std::vector<Mover*> gatesToShut_;
    std::vector<TouchingMarbles> touchingMarbles_;
    float time_ = 0.0f;
    std::uint64_t steps_ = 0;
    bool counting_ = false;
    ContactFigures figures_;
};

}  // namespace bench
