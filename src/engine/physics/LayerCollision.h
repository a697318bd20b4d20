#pragma once
// The switches that say which physics layers collide (layers 0..31), one set per session
// (the one the calling thread runs, see SessionState). They outlive scenes: a switch set in
// one scene still holds in the next. Every pair starts on. A change refilters the contacts
// that already exist in every live world of the session, so two bodies that touch stop
// touching (or start) at the next step.
namespace engine::physics {

inline constexpr int kLayerCount = 32;

// Whether bodies on layers a and b collide (symmetric). Out-of-range layers: false.
bool layersCollide(int a, int b);
// Switches collisions between layers a and b on or off (both orders at once).
// Out-of-range layers write one error line and change nothing.
void setLayerCollision(int a, int b, bool collide);
// Sets one switch without refiltering any world: for replaying a physics journal, which
// records the refiltering itself. Out-of-range layers change nothing.
void setLayerSwitch(int a, int b, bool collide);
// Every pair back on (as a new session has them).
void resetLayerCollisions();

}  // namespace engine::physics
