#pragma once
// Something drawn above every scene, after the world and the UI: a card that covers the
// screen for a while, say. The renderer knows nothing of what an overlay shows; it draws
// its overlays last, in the order they were added, each through an OverlayCanvas.
namespace engine {

class OverlayCanvas;

class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    // Draws this frame's overlay (nothing when it is not showing). Called twice a frame:
    // once to fingerprint the frame and once to draw it, so it must draw the same both
    // times and change nothing.
    virtual void draw(OverlayCanvas& canvas) = 0;
};

}  // namespace engine
