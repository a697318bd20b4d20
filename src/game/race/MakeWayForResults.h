#pragma once
// Hides the race's HUD panels once the results take the screen (the object that marks
// them, the continue button, is shown): the board and the podium go where they were.
#include <vector>

#include "engine/core/Component.h"

namespace game {

class MakeWayForResults : public engine::Component {
public:
    engine::GameObject* results = nullptr;
    std::vector<engine::GameObject*> hidden;

    void onFrame() override;
};

}  // namespace game
