#pragma once
// The physics layers of the race.
namespace game {

// Every race marble.
inline constexpr int kRaceMarbleLayer = 3;
// Never collides with the race marbles during a race (the cage rules switch it off).
inline constexpr int kRaceIgnoredLayer = 6;

}  // namespace game
