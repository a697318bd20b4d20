#pragma once
// The lobby's loading overlay: a full-screen object "loadingImage", the last child of
// the lobby canvas so that it is drawn over (and takes the presses of) everything, hidden
// until a caller shows it. Its first showing starts the load of `sceneName` (the race).
//
// Children: a dim background (the object's own Image), "title", the progress bar
// "loadingBar" (a Slider drawn as a rounded bar with a fill), the percentage
// "loadingText", and "loadingDots" animated by a DotsScript.
#include <string>

#include "game/scenes/LobbyRefs.h"

namespace game {

// Builds the overlay under refs.canvas (at the scene's root, after an error line, when
// there is no canvas), sets refs.loadingOverlay and returns it.
engine::GameObject& BuildLoadingOverlay(engine::Scene& scene, LobbyRefs& refs, const std::string& sceneName);

}  // namespace game
