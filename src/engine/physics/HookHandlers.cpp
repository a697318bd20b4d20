/*
 * Keeps one flat array of component indices grouped by hook, with starts_ holding where each group
 * begins. build() refills the whole array, while drop() shortens a single group in place.
 */
#include "engine/physics/HookHandlers.h"

#include "engine/core/GameObject.h"

namespace engine {

void HookHandlers::build(const GameObject& object) {
    const auto& components = object.components();
    places_.clear();
    for (std::size_t h = 0; h < kHooks; ++h) {
        starts_[h] = static_cast<std::uint32_t>(places_.size());
        for (std::size_t i = 0; i < components.size(); ++i)
            if (components[i]->hears(static_cast<Hook>(h))) places_.push_back(static_cast<std::uint32_t>(i));
    }
    // The extra last entry gives the last hook an end: groups of 2, 0, 3, 1 and 0 places make
    // starts_ 0, 2, 2, 5, 6, 6.
    starts_[kHooks] = static_cast<std::uint32_t>(places_.size());
    version_ = object.hooksVersion();
}

void HookHandlers::drop(const GameObject& object, Hook hook) {
    // Indices from an older component list may name another component or none, so they must not be
    // followed.
    if (version_ != object.hooksVersion()) return;
    const auto& components = object.components();
    const auto h = static_cast<std::size_t>(hook);
    // Compacts the hook's own range and moves the later hooks' ranges down after it.
    std::uint32_t out = starts_[h];
    for (std::uint32_t k = starts_[h]; k < starts_[h + 1]; ++k)
        if (components[places_[k]]->hears(hook)) places_[out++] = places_[k];
    const std::uint32_t removed = starts_[h + 1] - out;
    if (removed == 0) return;
    places_.erase(places_.begin() + out, places_.begin() + starts_[h + 1]);
    // Dropping one of hook 0's two places turns 0, 2, 2, 5, 6, 6 into 0, 1, 1, 4, 5, 5.
    for (std::size_t later = h + 1; later <= kHooks; ++later) starts_[later] -= removed;
}

}  // namespace engine
