#include "engine/ui/BackButton.h"

#include "engine/core/SessionState.h"

namespace engine::backbutton {
namespace {
// Input reaches the session that takes it (the app's): a race apart never sees a press.
struct Pressed {
    bool thisFrame = false;
};

bool& pressedThisFrame() {
    return SessionState::current().local<Pressed>().thisFrame;
}
}  // namespace

bool pressed() {
    return pressedThisFrame();
}

void press() {
    pressedThisFrame() = true;
}

void beginFrame() {
    pressedThisFrame() = false;
}

}  // namespace engine::backbutton
