#pragma once
// Shows one of the lobby's four panels at a time. Every load of the lobby opens on the
// main panel, so a return from a race never lands on the screen it was started from.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class LobbyScreenManager : public engine::Component {
public:
    engine::GameObject* lobbyPanel = nullptr;
    engine::GameObject* marblesPanel = nullptr;
    engine::GameObject* settingsPanel = nullptr;
    engine::GameObject* playScreenPanel = nullptr;

    void onStart() override;

    void OnLobbyButtonClicked();
    void OnPlayButtonClicked();
    void OnMarblesButtonClicked();
    void OnSettingsButtonClicked();

private:
    void show(engine::GameObject* panel);
};

}  // namespace game
