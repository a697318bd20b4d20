// Compiled as an engine file is (with the include roots of the whole engine), this must
// not build: no engine module links the game, so no game header can be found. The layer
// test builds it and expects the compiler to miss exactly the game header.
#include "engine/core/Log.h"
#include "game/store/PreferenceKeys.h"
