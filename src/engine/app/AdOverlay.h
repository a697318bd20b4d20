#pragma once
// The house ad on screen: a full-screen card above every scene with its title, its text,
// the countdown and the close control, drawn from the ad SDK's overlay state. The app
// adds it to its renderer; the presses on it go to the SDK (ads::pressAdOverlay).
#include "engine/render/ScreenOverlay.h"

namespace engine {

class AdOverlay : public ScreenOverlay {
public:
    void draw(OverlayCanvas& canvas) override;
};

}  // namespace engine
