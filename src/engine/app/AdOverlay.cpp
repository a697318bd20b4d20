/*
 * Paints the current house ad over the content area from a single snapshot of the SDK's state, and
 * keeps nothing between frames. Positions are written in reference units and mapped to window
 * pixels through the letterbox, while radii, line widths and text sizes are multiplied by its
 * scale. Rings and lines gather in the canvas's mesh, which is flushed before the drawing that
 * must lie over them.
 */
#include "engine/app/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/OverlayCanvas.h"
#include "engine/services/HouseAdSdk.h"

namespace engine {

void AdOverlay::draw(OverlayCanvas& canvas) {
    const ads::AdOverlayState ad = ads::currentAdOverlay();
    // Leaving here is before the clip is set, so there is nothing to undo.
    if (!ad.visible) return;
    const RenderStyle& style = canvas.style();
    const Letterbox& box = canvas.letterbox();
    const Rect content = box.content();
    canvas.setClip(&content);
    canvas.fillRect(content, style.overlayDim);
    const float s = box.scale;
    auto ref = [&](float x, float y, float w, float h) { return box.toWindow(Rect{x, y, w, h}); };

    const Rect card = ref(90, 520, 900, 880);
    canvas.drawShape(ShapeKind::roundedRect, {card.x, card.y + 12 * s, card.w, card.h}, style.shadow, 56 * s);
    canvas.drawShape(ShapeKind::roundedRect, card, style.overlayCard, 56 * s);
    appendInnerRing(canvas.mesh(), roundedRectPoints(card, 56 * s), 6 * s, style.overlayAccent);
    canvas.flushMesh();
    // A ball of the accent colour: the house ad's emblem.
    canvas.drawBall(box.toWindow(Vec2{540, 760}), 110 * s, style.overlayAccent);

    const bool rewarded = ad.kind == ads::AdKind::rewarded;
    canvas.drawText(rewarded ? "Rewarded ad" : "Advertisement", 40 * s, false, style.overlayTextDim,
                    ref(90, 560, 900, 60), 0, false);
    const std::string title = ad.title.empty() ? "Marble Race" : ad.title;
    canvas.drawText(title, 76 * s, true, style.overlayText, ref(140, 900, 800, 110), 0, false);
    if (!ad.body.empty())
        canvas.drawText(ad.body, 44 * s, false, style.overlayTextDim, ref(160, 1010, 760, 200), 0, true);

    // Rounded up and held at zero: 4.2 seconds left shows 5, and 0 appears only once the time has
    // run out.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, ad.secondsLeft)));
    std::string status;
    if (rewarded)
        status = ad.rewardGranted ? "Reward granted" : "Reward in " + std::to_string(left) + " s";
    else
        status = ad.closeAvailable ? "You can close the ad now" : "Close in " + std::to_string(left) + " s";
    canvas.drawText(status, 48 * s, true, style.overlayAccent, ref(140, 1260, 800, 80), 0, false);

    // The close control where presses are taken: a round button, an X once it works.
    const ads::OverlayRect c = ad.closeControl;
    // The control's place comes as fractions of the reference screen, so an x of 0.5 becomes 540
    // units.
    const Rect area = ref(c.x * 1080.0f, c.y * 1920.0f, c.w * 1080.0f, c.h * 1920.0f);
    const Vec2 centre = area.centre();
    const float radius = std::min(area.w, area.h) * 0.42f;
    canvas.drawDisc(centre, radius, ad.closeAvailable ? style.overlayText : style.overlayCard);
    if (ad.closeAvailable) {
        // Each arm ends at 0.42 of the radius on both axes, about 0.59 of it from the centre, so
        // the X stays inside the disc.
        const float k = radius * 0.42f;
        appendPolyline(canvas.mesh(), {{centre.x - k, centre.y - k}, {centre.x + k, centre.y + k}}, 7 * s,
                       style.overlayCard, false);
        appendPolyline(canvas.mesh(), {{centre.x + k, centre.y - k}, {centre.x - k, centre.y + k}}, 7 * s,
                       style.overlayCard, false);
    }
    canvas.flushMesh();
    if (!ad.closeAvailable)
        canvas.drawText(std::to_string(left), radius * 1.1f, true, style.overlayText, area, 0, false);
    // The clip is lifted so that whatever is drawn next on this canvas is not confined to the
    // content area.
    canvas.setClip(nullptr);
}

}  // namespace engine
