#include "game/scenes/CourseLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/art/CourseArt.h"
#include "game/art/Sprites.h"
#include "game/race/BumperLights.h"
#include "game/scenes/ConveyorLook.h"

namespace game {
namespace {

// Sorting orders of the course's drawings: the backdrop is far below, pads lie under the
// walls, the finish band under the pads, the gate's posts over the walls, marbles above all.
constexpr int kFinishBandOrder = -10;
constexpr int kPadOrder = -5;
constexpr int kWallEdgeOrder = -3;
constexpr int kWallFillOrder = -2;
constexpr int kWallShineOrder = -1;
constexpr int kGateOrder = 1;
// The moving pieces lie over the walls and under the marbles, their marks over them.
constexpr int kPieceOrder = 0;
constexpr int kPieceMarkOrder = 1;
// Chevrons on a belt, about this far apart.
constexpr float kChevronGap = 0.45f;
constexpr float kPixelsPerUnit = 100.0f;  // the sprites' own scale
// Pad tiles are painted at this many pixels per world unit, enough for a 1080 px wide window.
constexpr float kPadPixelsPerUnit = 128.0f;

engine::Color withAlpha(engine::Color c, float a) {
    return {c.r, c.g, c.b, a};
}

}  // namespace

void DrawCourseWall(engine::Scene& scene, engine::GameObject& parent, const CourseWall& wall,
                    std::size_t index, const art::CourseTheme& theme) {
    engine::GameObject& o = scene.createObject("wall" + std::to_string(index), &parent);
    const art::CourseTheme::Walls& look = theme.walls;
    if (look.style == art::CourseTheme::Walls::Style::tube) {
        // All rims lie under all bodies, so where walls meet they join without a seam.
        auto& edge = o.addComponent<engine::ShapeRenderer>();
        edge.setPolyline(wall.points, look.thickness * 1.7f, look.edge);
        edge.sortingOrder = kWallEdgeOrder;
    }
    auto& body = o.addComponent<engine::ShapeRenderer>();
    body.setPolyline(wall.points, look.thickness, look.fill);
    body.sortingOrder = kWallFillOrder;
    if (look.style == art::CourseTheme::Walls::Style::tube) {
        auto& shine = o.addComponent<engine::ShapeRenderer>();
        shine.setPolyline(wall.points, look.thickness * 0.3f, withAlpha(look.shine, 0.6f));
        shine.sortingOrder = kWallShineOrder;
    }
}

void DrawCoursePeg(engine::Scene& scene, engine::GameObject& parent, const CoursePeg& peg, std::size_t index,
                   const art::CourseTheme& theme, const engine::Collider2D& collider, BumperLights* lights) {
    engine::GameObject& o = scene.createObject("peg" + std::to_string(index), &parent);
    o.transform().localPosition = {peg.centre.x, peg.centre.y, 0.0f};
    auto& rim = o.addComponent<engine::ShapeRenderer>();
    rim.setCircle(peg.radius, theme.pegs.rim);
    auto& face = o.addComponent<engine::ShapeRenderer>();
    face.setCircle(peg.radius * 0.66f, theme.pegs.face);
    // A small shine towards the light (top left) makes it a dome.
    engine::GameObject& shine = scene.createObject("shine", &o);
    shine.transform().localPosition = {-peg.radius * 0.28f, peg.radius * 0.28f, 0.0f};
    shine.addComponent<engine::ShapeRenderer>().setCircle(peg.radius * 0.22f, {1.0f, 1.0f, 1.0f, 0.55f});
    if (lights) lights->Add(collider, o, rim, face, theme.pegs.flash);
}

void DrawCourseBumper(engine::Scene& scene, engine::GameObject& bumper, float radius,
                      const art::CourseTheme& theme, const engine::Collider2D& collider,
                      BumperLights* lights) {
    engine::GameObject& look = scene.createObject("look", &bumper);
    auto& rim = look.addComponent<engine::ShapeRenderer>();
    rim.setCircle(radius, theme.pegs.rim);
    rim.sortingOrder = kPieceOrder;
    auto& face = look.addComponent<engine::ShapeRenderer>();
    face.setCircle(radius * 0.74f, theme.pegs.face);
    face.sortingOrder = kPieceOrder;
    // A ring inside the face tells a kicking bumper from a plain peg.
    std::vector<engine::Vec2> ring;
    constexpr int kRingPoints = 24;
    for (int i = 0; i < kRingPoints; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kRingPoints;
        ring.push_back({radius * 0.46f * std::cos(a), radius * 0.46f * std::sin(a)});
    }
    auto& inner = look.addComponent<engine::ShapeRenderer>();
    inner.setPolyline(std::move(ring), radius * 0.12f, theme.pegs.rim, true);
    inner.sortingOrder = kPieceMarkOrder;
    engine::GameObject& shine = scene.createObject("shine", &look);
    shine.transform().localPosition = {-radius * 0.3f, radius * 0.3f, 0.0f};
    auto& dot = shine.addComponent<engine::ShapeRenderer>();
    dot.setCircle(radius * 0.18f, {1.0f, 1.0f, 1.0f, 0.55f});
    dot.sortingOrder = kPieceMarkOrder;
    if (lights) lights->Add(collider, look, rim, face, theme.pegs.flash);
}

void DrawCourseConveyor(engine::Scene& scene, engine::GameObject& belt, engine::Vec2 size, float speed,
                        const art::CourseTheme& theme) {
    const float length = size.x, thick = size.y;
    // A dark belt inside a rim of the walls' colour, which keeps it readable on a dark
    // backdrop.
    auto& rim = belt.addComponent<engine::ShapeRenderer>();
    rim.setRoundedRect(length, thick, 0.5f * thick, theme.walls.fill);
    rim.sortingOrder = kPieceOrder;
    auto& body = belt.addComponent<engine::ShapeRenderer>();
    body.setRoundedRect(length - 0.3f * thick, 0.7f * thick, 0.35f * thick, theme.walls.edge);
    body.sortingOrder = kPieceOrder;
    // The rollers at both ends.
    for (int side : {-1, 1}) {
        engine::GameObject& roller = scene.createObject(side < 0 ? "rollerLeft" : "rollerRight", &belt);
        roller.transform().localPosition = {static_cast<float>(side) * 0.5f * (length - thick), 0.0f, 0.0f};
        auto& disc = roller.addComponent<engine::ShapeRenderer>();
        disc.setCircle(0.32f * thick, theme.walls.shine);
        disc.sortingOrder = kPieceMarkOrder;
    }
    // The chevrons run between the rollers, pointing the way the top of the belt goes.
    const float span = length - 2.0f * thick;
    if (span <= 0.0f) return;
    const int count = std::max(1, static_cast<int>(span / kChevronGap));
    const float h = 0.3f * thick, w = (speed < 0.0f ? -1.0f : 1.0f) * 0.25f * thick;
    // A race nobody watches has no use for marks that move.
    ConveyorLook* look =
        engine::Runtime::current().drawsFrames() ? &belt.addComponent<ConveyorLook>() : nullptr;
    if (look) {
        look->speed = speed;
        look->span = span;
    }
    for (int i = 0; i < count; ++i) {
        engine::GameObject& mark = scene.createObject("chevron", &belt);
        mark.transform().localPosition = {-0.5f * span + span * static_cast<float>(i) / count, 0.0f, 0.0f};
        auto& line = mark.addComponent<engine::ShapeRenderer>();
        line.setPolyline({{-w, h}, {w, 0.0f}, {-w, -h}}, 0.12f * thick, theme.pads.boost);
        line.sortingOrder = kPieceMarkOrder;
        if (look) look->marks.push_back(&mark);
    }
}

void DrawCourseTrapdoor(engine::GameObject& hinge, engine::GameObject& door, engine::Vec2 size,
                        const art::CourseTheme& theme) {
    const float length = size.x, thick = size.y;
    auto& rim = door.addComponent<engine::ShapeRenderer>();
    rim.setRoundedRect(length, thick, 0.3f * thick, theme.walls.fill);
    rim.sortingOrder = kPieceOrder;
    auto& panel = door.addComponent<engine::ShapeRenderer>();
    panel.setRoundedRect(length - 0.5f * thick, 0.55f * thick, 0.2f * thick, theme.pads.heavyGravity);
    panel.sortingOrder = kPieceMarkOrder;
    auto& knob = hinge.addComponent<engine::ShapeRenderer>();
    knob.setCircle(0.75f * thick, theme.walls.shine);
    knob.sortingOrder = kPieceMarkOrder;
}

std::function<void(bool shut)> DrawCourseGate(engine::Scene& scene, engine::GameObject& gate,
                                              engine::Vec2 size, const art::CourseTheme& theme) {
    const float length = size.x, thick = size.y;
    auto& bar = gate.addComponent<engine::ShapeRenderer>();
    bar.setRoundedRect(length, thick, 0.5f * thick, theme.cage);
    bar.sortingOrder = kPieceOrder;
    for (int side : {-1, 1}) {
        engine::GameObject& knob = scene.createObject(side < 0 ? "knobLeft" : "knobRight", &gate);
        knob.transform().localPosition = {static_cast<float>(side) * 0.5f * length, 0.0f, 0.0f};
        auto& disc = knob.addComponent<engine::ShapeRenderer>();
        disc.setCircle(0.7f * thick, theme.walls.shine);
        disc.sortingOrder = kPieceMarkOrder;
    }
    const engine::Color solid = theme.cage;
    return [&bar, solid](bool shut) { bar.fill = withAlpha(solid, shut ? solid.a : 0.25f * solid.a); };
}

void DrawCoursePad(engine::Scene& scene, engine::GameObject& padObject, const CoursePad& pad,
                   const art::CourseTheme& theme) {
    art::PadIcon icon = art::PadIcon::boost;
    engine::Color colour = theme.pads.boost;
    switch (pad.kind) {
        case CoursePad::Kind::boost:
            break;
        case CoursePad::Kind::startBounce:
            icon = art::PadIcon::lightGravity;
            colour = theme.pads.lightGravity;
            break;
        case CoursePad::Kind::stopBounce:
            icon = art::PadIcon::heavyGravity;
            colour = theme.pads.heavyGravity;
            break;
    }
    const int w = std::max(8, static_cast<int>(std::lround(pad.size.x * kPadPixelsPerUnit)));
    const int h = std::max(8, static_cast<int>(std::lround(pad.size.y * kPadPixelsPerUnit)));
    // A child carries the picture, so that its scale leaves the pad's trigger alone.
    engine::GameObject& tile = scene.createObject("tile", &padObject);
    tile.transform().localScale = {kPixelsPerUnit / kPadPixelsPerUnit, kPixelsPerUnit / kPadPixelsPerUnit};
    auto& sprite = tile.addComponent<engine::SpriteRenderer>();
    // Painted only where someone watches: a race nobody draws (simulate, the chance
    // estimate) would paint every pad's picture for each race, as much work as a few
    // hundred of its physics steps.
    if (engine::Runtime::current().drawsFrames())
        sprite.sprite = art::padTile(icon, w, h, colour, theme.pads.icon);
    sprite.sortingOrder = kPadOrder;
}

void DrawFinishGate(engine::Scene& scene, engine::GameObject& finish, const CourseDef& course) {
    const art::CourseTheme::Finish& look = course.theme.finish;
    const engine::Vec2 size = course.finishSize;
    // The band is the finish object's own sprite: the object is scaled to fit it.
    auto& bandSprite = finish.addComponent<engine::SpriteRenderer>();
    if (engine::Runtime::current().drawsFrames())
        bandSprite.sprite = art::checkerboard(40, 2, 10, look.light, look.dark);
    bandSprite.sortingOrder = kFinishBandOrder;
    // Posts at both ends of the band rise above it, with a knob on top: the gate. They hang
    // from an object of their own, unscaled.
    engine::GameObject& gate = scene.createObject("finishGate");
    gate.transform().localPosition = {course.finishCentre.x, course.finishCentre.y, 0.0f};
    const float postHeight = std::max(1.2f, size.y * 3.0f), postWidth = 0.2f;
    for (int side : {-1, 1}) {
        engine::GameObject& post = scene.createObject(side < 0 ? "postLeft" : "postRight", &gate);
        post.transform().localPosition = {static_cast<float>(side) * (size.x * 0.5f - postWidth * 0.5f),
                                          postHeight * 0.5f - size.y * 0.5f, 0.0f};
        auto& bar = post.addComponent<engine::ShapeRenderer>();
        bar.setRoundedRect(postWidth, postHeight, postWidth * 0.5f, look.posts);
        bar.sortingOrder = kGateOrder;
        engine::GameObject& knob = scene.createObject("knob", &post);
        knob.transform().localPosition = {0.0f, postHeight * 0.5f, 0.0f};
        auto& ball = knob.addComponent<engine::ShapeRenderer>();
        ball.setCircle(postWidth * 0.9f, look.posts, true);
        ball.sortingOrder = kGateOrder;
    }
}

}  // namespace game
