#pragma once
// The window the game is shown in, as the screens' layout sees it: its size in pixels,
// which the app keeps up to date (the 1080 x 1920 reference screen's when nothing has
// said otherwise, as in a run without a window). Process-wide, main thread only; a new
// session starts from the reference screen again.
#include "engine/core/Math.h"

namespace engine::screen {

Vec2 windowPixels();
// A side below 1 counts as 1.
void setWindowPixels(Vec2 size);

// In a window wider than 9:16 the reference screen is a column as tall as the window; a
// screen that lays something beside it moves the column this many reference pixels right
// of the window's centre (negative: left). The renderer keeps the column inside the window.
float columnShift();
void setColumnShift(float referencePixels);
// Whether the UI may draw beside the column (in the bars), where it is otherwise cut off.
bool uiBeyondColumn();
void setUiBeyondColumn(bool on);

// The reference screen again: no window size, a centred column, the UI cut to it.
void reset();

}  // namespace engine::screen
