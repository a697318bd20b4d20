// A program that links the physics archive but not the physics' own step timer, as a
// build whose link rules dropped it would: its check must find the library's timer in
// use and say so in one line, once however often it is asked. Exits 0 when it does.
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/physics/StepTimerCheck.h"

int main() {
    engine::log::LogCapture capture;
    const bool first = engine::physics::stepTimerSilenced();
    const bool second = engine::physics::stepTimerSilenced();
    const bool oneLine = capture.errorCount() == 1 && capture.contains("the library's step timer is in use");
    if (first || second || !oneLine) {
        std::fprintf(stderr, "the check missed the library's timer (%zu lines)\n", capture.errorCount());
        return 1;
    }
    return 0;
}
