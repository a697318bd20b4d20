#pragma once
// Lists kept in creation order (components by Component::order, objects by serial): the
// scene's registries and its tick schedule's lists.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "engine/core/Component.h"

namespace engine::creation {

inline constexpr auto earlierMade = [](const Component* a, const Component* b) {
    return a->order() < b->order();
};
inline constexpr auto laterMade = [](const Component* a, const Component* b) {
    return a->order() > b->order();
};

// Takes `gone` out of `list`, which is in the order `key` gives: each is found by a
// binary search (or, should the list be out of order, by a walk) and cleared, then one
// sweep closes the gaps without reading what stays.
template <class T, class Key>
void dropInOrder(std::vector<T*>& list, const std::vector<T*>& gone, Key key) {
    if (gone.empty() || list.empty()) return;
    std::vector<std::size_t> at;
    at.reserve(gone.size());
    for (T* g : gone) {
        auto it = std::lower_bound(list.begin(), list.end(), g,
                                   [&](const T* e, const T* v) { return e && key(e) < key(v); });
        if (it == list.end() || *it != g) it = std::find(list.begin(), list.end(), g);
        if (it != list.end()) at.push_back(static_cast<std::size_t>(it - list.begin()));
    }
    if (at.empty()) return;
    for (std::size_t i : at) list[i] = nullptr;
    std::erase(list, nullptr);
}

// Puts `joining` (in creation order) into `list` (in creation order) in their places.
inline void mergeInOrder(std::vector<Component*>& list, const std::vector<Component*>& joining) {
    if (joining.empty()) return;
    // Mostly the newest components join, and they come last.
    if (list.empty() || (list.back() && list.back()->order() < joining.front()->order())) {
        list.insert(list.end(), joining.begin(), joining.end());
        return;
    }
    std::erase(list, nullptr);
    std::vector<Component*> merged;
    merged.reserve(list.size() + joining.size());
    std::merge(list.begin(), list.end(), joining.begin(), joining.end(), std::back_inserter(merged),
               earlierMade);
    list.swap(merged);
}

}  // namespace engine::creation
