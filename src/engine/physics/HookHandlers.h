#pragma once
// The components of one body's object that may handle each physics event hook, kept by
// the world so that delivering an event walks them alone. A marble carries a long list
// of components, one of which handles its stays against the walls and pegs, and those
// come every step: asking the whole list for each of them was about a sixth of the delivery's
// work (five races of 14 marbles: 48.6 M instructions asking all, 41.0 M with the lists).
//
// A component is left out once it is known to skip the hook (its base version ran and
// marked it, Component::skips) and while it is quiet on it (Component::listenForStays);
// one that has not been called yet (not started, disabled, hidden) stays in, as the
// plain walk would ask it too. The lists are made anew whenever the object's components
// change or one goes quiet or listens again (GameObject::hooksVersion), so they never
// hold a component the object no longer has, nor miss one that listens.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class HookHandlers {
public:
    using Hook = Component::PhysicsEvent;
    static constexpr std::size_t kHooks = 5;

    // The places in object.components(), in their order, of the components that may
    // handle `hook`. Valid until the next call of of() or drop() for this object.
    std::span<const std::uint32_t> of(const GameObject& object, Hook hook) {
        if (version_ != object.hooksVersion()) build(object);
        const auto h = static_cast<std::size_t>(hook);
        return {places_.data() + starts_[h], places_.data() + starts_[h + 1]};
    }
    // Leaves out of `hook`'s list the components that have turned out to skip it or are
    // quiet on it (a no-op when the object's hooks version changed since: the next of()
    // makes the lists anew).
    void drop(const GameObject& object, Hook hook);

private:
    void build(const GameObject& object);

    std::uint64_t version_ = 0;  // GameObject versions start at 1: built on first use
    std::vector<std::uint32_t> places_;
    // Hook h's places are places_[starts_[h], starts_[h + 1]).
    std::array<std::uint32_t, kHooks + 1> starts_{};
};

}  // namespace engine
