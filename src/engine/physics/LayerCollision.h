#pragma once
// The switches that say which physics layers collide (layers 0..31), one set per session
// (the one the calling thread runs, see SessionState). They outlive scenes: a switch set in
// one scene still holds in the next. Every pair starts on. A change refilters the contacts
// that already exist in every live world of the session, so two bodies that touch stop
// touching (or start) at the next step.
#include <array>
#include <cstdint>

namespace engine::physics {

inline constexpr int kLayerCount = 32;

// One session's switches: bit b of row a set when layers a and b do not collide.
using LayerRows = std::array<std::uint32_t, kLayerCount>;

// Whether layers a and b collide by `rows` (out-of-range layers: false).
inline bool layersCollideIn(const LayerRows& rows, int a, int b) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (rows[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

// The switches of the calling thread's session, the very ones the calls below read and
// change, valid while that session lives. A physics world keeps them from its making: it
// asks for every new pair of fixtures the broad-phase finds (hundreds a step with many
// marbles), and looking up the session each time cost more than the check itself.
const LayerRows& sessionLayerRows();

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
