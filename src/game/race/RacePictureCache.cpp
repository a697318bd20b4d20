/*
 * One process-wide list holds finished sprites, and every access takes the same mutex, so races on
 * several threads can share it. A hit does not reorder the list: entries leave by age of
 * insertion, not by last use.
 */
#include "game/race/RacePictureCache.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace game {
namespace {

struct Entry {
    std::string imageBase64;
    int width;
    int height;
    std::shared_ptr<engine::Sprite> sprite;
};

struct Cache {
    std::mutex mutex;
    std::deque<Entry> entries;  // oldest first
};

// A local static is built on the first call, and the language makes that safe across threads.
Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

std::shared_ptr<engine::Sprite> RacePictureCache::Find(const std::string& imageBase64, int width,
                                                       int height) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    // Sizes are compared first, so the long photo text is compared only for entries of the right
    // size.
    for (const Entry& e : c.entries)
        if (e.width == width && e.height == height && e.imageBase64 == imageBase64) return e.sprite;
    return nullptr;
}

bool RacePictureCache::Has(const std::string& imageBase64) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return std::any_of(c.entries.begin(), c.entries.end(),
                       [&](const Entry& e) { return e.imageBase64 == imageBase64; });
}

void RacePictureCache::Keep(const std::string& imageBase64, int width, int height,
                            std::shared_ptr<engine::Sprite> sprite) {
    // A null entry would look like a miss to callers of Find.
    if (!sprite) return;
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    for (Entry& e : c.entries)
        if (e.width == width && e.height == height && e.imageBase64 == imageBase64) {
            // The entry keeps its place in the queue, so a replacement does not put off its
            // removal.
            e.sprite = std::move(sprite);
            return;
        }
    // The 33rd entry pushes out the first; a sprite still held elsewhere lives on through its
    // shared pointer.
    c.entries.push_back({imageBase64, width, height, std::move(sprite)});
    while (c.entries.size() > capacity) c.entries.pop_front();
}

std::size_t RacePictureCache::Size() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.entries.size();
}

void RacePictureCache::Clear() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.entries.clear();
}

}  // namespace game
