#pragma once
// The renderer's drawing helpers as a ScreenOverlay sees them, in window pixels (the
// letterbox maps the reference screen to them). What is drawn through the canvas counts
// in the frame's fingerprint like everything else, so an unchanged overlay costs nothing.
#include <string>

#include "engine/core/Math.h"
#include "engine/image/Color.h"
#include "engine/render/Geometry.h"
#include "engine/render/Letterbox.h"
#include "engine/render/RenderStyle.h"
#include "engine/render/ShapeCache.h"

namespace engine {

class Renderer;

class OverlayCanvas {
public:
    const RenderStyle& style() const;
    const Letterbox& letterbox() const;

    // Draws only inside `r` from now on; null: the whole window again.
    void setClip(const Rect* r);
    void fillRect(const Rect& r, const Color& c);
    void drawShape(ShapeKind kind, const Rect& r, const Color& tint, float radius = 0);
    void drawDisc(Vec2 centre, float radius, const Color& tint);
    // A ball of one colour with its soft shadow, light and shade.
    void drawBall(Vec2 centre, float radius, const Color& color);
    // A text in `box`, aligned -1 left, 0 centre, 1 right, vertically centred.
    void drawText(const std::string& text, float pixelSize, bool bold, const Color& color, const Rect& box,
                  int align, bool wrap);
    // Rings and lines are added to the mesh (appendInnerRing, appendPolyline) and show
    // at flushMesh().
    Mesh& mesh();
    void flushMesh();

private:
    friend class Renderer;
    explicit OverlayCanvas(Renderer& renderer) : renderer_(renderer) {}
    Renderer& renderer_;
};

}  // namespace engine
