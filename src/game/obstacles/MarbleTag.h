#pragma once
// How the course tells race marbles from every other body.
#include <string_view>

namespace engine {
class Rigidbody2D;
class Collider2D;
}  // namespace engine

namespace game {

inline constexpr std::string_view kMarbleTag = "marble";

// The 2D body of the race marble that owns `collider`, or null when the collider's object
// is not tagged "marble" or has no body.
engine::Rigidbody2D* marbleBodyOf(const engine::Collider2D& collider);

}  // namespace game
