/*
 * Keeps a symmetric 32 by 32 bit matrix of ignored layer pairs in the session's state.
 * setLayerCollision() checks the layers, flips the bits through setLayerSwitch() and only then has
 * the worlds refilter, so that they read the new switch.
 */
#include "engine/physics/LayerCollision.h"

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {
namespace {
// The switches of one session. Bit b of row a: layers a and b do not collide.
struct LayerSwitches {
    static constexpr bool carriesOn = true;
    LayerRows ignored{};
};

LayerRows& ignoredRows() {
    return SessionState::current().local<LayerSwitches>().ignored;
}

bool valid(int layer) {
    return layer >= 0 && layer < kLayerCount;
}
}  // namespace

const LayerRows& sessionLayerRows() {
    return ignoredRows();
}

bool layersCollide(int a, int b) {
    return layersCollideIn(ignoredRows(), a, b);
}

void setLayerCollision(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) {
        log::error("setLayerCollision: layers are 0 to 31, not " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    // A setting that already holds costs no refilter.
    if (layersCollide(a, b) == collide) return;
    setLayerSwitch(a, b, collide);
    PhysicsWorld::refilterAll(a, b);
}

// Writes both rows so that a lookup in either order agrees: switching off (2, 5) sets bit 5 of row
// 2 and bit 2 of row 5. With a equal to b, the same bit is simply written twice.
void setLayerSwitch(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) return;
    auto& ignored = ignoredRows();
    auto& rowA = ignored[static_cast<std::size_t>(a)];
    auto& rowB = ignored[static_cast<std::size_t>(b)];
    if (collide) {
        rowA &= ~(1u << b);
        rowB &= ~(1u << a);
    } else {
        rowA |= 1u << b;
        rowB |= 1u << a;
    }
}

void resetLayerCollisions() {
    // Starting b at a visits each unordered pair once, a layer with itself included: 32 * 33 / 2 =
    // 528 pairs. Each pair found off causes its own refilter.
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = a; b < kLayerCount; ++b)
            if (!layersCollide(a, b)) setLayerCollision(a, b, true);
}

}  // namespace engine::physics
