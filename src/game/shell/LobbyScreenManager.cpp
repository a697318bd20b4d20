/*
 * Switches between the lobby's panels: the start and each button handler pass one panel to a
 * shared helper, which activates it and deactivates the others.
 */
#include "game/shell/LobbyScreenManager.h"

#include "engine/core/GameObject.h"

namespace game {

// Panels that are not set are skipped; a null argument matches none of the rest and hides them
// all.
void LobbyScreenManager::show(engine::GameObject* panel) {
    for (engine::GameObject* p : {lobbyPanel, marblesPanel, settingsPanel, playScreenPanel})
        if (p) p->setActive(p == panel);
}

void LobbyScreenManager::onStart() {
    show(lobbyPanel);
}
void LobbyScreenManager::OnLobbyButtonClicked() {
    show(lobbyPanel);
}
void LobbyScreenManager::OnPlayButtonClicked() {
    show(playScreenPanel);
}
void LobbyScreenManager::OnMarblesButtonClicked() {
    show(marblesPanel);
}
void LobbyScreenManager::OnSettingsButtonClicked() {
    show(settingsPanel);
}

}  // namespace game
