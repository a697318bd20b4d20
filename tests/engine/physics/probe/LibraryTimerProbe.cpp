// A program that links the physics archive but not the physics' own objects that take the
// place of the library's step timer and queries, as a build whose link rules dropped them
// would: its checks must find the library's timer and queries in use and say so, one line
// each, once however often they are asked. Exits 0 when they do.
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/physics/QueryCounterCheck.h"
#include "engine/physics/StepTimerCheck.h"

int main() {
    engine::log::LogCapture capture;
    const bool timerFirst = engine::physics::stepTimerSilenced();
    const bool timerSecond = engine::physics::stepTimerSilenced();
    const bool queriesFirst = engine::physics::queryCountersSilenced();
    const bool queriesSecond = engine::physics::queryCountersSilenced();
    const bool twoLines = capture.errorCount() == 2 &&
                          capture.contains("the library's step timer is in use") &&
                          capture.contains("the library's distance and time-of-impact queries are in use");
    if (timerFirst || timerSecond || queriesFirst || queriesSecond || !twoLines) {
        std::fprintf(stderr, "the checks missed the library's own code (%zu lines)\n", capture.errorCount());
        return 1;
    }
    return 0;
}
