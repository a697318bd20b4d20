#pragma once
// The phone's back button (Escape on the desktop) as the components of a frame see it:
// the input step records a press, and every frame tick of that frame can ask for it.
namespace engine {
class Component;
}

namespace engine::backbutton {

// True during the frame in whose input step the back button was pressed.
bool pressed();
// For a component whose frame tick has nothing to do but on a press: it has stopped its
// frame ticks (Component::stopFrameTicks), and the next press resumes them, so that the
// tick loop of the press's frame sees it. Called from the session that runs its frames;
// a component that goes while it waits calls stopWaiting (its onDestroy).
void waitForPress(Component& c);
void stopWaiting(Component& c);
// The input layer: a press in this frame's input step; the start of the next input step.
void press();
void beginFrame();

}  // namespace engine::backbutton
