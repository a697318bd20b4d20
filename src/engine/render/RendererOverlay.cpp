// The house ad: a full-screen card above every scene with its title, its text, the
// countdown and the close control.
#include <cmath>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/services/HouseAdSdk.h"

namespace engine {

// Takes one copy of the ad's state, so the card, the countdown and the close control agree within
// a frame. Positions are in reference units that box_.toWindow turns into window pixels, while
// radii, ring widths and font sizes are multiplied by the box's scale by hand. What is drawn later
// covers what came before, so shapes gathered in mesh_ are flushed before the text that lies over
// them.
void Renderer::drawAdOverlay() {
    const ads::AdOverlayState ad = ads::currentAdOverlay();
    if (!ad.visible) return;
    const RenderStyle& style = options_.style;
    const Rect content = box_.content();
    setClip(&content);
    fillRect(content, style.overlayDim);
    const float s = box_.scale;
    auto ref = [&](float x, float y, float w, float h) { return box_.toWindow(Rect{x, y, w, h}); };

    const Rect card = ref(90, 520, 900, 880);
    drawShape(ShapeKind::roundedRect, {card.x, card.y + 12 * s, card.w, card.h}, style.shadow, 56 * s);
    drawShape(ShapeKind::roundedRect, card, style.overlayCard, 56 * s);
    appendInnerRing(mesh_, roundedRectPoints(card, 56 * s), 6 * s, style.overlayAccent);
    mesh_.flush(renderer_);
    // A ball of the accent colour: the house ad's emblem.
    drawGlossyDisc(box_.toWindow(Vec2{540, 760}), 110 * s, style.overlayAccent, nullptr);

    const bool rewarded = ad.kind == ads::AdKind::rewarded;
    drawText(rewarded ? "Rewarded ad" : "Advertisement", 40 * s, false, style.overlayTextDim,
             ref(90, 560, 900, 60), 0, false);
    const std::string title = ad.title.empty() ? "Marble Race" : ad.title;
    drawText(title, 76 * s, true, style.overlayText, ref(140, 900, 800, 110), 0, false);
    if (!ad.body.empty())
        drawText(ad.body, 44 * s, false, style.overlayTextDim, ref(160, 1010, 760, 200), 0, true);

    // Rounding up keeps the count at 1 until the time has run out: 0.2 s left shows 1, and a
    // negative rest is held at 0.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, ad.secondsLeft)));
    std::string status;
    if (rewarded)
        status = ad.rewardGranted ? "Reward granted" : "Reward in " + std::to_string(left) + " s";
    else
        status = ad.closeAvailable ? "You can close the ad now" : "Close in " + std::to_string(left) + " s";
    drawText(status, 48 * s, true, style.overlayAccent, ref(140, 1260, 800, 80), 0, false);

    // The close control where presses are taken: a round button, an X once it works.
    const ads::OverlayRect c = ad.closeControl;
    // The control's rectangle comes as fractions of the 1080 by 1920 reference column: an x of 0.5
    // becomes 540 before it is turned into window pixels.
    const Rect area = ref(c.x * 1080.0f, c.y * 1920.0f, c.w * 1080.0f, c.h * 1920.0f);
    const Vec2 centre = area.centre();
    // A factor below one half keeps the disc inside the area: 100 pixels across give a radius of
    // 42.
    const float radius = std::min(area.w, area.h) * 0.42f;
    drawDisc(centre, radius, ad.closeAvailable ? style.overlayText : style.overlayCard);
    if (ad.closeAvailable) {
        const float k = radius * 0.42f;
        appendPolyline(mesh_, {{centre.x - k, centre.y - k}, {centre.x + k, centre.y + k}}, 7 * s,
                       style.overlayCard, false);
        appendPolyline(mesh_, {{centre.x + k, centre.y - k}, {centre.x - k, centre.y + k}}, 7 * s,
                       style.overlayCard, false);
    }
    mesh_.flush(renderer_);
    if (!ad.closeAvailable)
        drawText(std::to_string(left), radius * 1.1f, true, style.overlayText, area, 0, false);
    // The clip set at the top would otherwise cut whatever is drawn next; the early return comes
    // before it is set.
    setClip(nullptr);
}

}  // namespace engine
