/*
 * Counts step entries by scanning the whole journal on each call; other entries are ignored.
 */
#include "engine/physics/PhysicsJournal.h"

#include <algorithm>

namespace engine {

std::size_t PhysicsJournal::stepCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.op == Op::step; }));
}

}  // namespace engine
