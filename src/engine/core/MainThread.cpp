#include "engine/core/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

namespace engine::mainthread {
namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
std::thread::id mainId = std::this_thread::get_id();
}  // namespace

void post(std::function<void()> fn) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(fn));
}

int drain() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(queueMutex);
        ready.swap(queue);
    }
    for (auto& fn : ready) fn();
    return static_cast<int>(ready.size());
}

void markCurrentAsMain() {
    mainId = std::this_thread::get_id();
}
bool isMain() {
    return std::this_thread::get_id() == mainId;
}

}  // namespace engine::mainthread
