#pragma once
// The race course built in bare Box2D, the yardstick of the game's own physics step: the
// same walls, pegs, pads, finish and obstacles as the race scene builds from the course
// file, and N marbles of the same size and material, stepped with the game's step and
// iterations (and, as in every program of the game, Box2D's timer that reads no clock).
// It is written the way the library is meant to be used: the course before the marbles,
// one static body for the walls and pegs, the obstacles driven by their velocities alone,
// collision filtering by the library's own bits. What the game's step costs above it is
// work the game makes the library do, or its own.
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "game/race/CourseDef.h"

namespace bench {

class BareCourse {
public:
    static constexpr float kStep = 0.02f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    BareCourse(const game::CourseDef& course, int marbles) : world_(b2Vec2(0.0f, -9.81f)) {
        buildCourse(course);
        for (const game::CourseObstacle& o : course.obstacles) addObstacle(o, o.position);
        for (std::size_t i = 0; i < course.spawner.positions.size() && !course.spawner.templates.empty(); ++i)
            addObstacle(course.spawner.templates[i % course.spawner.templates.size()],
                        course.spawner.positions[i]);
        addMarbles(course, marbles);
    }

    void step() {
        for (Mover& m : movers_) m.drive(time_);
        world_.Step(kStep, kVelocityIterations, kPositionIterations);
        time_ += kStep;
    }

    // Where the marbles are, for checking that they race down the course.
    float lowestMarble() const {
        float y = 1e9f;
        for (const b2Body* b : marbles_) y = std::min(y, b->GetPosition().y);
        return y;
    }

private:
    static constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

    // A kinematic obstacle: turning at a steady rate, or going to and fro between two
    // points at a steady speed (its velocity turns at each end).
    struct Mover {
        b2Body* body;
        b2Vec2 from, to;
        float speed = 0.0f;  // along from -> to; 0: it turns in place
        bool forth = true;
        void drive(float /*time*/) {
            if (speed <= 0.0f) return;
            const b2Vec2 p = body->GetPosition();
            const b2Vec2 target = forth ? to : from;
            b2Vec2 d = target - p;
            if (d.Length() <= speed * kStep) {
                forth = !forth;
                d = (forth ? to : from) - p;
            }
            const float length = d.Length();
            if (length > 0.0f) body->SetLinearVelocity((speed / length) * d);
        }
    };

    void buildCourse(const game::CourseDef& course) {
        b2BodyDef def;
        b2Body* body = world_.CreateBody(&def);
        for (const game::CourseWall& wall : course.walls)
            for (std::size_t i = 0; i + 1 < wall.points.size(); ++i) {
                b2EdgeShape edge;
                edge.SetTwoSided({wall.points[i].x, wall.points[i].y},
                                 {wall.points[i + 1].x, wall.points[i + 1].y});
                b2FixtureDef f;
                f.shape = &edge;
                f.friction = 0.3f;
                f.restitution = 0.25f;
                body->CreateFixture(&f);
            }
        for (const game::CoursePeg& peg : course.pegs) {
            b2CircleShape circle;
            circle.m_p.Set(peg.centre.x, peg.centre.y);
            circle.m_radius = peg.radius;
            b2FixtureDef f;
            f.shape = &circle;
            f.friction = 0.3f;
            f.restitution = 0.35f;
            body->CreateFixture(&f);
        }
        for (const game::CoursePad& pad : course.pads)
            addSensor(pad.centre, pad.size, pad.rotation * kDegToRad);
        addSensor(course.finishCentre, course.finishSize, 0.0f);
    }

    void addSensor(engine::Vec2 centre, engine::Vec2 size, float angle) {
        b2BodyDef def;
        def.position.Set(centre.x, centre.y);
        def.angle = angle;
        b2PolygonShape box;
        box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
        b2FixtureDef f;
        f.shape = &box;
        f.isSensor = true;
        world_.CreateBody(&def)->CreateFixture(&f);
    }

