#pragma once
// Whether the program's own step timer (linked/Box2dStepTimer.cpp), which reads no clock,
// took the place of the library's. Checked once per process, by the first physics world:
// a world of one body is stepped and its profile must read zero. When it does not, one
// warning line says so (the races are the same, only slower).
namespace engine::physics {

bool stepTimerSilenced();

}  // namespace engine::physics
