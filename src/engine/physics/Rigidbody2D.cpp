/*
 * Keeps the body's settings in fields and passes changes on to the physics world once body_ is
 * set. Until then the getters answer from the fields or the transform; afterwards velocity, mass
 * and position come from the simulated body. onCreate registers the component with its scene's
 * world and onDestroy takes it out again.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody2D::setBodyType(BodyType type) {
    type_ = type;
    if (body_) PhysicsWorld::applySettings(*body_);
}

Vec2 Rigidbody2D::velocity() const {
    return body_ ? PhysicsWorld::bodyVelocity(*body_) : velocity_;
}

void Rigidbody2D::setVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (body_) PhysicsWorld::setBodyVelocity(*body_, velocity);
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? PhysicsWorld::bodyAngularVelocity(*body_) : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) PhysicsWorld::setBodyAngularVelocity(*body_, degreesPerSecond);
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) PhysicsWorld::applySettings(*body_);
}

// For a built body this is the mass in use, which comes from the colliders when no mass above 0 is
// set.
float Rigidbody2D::mass() const {
    if (body_) return PhysicsWorld::bodyMass(*body_);
    return mass_;
}

void Rigidbody2D::setMass(float mass) {
    mass_ = mass;
    if (body_) PhysicsWorld::applySettings(*body_);
}

void Rigidbody2D::setBullet(bool bullet) {
    bullet_ = bullet;
    if (body_) PhysicsWorld::applySettings(*body_);
}

void Rigidbody2D::setSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    if (body_) PhysicsWorld::applySettings(*body_);
}

void Rigidbody2D::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (body_) PhysicsWorld::applySettings(*body_);
}

void Rigidbody2D::setLinearDamping(float damping) {
    linearDamping_ = damping;
    if (body_) PhysicsWorld::applySettings(*body_);
}

void Rigidbody2D::setAngularDamping(float damping) {
    angularDamping_ = damping;
    if (body_) PhysicsWorld::applySettings(*body_);
}

// Without a built body the force is dropped, unlike an impulse.
void Rigidbody2D::addForce(Vec2 force) {
    if (body_) PhysicsWorld::applyForce(*body_, force);
}

void Rigidbody2D::addImpulse(Vec2 impulse) {
    if (body_) {
        PhysicsWorld::applyImpulse(*body_, impulse);
    } else if (mass_ > 0.0f) {
        // An impulse of (6, 0) on a mass of 2 adds (3, 0) to the stored velocity. With no set mass
        // there is nothing to divide by, and the impulse is dropped.
        velocity_ = velocity_ + impulse * (1.0f / mass_);
    }
}

Vec2 Rigidbody2D::position() const {
    if (body_) return PhysicsWorld::bodyPosition(*body_);
    Vec3 p = gameObject().worldPosition();
    return {p.x, p.y};
}

void Rigidbody2D::onCreate() {
    PhysicsWorld::of(scene()).addBody(*this);
}

void Rigidbody2D::onDestroy() {
    if (!body_) return;
    // Asks the scene for its present world, as PhysicsWorld::of would make one just to remove from
    // it.
    if (auto* world = dynamic_cast<PhysicsWorld*>(scene().physics())) world->removeBody(*this);
}

}  // namespace engine
