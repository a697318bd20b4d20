/*
 * Makes the dots once, on the first frame that finds marbles, then places the bar, the dots and
 * the camera's frame anew every frame. Heights in the world become clamped fractions of the
 * course, multiplied by the bar's current length. Dot i stands for marble i, so the roster must
 * keep the order it had when the dots were made.
 */
#include "game/race/ProgressStrip.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceHudLayout.h"

namespace game {

// The fraction is the height lost over the whole drop: from 10 to -30, a marble at 0 gives 10 / 40
// = 0.25. Equal ends give 0 instead of a division by zero.
float ProgressStrip::Progress(float y, float startY, float finishY) {
    if (startY == finishY) return 0.0f;
    return std::clamp((startY - y) / (startY - finishY), 0.0f, 1.0f);
}

void ProgressStrip::onFrame() {
    if (!spawner) return;
    const std::vector<engine::GameObject*>& marbles = spawner->marbles;
    if (dots_.empty() && makeDot) {
        std::vector<engine::GameObject*> favourites;
        for (engine::GameObject* m : marbles) {
            engine::Image* dot = makeDot(gameObject());
            if (const auto* look = m->getComponent<engine::SpriteRenderer>()) {
                dot->sprite = look->sprite;
                dot->tint = look->tint;
            }
            const bool favourite = std::find(spawner->favourites.begin(), spawner->favourites.end(), m) !=
                                   spawner->favourites.end();
            if (favourite) {
                dot->outlineWidth = 5.0f;
                dot->outlineColor = theme::accent;
                favourites.push_back(&dot->gameObject());
            }
            dots_.push_back(dot);
        }
        // Raised only after the loop, since dots made later would otherwise become later siblings
        // and cover a favourite.
        for (engine::GameObject* f : favourites) f->setAsLastSibling();
    }
    // Asked for again each frame, so the bar follows a resized window.
    const RaceHudLayout layout = RaceHudLayout::For(marbles.size(), engine::screen::windowPixels());
    engine::RectTransform* rt = engine::rectOf(gameObject());
    if (rt)
        rt->place({0.0f, 0.0f}, {layout.strip.w, layout.strip.h}, {layout.strip.x, layout.strip.y},
                  {0.0f, 0.0f});
    const float length = layout.strip.h;
    for (std::size_t i = 0; i < dots_.size() && i < marbles.size(); ++i) {
        // The ring's width doubles as the favourite mark, so giving another dot an outline would
        // enlarge it too.
        const bool favourite = dots_[i]->outlineWidth > 0.0f;
        const float size = favourite ? favouriteDotSize : dotSize;
        const float at = Progress(marbles[i]->worldPosition().y, startY, finishY) * length;
        if (engine::RectTransform* dot = engine::rectOf(dots_[i]->gameObject()))
            dot->place({0.5f, 0.0f}, {size, size}, {0.0f, at});
    }
    // On a course from 10 to -30, a camera at 0 with half height 10 spans fractions 0 to 0.5. When
    // its view lies wholly past one end, both edges clamp to the same place and the minimum of 4
    // keeps the frame from collapsing.
    if (view && spawner->mainCamera) {
        const float centre = spawner->mainCamera->position().y;
        const float half = spawner->mainCamera->orthographicHalfHeight;
        const float top = Progress(centre + half, startY, finishY) * length;
        const float bottom = Progress(centre - half, startY, finishY) * length;
        if (engine::RectTransform* frame = engine::rectOf(*view))
            frame->place({0.5f, 0.0f}, {viewWidth, std::max(4.0f, bottom - top)}, {0.0f, top}, {0.5f, 0.0f});
    }
}

}  // namespace game
