// What benchmarks measure of a physics world: the library's step alone, and the wall time
// the scene's steps spend inside the library.
#include <chrono>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

void PhysicsWorld::Impl::stepLibrary(float dt) {
    if (measuring) {
        const auto start = std::chrono::steady_clock::now();
        world.Step(dt, physics::kVelocityIterations, physics::kPositionIterations);
        librarySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } else {
        world.Step(dt, physics::kVelocityIterations, physics::kPositionIterations);
    }
}

void PhysicsWorld::stepWorldOnly(float dt) {
    impl_->world.SetContactListener(nullptr);
    impl_->world.Step(dt, physics::kVelocityIterations, physics::kPositionIterations);
    impl_->world.SetContactListener(impl_.get());
}

void PhysicsWorld::measureLibraryTime(bool on) {
    impl_->measuring = on;
}

double PhysicsWorld::libraryStepSeconds() const {
    return impl_->librarySeconds;
}

}  // namespace engine
