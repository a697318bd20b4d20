/*
 * Implements the parts of a component that need its object or scene. Changes of state are passed
 * on to the scene's tick schedule or to the owner's hook version, while routines and delayed calls
 * are handed to the scene together with the component they belong to. The owner is null until the
 * component is attached, so several methods test it before they reach for the scene.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

// Requires an attached component: the owner is dereferenced unchecked.
Scene& Component::scene() const {
    return owner_->scene();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (owner_) owner_->scene().schedule_.startsMayBeDue();  // it may be due to start now
}

void Component::listenForStays(bool on) {
    if (on == listensForStays()) return;
    // A set bit means quiet, so listening clears it.
    quietEvents_ = on ? quietEvents_ & ~stayBit : quietEvents_ | stayBit;
    if (owner_) owner_->hooksChanged();
}

bool Component::isActiveAndEnabled() const {
    if (!enabled_ || destroyed_ || !owner_) return false;
    // Both answers are remembered by the object until the hierarchy changes.
    return owner_->shownAndAlive();
}

void Component::resumeFrameTicks() {
    if (!owner_) {
        skipsFrame_ = false;
        return;
    }
    scene().schedule_.resumeFrameTicks(*this);
}

void Component::stopFrameTicksUntilShown(const GameObject& object) {
    // The owner test must stay first, since scene() dereferences the owner.
    if (!owner_ || &object.scene() != &scene()) {
        log::error(
            "stopFrameTicksUntilShown: watch an object of the component's own scene; it keeps ticking");
        return;
    }
    if (object.activeSelf()) return;  // shown already: nothing to wait for
    // Marked as out of the frame ticks before the schedule is told which object to wait for.
    skipsFrame_ = true;
    scene().schedule_.resumeFrameTicksWhenShown(*this, object);
}

void Component::startRoutine(Routine routine) {
    if (!owner_) {
        log::error(
            "startRoutine: attach the component to an object first (addComponent); the routine is not "
            "started");
        return;
    }
    scene().addRoutine(*this, std::move(routine));
}

void Component::stopAllRoutines() {
    scene().stopRoutines(*this);
}

// Registering a name again replaces its function.
void Component::registerCall(const std::string& name, std::function<void()> fn) {
    calls_[name] = std::move(fn);
}

void Component::invoke(const std::string& name, float delaySeconds) {
    if (!owner_) {
        log::error("invoke: attach the component to an object first (addComponent); " + name +
                   " is not called");
        return;
    }
    if (!hasCall(name)) {
        log::error("invoke: no call registered under the name " + name);
        return;
    }
    // Only the name is passed on, and runCall looks it up when called. At time 10.0 a delay of 0.5
    // gives 10.5.
    scene().addDelayedCall(*this, name, time::now() + static_cast<double>(delaySeconds));
}

void Component::runCall(const std::string& name) {
    auto it = calls_.find(name);
    if (it != calls_.end()) it->second();
}

}  // namespace engine
