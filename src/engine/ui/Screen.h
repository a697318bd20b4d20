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
void reset();

}  // namespace engine::screen
