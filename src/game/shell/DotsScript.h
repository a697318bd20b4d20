#pragma once
// Animates a label of a loading screen through "Loading" followed by zero to three
// dots, padded with blanks to a constant ten characters so that centred text does not
// jump: "Loading   ", "Loading.  ", "Loading.. ", "Loading...", every 0.3 s of game
// time, for as long as its object lives. Without a label it logs an error and does
// nothing else.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class TextLabel;
}

namespace game {

class DotsScript : public engine::Component {
public:
    // The number of dots in the next text, 0 to maxDots.
    int currentDots = 0;
    static constexpr int maxDots = 3;
    // Set with the scene set-up.
    engine::TextLabel* loadingText = nullptr;

    void onStart() override;

private:
    engine::Routine UpdateLoadingText();
};

}  // namespace game
