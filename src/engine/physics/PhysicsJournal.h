#pragma once
// A plain record of every call a physics world makes to the physics library that changes
// its bodies (moves, velocities, forces, impulses, settings, bodies and fixtures made or
// removed, enabling, refiltering) and of each step, in the order they were made. A second
// world built the same way and fed the journal (PhysicsWorld::replay) then does exactly
// the library work of the first, without components, transforms or events: what a
// benchmark needs to set a scene's frames against its own world alone.
//
// Bodies and fixtures are named by the serial their world gave them when it made them,
// so two worlds built alike name them alike. The entries are one flat vector, the few
// variable-length parts (a polygon's points) a second one, so reading them back costs
// next to nothing beside the library's own work.
#include <cstdint>
#include <vector>

namespace engine {

class Collider2D;

struct PhysicsJournal {
    enum class Op : std::uint8_t {
        step,                // v[0]: dt
        createBody,          // v: type, x, y, angle (radians); flag: enabled
        destroyBody,         //
        setType,             // v[0]: type
        setGravityScale,     // v[0]
        setBullet,           // flag
        setFixedRotation,    // flag
        setSleepingAllowed,  // flag
        setLinearDamping,    // v[0]
        setAngularDamping,   // v[0]
        setLinearVelocity,   // v[0], v[1]
        setAngularVelocity,  // v[0] (radians per second)
        setAwake,            // flag
        setEnabled,          // flag
        setTransform,        // v: x, y, angle (radians)
        setMassData,         // v: mass, centre x, centre y, inertia
        applyForce,          // v[0], v[1]; flag: wake
        applyImpulse,        // v[0], v[1]; flag: wake
        createFixture,       // fixture; v: density, friction, restitution, surface speed; flag: sensor;
                             // data from `extra`: kind, radius, point count, points
        destroyFixture,      // fixture
        refilter,            // fixture
        layerSwitch,         // body, fixture: the two layers; flag: collide
    };
    struct Entry {
        Op op;
        bool flag = false;
        std::uint32_t body = 0;
        std::uint32_t fixture = 0;
        std::uint32_t extra = 0;  // offset into `data`
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const Collider2D* collider = nullptr;  // createFixture: whose layer filters it
    };

    std::vector<Entry> entries;
    std::vector<float> data;

    void clear() {
        entries.clear();
        data.clear();
    }
    std::size_t stepCount() const;
};

}  // namespace engine
