#include "engine/ui/BackButton.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SessionState.h"

namespace engine::backbutton {
namespace {
// Input reaches the session that takes it (the app's): a race apart never sees a press.
struct Pressed {
    bool thisFrame = false;
    std::vector<Component*> waiting;  // frame ticks stopped until the next press
};

Pressed& pressedHere() {
    return SessionState::current().local<Pressed>();
}

bool& pressedThisFrame() {
    return pressedHere().thisFrame;
}
}  // namespace

bool pressed() {
    return pressedThisFrame();
}

void press() {
    Pressed& p = pressedHere();
    p.thisFrame = true;
    std::vector<Component*> waking;
    waking.swap(p.waiting);
    for (Component* c : waking) c->resumeFrameTicks();
}

void waitForPress(Component& c) {
    std::vector<Component*>& waiting = pressedHere().waiting;
    if (std::find(waiting.begin(), waiting.end(), &c) == waiting.end()) waiting.push_back(&c);
}

void stopWaiting(Component& c) {
    std::erase(pressedHere().waiting, &c);
}

void beginFrame() {
    pressedThisFrame() = false;
}

}  // namespace engine::backbutton
