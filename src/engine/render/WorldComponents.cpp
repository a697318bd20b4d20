#include "engine/render/WorldComponents.h"

#include <mutex>
#include <unordered_set>

namespace engine::worldcomponents {
namespace {
// Objects belong to the main thread; the lock keeps the list whole should a component be
// made or destroyed elsewhere (a test's own thread). Both live as long as the process, so
// that a component destroyed during the process's exit still finds them.
std::mutex& lock() {
    static auto* m = new std::mutex;
    return *m;
}
std::unordered_set<const Component*>& live() {
    static auto* set = new std::unordered_set<const Component*>;
    return *set;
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
