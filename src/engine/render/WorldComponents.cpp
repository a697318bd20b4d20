#include "engine/render/WorldComponents.h"

#include <mutex>
#include <unordered_set>

namespace engine::worldcomponents {
namespace {
// Objects belong to the main thread; the lock keeps the list whole should a component be
// made or destroyed elsewhere (a test's own thread).
std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::unordered_set<const Component*>& live() {
    static std::unordered_set<const Component*> set;
    return set;
}
}  // namespace

void add(const Component& component) {
    const std::lock_guard<std::mutex> guard(lock());
    live().insert(&component);
}

void remove(const Component& component) {
    const std::lock_guard<std::mutex> guard(lock());
    live().erase(&component);
}

void forEach(const std::function<void(const Component&)>& fn) {
    const std::lock_guard<std::mutex> guard(lock());
    for (const Component* c : live()) fn(*c);
}

}  // namespace engine::worldcomponents
