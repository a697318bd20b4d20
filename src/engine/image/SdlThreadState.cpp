/*
 * Runs SDL's per-thread cleanup on whichever thread destroys the object.
 */
#include "engine/image/SdlThreadState.h"

#include <SDL.h>

namespace engine {

SdlThreadState::~SdlThreadState() {
    SDL_TLSCleanup();
}

}  // namespace engine
