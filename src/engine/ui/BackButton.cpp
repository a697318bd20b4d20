#include "engine/ui/BackButton.h"

namespace engine::backbutton {
namespace {
// Main thread only, like all input.
bool pressedThisFrame = false;
}  // namespace

bool pressed() {
    return pressedThisFrame;
}

void press() {
    pressedThisFrame = true;
}

void beginFrame() {
    pressedThisFrame = false;
}

}  // namespace engine::backbutton
