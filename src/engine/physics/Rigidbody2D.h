#pragma once
// A 2D rigid body for its object. Dynamic bodies move under gravity, forces, impulses and
// contacts; kinematic bodies move by their velocity (and by code: an object whose
// transform is set by code gets the velocity of that move for the next step, so it
// pushes what it meets); static bodies never move by themselves.
//
// Settings may be made before the body exists (in a scene set-up); they are applied when
// the physics world builds it. Forces act for the next step only, as in the physics
// library; impulses change the velocity at once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsBody;

enum class BodyType { dynamicBody, kinematicBody, staticBody };

class Rigidbody2D : public Component {
public:
    Rigidbody2D() { skipTicks(); }
    BodyType bodyType() const { return type_; }
    void setBodyType(BodyType type);

    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);

    // The body's mass; setting it (> 0) overrides the colliders' density.
    float mass() const;
    void setMass(float mass);
    float massSetting() const { return mass_; }  // 0: from the colliders

    // Continuous collision against other moving bodies (fast, small bodies: marbles).
    bool isBullet() const { return bullet_; }
    void setBullet(bool bullet);
    // A body left still for a moment sleeps (the physics stops moving it until something
    // touches it). One that must never come to rest, such as a marble balanced on the very
    // top of a post, is kept awake.
    bool sleepingAllowed() const { return sleepingAllowed_; }
    void setSleepingAllowed(bool allowed);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float damping);
    float angularDamping() const { return angularDamping_; }
    void setAngularDamping(float damping);

    void addForce(Vec2 force);
    void addImpulse(Vec2 impulse);

    // World position of the body (the object's world position while no body exists).
    Vec2 position() const;

    void onCreate() override;
    void onDestroy() override;

    // The physics world's handle of the built body (null until built).
    PhysicsBody* body() const { return body_; }
    void attachBody(PhysicsBody* body) { body_ = body; }

private:
    BodyType type_ = BodyType::dynamicBody;
    Vec2 velocity_;
    float angularVelocity_ = 0.0f;
    float gravityScale_ = 1.0f;
    float mass_ = 0.0f;  // 0: from the colliders
    bool bullet_ = false;
    bool fixedRotation_ = false;
    bool sleepingAllowed_ = true;
    float linearDamping_ = 0.0f;
    float angularDamping_ = 0.05f;
    PhysicsBody* body_ = nullptr;
};

}  // namespace engine