    void addObstacle(const game::CourseObstacle& o, engine::Vec2 position) {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position.Set(position.x, position.y);
        def.angle = o.rotation * kDegToRad;
        b2Body* body = world_.CreateBody(&def);
        auto add = [&](b2Shape& shape) {
            b2FixtureDef f;
            f.shape = &shape;
            f.friction = 0.2f;
            f.restitution = 0.4f;
            body->CreateFixture(&f);
        };
        const game::ObstacleShape& s = o.shape;
        if (s.kind == game::ObstacleShape::Kind::circle) {
            b2CircleShape circle;
            circle.m_radius = s.radius;
            add(circle);
        } else {
            b2PolygonShape bar;
            bar.SetAsBox(s.size.x * 0.5f, s.size.y * 0.5f);
            add(bar);
            if (s.kind == game::ObstacleShape::Kind::cross) {
                bar.SetAsBox(s.size.y * 0.5f, s.size.x * 0.5f);
                add(bar);
            }
        }
        Mover m{body, def.position, def.position};
        using Kind = game::CourseObstacle::Kind;
        switch (o.kind) {
            case Kind::rotateObject:
            case Kind::turnScript: {
                const float speed = o.rotationSpeed.value_or(o.kind == Kind::turnScript ? 350.0f : 100.0f);
                body->SetAngularVelocity((o.rotateClockwise.value_or(false) ? -speed : speed) * kDegToRad);
                return;
            }
            case Kind::blockFast:
                if (o.startPosition) m.from = def.position + b2Vec2(o.startPosition->x, o.startPosition->y);
                if (o.endPosition) m.to = def.position + b2Vec2(o.endPosition->x, o.endPosition->y);
                m.speed = (m.to - m.from).Length() / 0.45f;
                break;
            case Kind::moveLeftRightStop:
                m.from = def.position - b2Vec2(o.maxDistance.value_or(5.0f), 0.0f);
                m.to = def.position + b2Vec2(o.maxDistance.value_or(5.0f), 0.0f);
                m.speed = o.speed.value_or(10.0f);
                break;
            case Kind::moveSideToSide:
                m.from = def.position - b2Vec2(o.distance.value_or(2.0f), 0.0f);
                m.to = def.position + b2Vec2(o.distance.value_or(2.0f), 0.0f);
                m.speed = o.speed.value_or(2.0f);
                break;
            case Kind::bumper:
            case Kind::conveyor:
            case Kind::trapdoor:
            case Kind::gate:
                // Still bodies here: their kicks, belts, clocks and gates are the game's own rules.
                break;
        }
        if (m.speed > 0.0f) movers_.push_back(m);
    }

    // The marbles start in rows above the cage's centre, a little apart, and fall.
    void addMarbles(const game::CourseDef& course, int count) {
        const float r = course.marbleRadius;
        const int perRow = std::max(1, static_cast<int>(course.cageRadius * 1.4f / (2.2f * r)));
        for (int i = 0; i < count; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.allowSleep = false;
            def.position.Set(
                course.cageCentre.x + (static_cast<float>(i % perRow) - 0.5f * perRow) * 2.2f * r,
                course.cageCentre.y + static_cast<float>(i / perRow) * 2.2f * r);
            b2Body* body = world_.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = r;
            b2FixtureDef f;
            f.shape = &circle;
            f.density = 1.0f;
            f.friction = 0.3f;
            f.restitution = 0.3f;
            body->CreateFixture(&f);
            b2MassData md;
            body->GetMassData(&md);
            const float ratio = 1.0f / md.mass;  // the game's marbles weigh 1
            md.I *= ratio;
            md.mass = 1.0f;
            body->SetMassData(&md);
            marbles_.push_back(body);
        }
    }

    b2World world_;
    std::vector<Mover> movers_;
    std::vector<b2Body*> marbles_;
    float time_ = 0.0f;
};

}  // namespace bench
