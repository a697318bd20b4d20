#pragma once
// Letter keys as the components of a frame see them (the back button has its own): the
// input step records each press, and every frame tick of that frame can ask for it. A
// letter typed into a focused input field is text, not a key press.
namespace engine::keys {

// True during the frame in whose input step `letter` ('a' to 'z') was pressed.
bool pressed(char letter);
// The input layer: a press in this frame's input step (anything but 'a' to 'z' is
// ignored); the start of the next input step.
void press(char letter);
void beginFrame();

}  // namespace engine::keys
