#pragma once
// The start-up scene's controller: starts the advertising SDK, makes sure the marble
// collection is never empty (two default marbles on a first start or after every
// marble was deleted), and after 3 seconds opens the next scene of the build list.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class LoadingScreen : public engine::Component {
public:
    void onStart() override;

private:
    engine::Routine GoToNextScene();
};

}  // namespace game
