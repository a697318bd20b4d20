#pragma once
// Escape (the phone's back button) goes back one screen. The scene set-up lists the
// screens from the innermost to the outermost, each with the control that leads back from
// it; on a press the first listed screen that is showing has that control clicked, as a
// finger would, so the way back is the one the screen's own back control takes; a screen
// may instead have an action (a race asks whether to leave). A screen listed without
// either keeps the press (the lobby leads nowhere; a loading race is not interrupted).
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class BackNavigation : public engine::Component {
public:
    struct Step {
        engine::GameObject* screen = nullptr;  // showing: active in the hierarchy
        engine::Button* back = nullptr;        // clicked when the screen is the first showing
        std::function<void()> action = {};     // run instead when there is no control
    };
    // Set with the scene set-up, innermost screen first.
    std::vector<Step> steps;

    void onFrame() override;
    void onDestroy() override;
};

}  // namespace game
