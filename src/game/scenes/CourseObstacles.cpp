/*
 * Turns a course's description into live scene objects, giving each pad or obstacle its collider,
 * its behaviour component and its drawing. BuildCourseObstacles is the way in: it lays the pads,
 * then the fixed obstacles, then a spawner filled with positions and with factories that call
 * BuildObstacle later, when a copy is wanted. Fixed and placed obstacles thus go through the same
 * code and differ only in parent, position and name. They share one random stream and one optional
 * BumperLights, which is looked up on the course root and so has to be there before the build
 * starts.
 */
#include "game/scenes/CourseObstacles.h"

#include <string>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ShapeRenderer.h"
#include "game/art/Theme.h"
#include "game/obstacles/Background.h"
#include "game/obstacles/BlockFast.h"
#include "game/obstacles/BoostBalls.h"
#include "game/obstacles/Bumper.h"
#include "game/obstacles/Conveyor.h"
#include "game/obstacles/Gate.h"
#include "game/obstacles/MoveLeftRightStop.h"
#include "game/obstacles/MoveSideToSide.h"
#include "game/obstacles/ObstacleSpawner.h"
#include "game/obstacles/RotateObject.h"
#include "game/obstacles/StartBounce.h"
#include "game/obstacles/StopBounce.h"
#include "game/obstacles/Trapdoor.h"
#include "game/obstacles/WakeOnMarble.h"
#include "game/obstacles/turnScript.h"
#include "game/race/BumperLights.h"
#include "game/scenes/CourseLook.h"

