#pragma once
// Base of the 2D colliders. A collider belongs to the body of the Rigidbody2D on its own
// object; an object with colliders and no Rigidbody2D gets a static body. Shapes are in
// the object's local units (scaled by the object's world scale when the body is built).
//
// Changing a collider's shape or material after it was created rebuilds its fixtures at
// once (a change of its object's scale, before the next physics step).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The plain geometry a collider hands to the physics world.
struct ColliderShape {
    enum class Kind { circle, polygon, edges };
    Kind kind = Kind::circle;
    Vec2 centre;               // circle centre (local)
    float radius = 0.5f;       // circle radius (local)
    std::vector<Vec2> points;  // polygon (convex, up to 8) or the edge line's points (local)
};

class Collider2D : public Component {
public:
    Collider2D() { skipTicks(); }
    // A trigger (sensor) reports enter and leave but does not push anything.
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float restitution() const { return restitution_; }
    void setRestitution(float restitution);
    // Mass per square unit; a Rigidbody2D with a set mass overrides the sum.
    float density() const { return density_; }
    void setDensity(float density);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    // A moving surface (a conveyor belt): what touches it is carried along it at this
    // speed, in units per second, by friction. Positive runs clockwise round the
    // collider (rightwards along the top of a level box), negative anticlockwise.
    float surfaceSpeed() const { return surfaceSpeed_; }
    void setSurfaceSpeed(float speed);

    virtual ColliderShape shape() const = 0;

    void onCreate() override;
    void onDestroy() override;

    // Used by the physics world.
    bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }
    // Grows whenever any collider of the process is marked dirty, so that the world need
    // not ask each collider of a body before every step.
    static std::uint64_t dirtyMarks();

protected:
    void markDirty();

private:
    bool trigger_ = false;
    float friction_ = 0.3f;
    float restitution_ = 0.0f;
    float density_ = 1.0f;
    float surfaceSpeed_ = 0.0f;
    Vec2 offset_;
    bool dirty_ = true;
    bool registered_ = false;
};

}  // namespace engine
