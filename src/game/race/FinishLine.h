#pragma once
// The finish line's trigger: the first race marble to enter it is announced in the winner
// banner, and 2 game seconds later the banner and the continue button appear together.
// The continue button loads the lobby (build index 1).
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TextLabel;
}

namespace game {

class FinishLine : public engine::Component {
public:
    static constexpr float announceDelay = 2.0f;
    static constexpr int lobbyBuildIndex = 1;

    engine::TextLabel* winnerText = nullptr;
    engine::GameObject* continueButton = nullptr;
    bool hasWinnerBeenAnnounced = false;
    // A race stopped at its time limit is over: no marble is taken through after it.
    bool closed = false;

    // Told of every race marble through the line, in order, with the game time since the
    // scene started (the race's record and its log line use it). Set by the set-up.
    std::function<void(engine::GameObject& marble)> onMarbleFinished;
    // Told just before the race is left for the lobby (set by the set-up).
    std::function<void()> onLeaving;

    void onCreate() override;
    void onStart() override;
    void onTriggerEnter(engine::Collider2D& other) override;

    void ActivateContinueButton();
    void OnContinueButtonPressed();
};

}  // namespace game
