/*
 * Passes overlay drawing on to the renderer's own helpers and holds no state but that reference. A
 * frame that gets drawn runs these calls twice, first into the fingerprint, then to the target.
 */
#include "engine/render/OverlayCanvas.h"

#include "engine/render/Renderer.h"

namespace engine {

const RenderStyle& OverlayCanvas::style() const {
    return renderer_.options_.style;
}

const Letterbox& OverlayCanvas::letterbox() const {
    return renderer_.box_;
}

void OverlayCanvas::setClip(const Rect* r) {
    // Nothing resets the clip between overlays, so one left set also cuts the next overlay.
    renderer_.setClip(r);
}

void OverlayCanvas::fillRect(const Rect& r, const Color& c) {
    renderer_.fillRect(r, c);
}

void OverlayCanvas::drawShape(ShapeKind kind, const Rect& r, const Color& tint, float radius) {
    renderer_.drawShape(kind, r, tint, radius);
}

void OverlayCanvas::drawDisc(Vec2 centre, float radius, const Color& tint) {
    renderer_.drawDisc(centre, radius, tint);
}

void OverlayCanvas::drawBall(Vec2 centre, float radius, const Color& color) {
    // With no picture, the ball's body is a plain disc in `color`.
    renderer_.drawGlossyDisc(centre, radius, color, nullptr);
}

void OverlayCanvas::drawText(const std::string& text, float pixelSize, bool bold, const Color& color,
                             const Rect& box, int align, bool wrap) {
    // `fit` keeps its default, true: an unwrapped text 200 wide in a box 100 wide is drawn at half
    // size.
    renderer_.drawText(text, pixelSize, bold, color, box, align, wrap);
}

Mesh& OverlayCanvas::mesh() {
    return renderer_.mesh_;
}

void OverlayCanvas::flushMesh() {
    renderer_.mesh_.flush(renderer_.renderer_);
}

}  // namespace engine