namespace game {
namespace {

// Colours that tell the kinds apart at a glance on the night-blue backdrop.
constexpr engine::Color kBlockColour{0.937f, 0.322f, 0.369f, 1.0f};   // shuttling block: red
constexpr engine::Color kSliderColour{0.235f, 0.706f, 0.980f, 1.0f};  // sliders: sky blue
constexpr engine::Color kGliderColour{0.298f, 0.800f, 0.471f, 1.0f};  // glider: green
constexpr engine::Color kSpinnerColour{0.761f, 0.486f, 1.0f, 1.0f};   // vanishing spinner: violet
constexpr engine::Color kFanColour{1.0f, 0.757f, 0.224f, 1.0f};       // fan: amber
// The moving kinds get this pair through material(). Bumpers and gates take the friction too, but
// each brings its own restitution.
constexpr float kObstacleFriction = 0.2f;
constexpr float kObstacleRestitution = 0.4f;
// A bumper is livelier than a peg; a belt grips what rolls onto it; a door is a floor.
constexpr float kBumperRestitution = 0.5f;
constexpr float kBeltFriction = 0.9f;
constexpr float kBeltRestitution = 0.1f;
constexpr float kDoorFriction = 0.3f;
// Also the restitution of a gate's bar.
constexpr float kDoorRestitution = 0.25f;

// Bumper, conveyor, trapdoor and gate get their colours from the theme, so BuildObstacle leaves
// the value returned for them alone. The switch has no default, which lets a compiler warn when a
// new kind is not listed.
engine::Color colourOf(CourseObstacle::Kind kind) {
    switch (kind) {
        case CourseObstacle::Kind::blockFast:
            return kBlockColour;
        case CourseObstacle::Kind::moveLeftRightStop:
            return kSliderColour;
        case CourseObstacle::Kind::moveSideToSide:
            return kGliderColour;
        case CourseObstacle::Kind::rotateObject:
            return kSpinnerColour;
        case CourseObstacle::Kind::turnScript:
        case CourseObstacle::Kind::bumper:
        case CourseObstacle::Kind::conveyor:
        case CourseObstacle::Kind::trapdoor:
        case CourseObstacle::Kind::gate:
            break;
    }
    return kFanColour;
}

// Returns the collider as its own type, not as a Collider2D, so that the caller can chain
// setRadius or setSize onto it.
template <class C>
C& material(C& collider) {
    collider.setFriction(kObstacleFriction);
    collider.setRestitution(kObstacleRestitution);
    return collider;
}

// A kinematic body with the shape's colliders and drawing: moved by its component, it
// pushes the marbles in its way.
void addBody(engine::GameObject& o, const ObstacleShape& shape, engine::Color colour) {
    o.addComponent<engine::Rigidbody2D>().setBodyType(engine::BodyType::kinematicBody);
    // Half the shorter side rounds the ends fully: a 3 x 0.4 bar gets a corner of 0.2. Only the
    // drawing is rounded; the box collider keeps the full size.
    const float corner = 0.5f * std::min(shape.size.x, shape.size.y);
    switch (shape.kind) {
        case ObstacleShape::Kind::circle:
            material(o.addComponent<engine::CircleCollider2D>()).setRadius(shape.radius);
            o.addComponent<engine::ShapeRenderer>().setCircle(shape.radius, colour, true);
            break;
        case ObstacleShape::Kind::cross: {
            material(o.addComponent<engine::BoxCollider2D>()).setSize(shape.size);
            // The second arm is the same box with its sides swapped: 3 x 0.4 gives 3 x 0.4 and 0.4
            // x 3. Both colliders sit on the one body, so they turn together.
            material(o.addComponent<engine::BoxCollider2D>()).setSize({shape.size.y, shape.size.x});
            o.addComponent<engine::ShapeRenderer>().setRoundedRect(shape.size.x, shape.size.y, corner,
                                                                   colour);
            // The second arm's drawing is a child turned by a quarter, matching the swapped box
            // above. It has no collider of its own, since the parent's body already carries both.
            engine::GameObject& blade = o.scene().createObject("blade", &o);
            blade.transform().rotation = 90.0f;
            blade.addComponent<engine::ShapeRenderer>().setRoundedRect(shape.size.x, shape.size.y, corner,
                                                                       colour);
            engine::GameObject& hub = o.scene().createObject("hub", &o);
            // At 0.9 of the thickness as radius, the hub is wider than the arms and covers their
            // crossing: arms 0.4 thick get a hub 0.72 across.
            hub.addComponent<engine::ShapeRenderer>().setCircle(shape.size.y * 0.9f, theme::text);
            break;
        }
        case ObstacleShape::Kind::box:
            material(o.addComponent<engine::BoxCollider2D>()).setSize(shape.size);
            o.addComponent<engine::ShapeRenderer>().setRoundedRect(shape.size.x, shape.size.y, corner,
                                                                   colour);
            break;
    }
}

// A kinematic body that never moves by itself, with one collider of `shape` (a circle or
// a box) and its material.
engine::Collider2D& addStill(engine::GameObject& o, const ObstacleShape& shape, float friction,
                             float restitution) {
    o.addComponent<engine::Rigidbody2D>().setBodyType(engine::BodyType::kinematicBody);
    engine::Collider2D* c = nullptr;
    // Every kind but the circle ends up as a single box of shape.size, so a cross would lose its
    // second arm here.
    if (shape.kind == ObstacleShape::Kind::circle) {
        auto& circle = o.addComponent<engine::CircleCollider2D>();
        circle.setRadius(shape.radius);
        c = &circle;
    } else {
        auto& box = o.addComponent<engine::BoxCollider2D>();
        box.setSize(shape.size);
        c = &box;
    }
    c->setFriction(friction);
    c->setRestitution(restitution);
    // Handed back so that the caller can tie it to the bumper lights or turn it into a trigger.
    return *c;
}

// Builds pad number `index` under `parent`. The plain "pad" name is replaced in the switch by one
// that tells the kind, with the same index, so the numbers run over all pads together and not per
// kind.
void buildPad(engine::Scene& scene, engine::GameObject& parent, const CourseDef& course, std::size_t index) {
    const CoursePad& pad = course.pads[index];
    engine::GameObject& o = scene.createObject("pad" + std::to_string(index), &parent);
    o.transform().localPosition = {pad.centre.x, pad.centre.y, 0.0f};
    o.transform().rotation = pad.rotation;
    auto& trigger = o.addComponent<engine::BoxCollider2D>();
    trigger.setSize(pad.size);
    // A trigger notices the marbles without stopping them, so they roll through the pad while its
    // component acts on them.
    trigger.setTrigger(true);
    switch (pad.kind) {
        case CoursePad::Kind::boost:
            o.setName("boostPad" + std::to_string(index));
            o.addComponent<BoostBalls>();
            break;
        case CoursePad::Kind::startBounce:
            o.setName("startBouncePad" + std::to_string(index));
            o.addComponent<StartBounce>();
            break;
        case CoursePad::Kind::stopBounce:
            o.setName("stopBouncePad" + std::to_string(index));
            o.addComponent<StopBounce>();
            break;
    }
    DrawCoursePad(scene, o, pad, course.theme);
}

}  // namespace

// Optional fields of `def` are copied only when set, so a field left out keeps the component's own
// default. Five kinds finish inside the switch because they need their own look, material or child
// objects; the other four break out to the shared tail, which turns the object and gives it its
// body. The object returned is always the outermost one, so moving it or switching it off takes
// the whole obstacle along.
engine::GameObject& BuildObstacle(engine::Scene& scene, engine::GameObject* parent, const CourseObstacle& def,
                                  engine::Vec2 at, const std::string& name,
                                  const std::shared_ptr<engine::Random>& random,
                                  const art::CourseTheme& theme, BumperLights* lights) {
    engine::GameObject& o = scene.createObject(name, parent);
    o.transform().localPosition = {at.x, at.y, 0.0f};
    const engine::Color colour = colourOf(def.kind);
    switch (def.kind) {
        case CourseObstacle::Kind::bumper: {
            auto& c = o.addComponent<Bumper>();
            if (def.kick) c.kick = *def.kick;
            o.transform().rotation = def.rotation;
            engine::Collider2D& collider = addStill(o, def.shape, kObstacleFriction, kBumperRestitution);
            DrawCourseBumper(scene, o, def.shape.radius, theme, collider, lights);
            // The callback holds plain references: the collider sits on the same object as the
            // Bumper, but `lights` belongs to the course root and must outlive the bumper. Without
            // lights no callback is set.
            if (lights) c.onKick = [lights, &collider] { lights->Hit(collider); };
            return o;
        }
        case CourseObstacle::Kind::conveyor: {
            auto& c = o.addComponent<Conveyor>();
            if (def.speed) c.speed = *def.speed;
            o.transform().rotation = def.rotation;
            addStill(o, def.shape, kBeltFriction, kBeltRestitution);
            // Takes c.speed and not def.speed, so the chevrons also match the belt when the course
            // gives no speed. The override above must therefore come first.
            DrawCourseConveyor(scene, o, def.shape.size, c.speed, theme);
            return o;
        }
        case CourseObstacle::Kind::trapdoor: {
            // The door turns about its hinge, a child at the door's left (or right) end;
            // this object stays at the shut door's centre, so that a spawner places it
            // like any other obstacle.
            const bool right = def.hingeRight.value_or(false);
            // Signed distance from the door's centre to its hinge. A door 2 long has its hinge at
            // -1 by default and at +1 with hingeRight.
            const float half = 0.5f * def.shape.size.x * (right ? 1.0f : -1.0f);
            o.transform().rotation = def.rotation;
            engine::GameObject& hinge = scene.createObject("hinge", &o);
            hinge.transform().localPosition = {half, 0.0f, 0.0f};
            auto& c = hinge.addComponent<Trapdoor>();
            c.drawRange = floatDrawFrom(random);
            if (def.period) c.period = *def.period;
            if (def.openTime) c.openTime = *def.openTime;
            if (def.phase) c.phase = *def.phase;
            if (def.randomPhase) c.randomPhase = *def.randomPhase;
            c.hingeRight = right;
            engine::GameObject& door = scene.createObject("door", &hinge);
            // Undoes the hinge's offset: with the hinge at -1 the door sits at +1 from it, back on
            // this object's centre. Turning the hinge then swings the door about its end.
            door.transform().localPosition = {-half, 0.0f, 0.0f};
            // The body and collider go on the door, not on the hinge, so they follow the swing.
            addStill(door, def.shape, kDoorFriction, kDoorRestitution);
            DrawCourseTrapdoor(hinge, door, def.shape.size, theme);
            return o;
        }
        case CourseObstacle::Kind::gate: {
            auto& c = o.addComponent<Gate>();
            if (def.closedTime) c.closedTime = *def.closedTime;
            o.transform().rotation = def.rotation;
            // The bar starts as a trigger, so it does not block marbles to begin with.
            addStill(o, def.shape, kObstacleFriction, kDoorRestitution).setTrigger(true);
            c.onShut = DrawCourseGate(scene, o, def.shape.size, theme);
            return o;
        }
        case CourseObstacle::Kind::blockFast: {
            // The block moves relative to this holder, so a placed copy shuttles where it
            // was placed.
            engine::GameObject& block = scene.createObject("block", &o);
            auto& c = block.addComponent<BlockFast>();
            c.drawRange = floatDrawFrom(random);
            if (def.startPosition) c.startPosition = *def.startPosition;
            if (def.endPosition) c.endPosition = *def.endPosition;
            // Set after the overrides, so the block already stands at its real start before its
            // component first runs.
            block.transform().localPosition = c.startPosition;
            // The turn goes on the block and not on the holder. The start and end positions are in
            // the holder's space, so a rotation tilts the block but leaves its path as the course
            // gives it.
            block.transform().rotation = def.rotation;
            addBody(block, def.shape, colour);
            return o;
        }
        case CourseObstacle::Kind::moveLeftRightStop: {
            auto& c = o.addComponent<MoveLeftRightStop>();
            c.drawRange = floatDrawFrom(random);
            if (def.speed) c.speed = *def.speed;
            if (def.maxDistance) c.maxDistance = *def.maxDistance;
            break;
        }
        case CourseObstacle::Kind::moveSideToSide: {
            auto& c = o.addComponent<MoveSideToSide>();
            c.drawRange = floatDrawFrom(random);
            if (def.speed) c.speed = *def.speed;
            if (def.distance) c.distance = *def.distance;
            break;
        }
        case CourseObstacle::Kind::rotateObject: {
            auto& c = o.addComponent<RotateObject>();
            if (def.rotationSpeed) c.rotationSpeed = *def.rotationSpeed;
            break;
        }
        case CourseObstacle::Kind::turnScript: {
            auto& c = o.addComponent<turnScript>();
            if (def.rotationSpeed) c.rotationSpeed = *def.rotationSpeed;
            if (def.rotateClockwise) c.rotateClockwise = *def.rotateClockwise;
            break;
        }
    }
    // Shared tail of the two sliding and the two turning kinds. For the turning ones, def.rotation
    // is the angle they start from.
    o.transform().rotation = def.rotation;
    addBody(o, def.shape, colour);
    return o;
}

// All random draws come from the one stream, so adding, dropping or reordering a draw shifts the
// values of those that follow.
void BuildCourseObstacles(engine::Scene& scene, engine::GameObject& courseRoot, const CourseDef& course,
                          const std::shared_ptr<engine::Random>& random) {
    for (std::size_t i = 0; i < course.pads.size(); ++i) buildPad(scene, courseRoot, course, i);
    // Null when the root carries no lights; the bumpers are then built without a flash.
    BumperLights* lights = courseRoot.getComponent<BumperLights>();

    for (std::size_t i = 0; i < course.obstacles.size(); ++i) {
        const CourseObstacle& def = course.obstacles[i];
        engine::GameObject& o = BuildObstacle(scene, &courseRoot, def, def.position,
                                              "obstacle" + std::to_string(i), random, course.theme, lights);
        // Both fields are needed; with only one of them the obstacle is active from the start.
        if (def.wakeCentre && def.wakeSize) {
            o.setActive(false);
            // The area is a sibling of the obstacle and not its child, so switching the obstacle
            // off does not switch off the trigger that has to wake it.
            engine::GameObject& wake = scene.createObject("wakeArea" + std::to_string(i), &courseRoot);
            // wakeCentre is an offset from the obstacle: one at (2, -10) with an offset of (0, 3)
            // has its area at (2, -7). The obstacle's rotation does not turn this offset.
            wake.transform().localPosition = {def.position.x + def.wakeCentre->x,
                                              def.position.y + def.wakeCentre->y, 0.0f};
            auto& trigger = wake.addComponent<engine::BoxCollider2D>();
            trigger.setSize(*def.wakeSize);
            trigger.setTrigger(true);
            wake.addComponent<WakeOnMarble>().target = &o;
        }
    }

    // Made even when the course lists no positions or templates; its lists are then empty. Its own
    // transform is left alone, so the positions below are plain course coordinates.
    engine::GameObject& spawnerObject = scene.createObject("obstacleSpawner");
    auto& spawner = spawnerObject.addComponent<ObstacleSpawner>();
    spawner.drawIndex = indexDrawFrom(random);
    for (std::size_t i = 0; i < course.spawner.positions.size(); ++i) {
        engine::GameObject& p = scene.createObject("obstaclePosition" + std::to_string(i), &spawnerObject);
        p.transform().localPosition = {course.spawner.positions[i].x, course.spawner.positions[i].y, 0.0f};
        spawner.obstaclePositions.push_back(&p);
    }
    for (std::size_t i = 0; i < course.spawner.templates.size(); ++i) {
        // Each factory may run long after this function has returned, so it holds copies of the
        // template and the theme and a share of the random stream instead of references into
        // `course`. `lights` is a bare pointer and must still be alive at that time.
        spawner.obstaclesToSpawn.push_back(
            [def = course.spawner.templates[i], i, random, theme = course.theme, lights](
                engine::Scene& s, engine::GameObject* parent) -> engine::GameObject& {
                // Built at the origin of the parent it is given, so that parent decides where the
                // copy stands. The name carries the template's index, so two copies of one
                // template share a name.
                return BuildObstacle(s, parent, def, {}, "placedObstacle" + std::to_string(i), random, theme,
                                     lights);
            });
    }
}

}  // namespace game
