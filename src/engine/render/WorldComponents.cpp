#include "engine/render/WorldComponents.h"

#include <mutex>
#include <unordered_set>

#include "engine/core/SessionState.h"

namespace engine::worldcomponents {
namespace {
// One list per session: the renderer of the app's session walks its own, never those of
// races run apart on other threads, whose objects change meanwhile. The lock keeps a list
// whole should a component of the session be made or destroyed on another thread (a
// test's own).
struct Live {
    std::mutex mutex;
    std::unordered_set<const Component*> components;
};

Live& live() {
    return SessionState::current().local<Live>();
}
}  // namespace

void add(const Component& component) {
    Live& l = live();
    const std::lock_guard<std::mutex> guard(l.mutex);
    l.components.insert(&component);
}

void remove(const Component& component) {
    Live& l = live();
    const std::lock_guard<std::mutex> guard(l.mutex);
    l.components.erase(&component);
}

void forEach(const std::function<void(const Component&)>& fn) {
    Live& l = live();
    const std::lock_guard<std::mutex> guard(l.mutex);
    for (const Component* c : l.components) fn(*c);
}

}  // namespace engine::worldcomponents
