#pragma once
// The part of the lobby that the play screen stands in, for the tests of that screen: a
// canvas, the lobby's panel (hidden), the play screen's panel (shown) and the loading
// overlay, built before the play screen and moved last, as the lobby does; then the play
// screen itself.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/PlayScreen.h"

namespace playscreentest {

inline void buildPlayScreen(engine::Scene& s, game::LobbyRefs& refs, bool loadingShown) {
    engine::GameObject& canvas = s.createObject("canvas");
    canvas.addComponent<engine::RectTransform>().stretch();
    engine::GameObject& lobby = s.createObject("lobbyPanel", &canvas);
    lobby.addComponent<engine::RectTransform>().stretch();
    lobby.setActive(false);
    engine::GameObject& play = s.createObject("playScreenPanel", &canvas);
    play.addComponent<engine::RectTransform>().stretch();
    engine::GameObject& overlay = s.createObject("loadingImage", &canvas);
    overlay.addComponent<engine::RectTransform>().stretch();
    overlay.setActive(loadingShown);
    refs.canvas = &canvas;
    refs.lobbyPanel = &lobby;
    refs.playScreenPanel = &play;
    refs.loadingOverlay = &overlay;
    game::BuildPlayScreen(s, refs);
    overlay.setAsLastSibling();
}

}  // namespace playscreentest
