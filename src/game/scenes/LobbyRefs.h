#pragma once
// The objects of the lobby scene that several screens refer to. The lobby set-up
// builds them first and hands them to each screen's builder.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class ConfirmDialog;
class Interstitial;
class MarbleManager;
class RacingMarblesManager;

struct LobbyRefs {
    engine::GameObject* canvas = nullptr;  // full-screen UI root of the lobby
    engine::GameObject* lobbyPanel = nullptr;
    engine::GameObject* marblesPanel = nullptr;
    engine::GameObject* settingsPanel = nullptr;
    engine::GameObject* playScreenPanel = nullptr;
    engine::GameObject* historyView = nullptr;             // set by the history view's builder
    engine::GameObject* loadingOverlay = nullptr;          // the object carrying LoadingImage
    Interstitial* interstitial = nullptr;                  // reveals the overlay once the ad is over
    RacingMarblesManager* racingMarblesManager = nullptr;  // set by the play screen builder
    MarbleManager* marbleManager = nullptr;                // set by the marbles panel builder
    ConfirmDialog* confirmDialog = nullptr;                // built last, above every panel
};

}  // namespace game
