// Box2D times every phase of every step, and every island of it, for b2World::GetProfile,
// which this program never reads. The library's timer reads the wall clock each time:
// with fourteen marbles that is about a hundred clock reads a step and an eighth of a
// race's time. These definitions take the place of the library's own: the program links
// the shared library, whose calls to its timer go through the dynamic linker, and an ELF
// program's own definition of a symbol comes first. So a step reads no clock; the profile
// then reports zero times and nothing else changes.
//
// This file is no part of the physics module's archive: a linker takes from an archive
// only the members that define something still missing, and nothing in the program calls
// the timer itself, so these definitions would be left out. Every program that links the
// physics module links this file's object instead (cmake/Modules.cmake), and each one
// checks at its first world that the override took effect (StepTimerCheck.h).
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
