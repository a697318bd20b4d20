#pragma once
// Whether the program's own distance and time-of-impact queries (linked/Box2dDistanceQuery.cpp,
// linked/Box2dTimeOfImpact.cpp), which write none of Box2D's global query counters, took the
// place of the library's. Checked once per process, by the first physics world: the library's
// overlap test and a step with a fast ball are run, and the library's counters must not move.
// When they do, one warning line says so (the races are the same; races run on several threads
// at once are slower).
namespace engine::physics {

bool queryCountersSilenced();

}  // namespace engine::physics
