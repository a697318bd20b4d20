#pragma once
// Draws a course in its theme: walls and ramps as shaded strokes, pegs as bumpers, pads
// as illustrated tiles, the finish as a chequered gate. Only drawing: the colliders are
// made by the race set-up, and nothing here changes how a race runs.
#include <cstddef>
#include <functional>

#include "engine/core/Scene.h"
#include "game/art/CourseTheme.h"
#include "game/race/CourseDef.h"

namespace engine {
class Collider2D;
}

namespace game {

class BumperLights;

// The drawing of `wall` as a child of `parent`, named "wall" + index.
void DrawCourseWall(engine::Scene& scene, engine::GameObject& parent, const CourseWall& wall,
                    std::size_t index, const art::CourseTheme& theme);

// The drawing of `peg` as a child of `parent`, named "peg" + index; with `lights`, the
// bumper lights up when `collider` is hit.
void DrawCoursePeg(engine::Scene& scene, engine::GameObject& parent, const CoursePeg& peg, std::size_t index,
                   const art::CourseTheme& theme, const engine::Collider2D& collider, BumperLights* lights);

// The drawing of a kicking bumper of `radius` on its own object `bumper`: a larger
// bumper in the pegs' colours with a ring inside; with `lights`, it lights up when
// `collider` kicks.
void DrawCourseBumper(engine::Scene& scene, engine::GameObject& bumper, float radius,
                      const art::CourseTheme& theme, const engine::Collider2D& collider,
                      BumperLights* lights);

// The drawing of a conveyor's belt of `size` (length, thickness) on its own object
// `belt`: a dark belt round two rollers, with chevrons that run at `speed` where the
// race is drawn.
void DrawCourseConveyor(engine::Scene& scene, engine::GameObject& belt, engine::Vec2 size, float speed,
                        const art::CourseTheme& theme);

// The drawing of a trapdoor of `size` (length, thickness): the door on `door`, which
// swings with it, and the hinge's knob on `hinge`.
void DrawCourseTrapdoor(engine::GameObject& hinge, engine::GameObject& door, engine::Vec2 size,
                        const art::CourseTheme& theme);

// The drawing of a gate's bar of `size` (length, thickness) on its own object `gate`, in
// the cage's colour between two knobs: solid while shut, faint while open. The call that
// shows the change (for Gate::onShut).
std::function<void(bool shut)> DrawCourseGate(engine::Scene& scene, engine::GameObject& gate,
                                              engine::Vec2 size, const art::CourseTheme& theme);

// The tile of `pad` on the pad's own object (`padObject`, placed and turned as the pad).
void DrawCoursePad(engine::Scene& scene, engine::GameObject& padObject, const CoursePad& pad,
                   const art::CourseTheme& theme);

// The chequered band as the sprite of the finish line's object (`finish`, scaled by the
// caller to fit a band of 4 x 0.2 units to the finish's size), and the gate's two posts as
// a root object of their own ("finishGate").
void DrawFinishGate(engine::Scene& scene, engine::GameObject& finish, const CourseDef& course);

}  // namespace game
