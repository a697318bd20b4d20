#pragma once
// The top level of a stored list: an object whose one member, `items`, is the list.
#include <vector>

namespace game {

template <typename T>
struct Wrapper {
    std::vector<T> items;
};

}  // namespace game
