#pragma once
// A depth-first walk, in hierarchy order, over the objects of a scene that are shown:
// active and not marked for removal, below parents that are too; a hidden or removed
// object's subtree is skipped whole. `visit(object)` answers whether to go on into
// the object's children, so a pass can pass over a whole subtree it knows it has nothing
// to do with: the tiles of a long list that lie outside its viewport cost the drawing
// and the hit test one look each instead of one for every object they hold.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

namespace detail {
inline bool shown(const GameObject& object) {
    return object.activeSelf() && !object.isPendingDestroy();
}

// Pushes the shown children of `object` so that the first comes off the stack first.
inline void pushShownChildren(std::vector<GameObject*>& stack, const GameObject& object) {
    for (std::size_t i = object.childCount(); i-- > 0;)
        if (GameObject& child = object.child(i); shown(child)) stack.push_back(&child);
}

template <class Visit>
void walkStack(std::vector<GameObject*>& stack, Visit& visit) {
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        if (visit(*object)) pushShownChildren(stack, *object);
    }
}
}  // namespace detail

// Every shown object of `scene`.
template <class Visit>
void walkShown(const Scene& scene, Visit&& visit) {
    std::vector<GameObject*> stack;
    for (std::size_t i = scene.rootCount(); i-- > 0;)
        if (GameObject& root = scene.root(i); detail::shown(root)) stack.push_back(&root);
    detail::walkStack(stack, visit);
}

// The shown objects below `object` (not the object itself), whether it is shown or not.
template <class Visit>
void walkShownBelow(const GameObject& object, Visit&& visit) {
    std::vector<GameObject*> stack;
    detail::pushShownChildren(stack, object);
    detail::walkStack(stack, visit);
}

// `object` (shown or not) and the shown objects below it.
template <class Visit>
void walkShownFrom(GameObject& object, Visit&& visit) {
    std::vector<GameObject*> stack{&object};
    detail::walkStack(stack, visit);
}

// For a visitor that has reached a grid and answers that the walk is not to go into its
// children: walks the grid's shown children, each with its subtree, in their order,
// passing over each child outside `near` (see LayoutGroup::rowsNear) for which
// `passOver(child)` holds. The look at each child is one question; placing the far ones
// is what this saves.
template <class PassOver, class Visit>
void walkGridChildren(const GameObject& grid, LayoutGroup::IndexRange near, PassOver&& passOver,
                      Visit&& visit) {
    int placed = 0;
    for (std::size_t i = 0; i < grid.childCount(); ++i) {
        GameObject& child = grid.child(i);
        if (!detail::shown(child)) continue;
        if (!near.contains(placed++) && passOver(child)) continue;
        walkShownFrom(child, visit);
    }
}

}  // namespace engine
