#pragma once
// The phone's back button (Escape on the desktop) as the components of a frame see it:
// the input step records a press, and every frame tick of that frame can ask for it.
namespace engine::backbutton {

// True during the frame in whose input step the back button was pressed.
bool pressed();
// The input layer: a press in this frame's input step; the start of the next input step.
void press();
void beginFrame();

}  // namespace engine::backbutton
