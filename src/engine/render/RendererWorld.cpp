// The world pass: every active camera draws every active sprite, shape and world text,
// lowest sorting order first; equal orders keep hierarchy order.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WorldComponents.h"
#include "engine/render/WorldText.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Appends the object's enabled cameras and drawables to cameras_ and drawables_. It neither
// empties these lists nor checks that the object is active, so both rest with the caller.
// sortWorld has to run once everything is collected and before drawWorld, which draws the list in
// the order it finds.
void Renderer::collectWorld(GameObject& object) {
    // Most objects of a screen are UI and hold neither (a remembered look-up each).
    if (!object.getComponent<Camera>() && !object.getComponent<WorldDrawable>()) return;
    // One object may hold several drawables, so its whole component list is walked; the test above
    // only finds out whether the walk is worth making.
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (auto* camera = dynamic_cast<const Camera*>(component.get())) cameras_.push_back(camera);
        if (auto* d = dynamic_cast<WorldDrawable*>(component.get())) drawables_.push_back(d);
    }
}

// Gathers the objects with a rectangle that have a world component of this scene on them or
// anywhere below them, by climbing from each such component to the root. Disabled components count
// too. worldInUiFor_ records which scene the list was made for.
void Renderer::findWorldInUi(const Scene& scene) {
    worldInUi_.clear();
    worldInUiFor_ = &scene;
    worldcomponents::forEach([&](const Component& component) {
        const GameObject& object = component.gameObject();
        if (&object.scene() != &scene) return;
        for (const GameObject* o = &object; o; o = o->parent())
            if (rectOf(*o)) worldInUi_.push_back(o);
    });
    // Two sprites under one panel push that panel twice; unique drops only neighbouring repeats,
    // so the sort must come first. std::less orders pointers to unrelated objects, which a plain <
    // does not promise.
    std::sort(worldInUi_.begin(), worldInUi_.end(), std::less<>());
    worldInUi_.erase(std::unique(worldInUi_.begin(), worldInUi_.end()), worldInUi_.end());
}

// Stability matters here: orders 0, 5, 0 become 0, 0, 5 with the two zeros still in the order they
// were collected, so overlapping objects do not swap places.
void Renderer::sortWorld() {
    std::stable_sort(
        drawables_.begin(), drawables_.end(),
        [](const WorldDrawable* a, const WorldDrawable* b) { return a->sortingOrder < b->sortingOrder; });
}

// Draws the whole sorted list once for each camera, so a later camera's picture lies over an
// earlier one's.
void Renderer::drawWorld(Scene& /*scene*/) {
    if (cameras_.empty() || drawables_.empty()) return;
    // Only the pixels wholly inside the column: at a column edge between two pixels (a
    // shifted column), a clip to every pixel the column touches let a line of the world
    // show past the screens drawn over the column, whose fills leave that pixel out.
    const Rect content = box_.content();
    const float x0 = std::ceil(content.x), y0 = std::ceil(content.y);
    // Content from 100.5 to 400.5 gives x0 = 101 and a width of 400 - 101 = 299, leaving out the
    // half pixel at either side.
    const Rect pixels{x0, y0, std::floor(content.x + content.w) - x0, std::floor(content.y + content.h) - y0};
    setClip(&pixels);
    for (const Camera* camera : cameras_) drawWorldFor(*camera, drawables_);
    setClip(nullptr);
}

// Draws the list back to front for one camera. Each line or panel mesh is flushed before the next
// drawable, because a mesh left waiting would land on top of sprites that should cover it.
void Renderer::drawWorldFor(const Camera& camera, const std::vector<WorldDrawable*>& drawables) {
    const float ppu = camera.pixelsPerUnit() * box_.scale;  // window pixels per world unit
    auto toWindow = [&](Vec2 world) { return box_.toWindow(camera.worldToScreen(world)); };
    // Whatever lies wholly outside the view is skipped before any vertex is made.
    const Vec2 eye = camera.position();
    const float halfW = camera.halfWidth(), halfH = camera.orthographicHalfHeight;
    // With a half height of 10 and a reach of 2, a centre 11.5 units from the eye is kept and one
    // 12.5 away is skipped. Too small a reach makes things vanish at the edge while part of them
    // still shows.
    auto visible = [&](Vec2 centre, float reach) {
        return std::fabs(centre.x - eye.x) <= halfW + reach && std::fabs(centre.y - eye.y) <= halfH + reach;
    };

    for (WorldDrawable* d : drawables) {
        const WorldPlacement place = placementOf(d->gameObject());
        // A radius or a thickness is a single number, so the larger axis is used, without its
        // sign: a scale of (2, -3) gives 3, and mirroring cannot make a radius negative.
        const float scale = std::max(std::fabs(place.scale.x), std::fabs(place.scale.y));
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(d)) {
            if (!sprite->sprite || !sprite->sprite->picture) continue;
            const Vec2 size = sprite->size();
            if (!visible(place.position, std::max(size.x, size.y))) continue;
            SDL_Texture* texture = textures_->get(sprite->sprite->picture);
            if (!texture) continue;
            const float w = size.x * ppu, h = size.y * ppu;
            const float px = sprite->sprite->pivotX, py = sprite->sprite->pivotY;
            const Vec2 at = toWindow(place.position);
            if (sprite->glossy) {
                // The midpoint of two opposite corners is the picture's centre wherever its pivot
                // lies, and the disc is drawn about its centre.
                Vec2 corners[4];
                sprite->corners(corners);
                const Vec2 middle = toWindow((corners[0] + corners[2]) * 0.5f);
                drawGlossyDisc(middle, std::min(w, h) * 0.5f, sprite->tint, sprite->sprite->picture,
                               place.rotation * std::numbers::pi_v<float> / 180.0f, sprite->gloss);
                continue;
            }
            int flip = SDL_FLIP_NONE;
            // Two mirrorings cancel out: flipX on an object with a negative x scale is drawn
            // unflipped.
            if (sprite->flipX != (place.scale.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
            if (sprite->flipY != (place.scale.y < 0)) flip |= SDL_FLIP_VERTICAL;
            // While hashing, the sprite is mixed into the frame hash instead of drawn. A new value
            // that affects the copy below has to be mixed in here too, or a change in it would
            // leave the hash the same.
            if (hashing_) {
                frameHash_.mix('w', texture, at, w, h, px, py, place.rotation, flip, sprite->tint);
                continue;
            }
            const SDL_Color tint = toSdlColor(sprite->tint);
            // The modulation stays on the texture, which other sprites may share, so it is set
            // before each copy, even for a white tint.
            SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(texture, tint.a);
            // The pivot lands on the object's position: with px 0.5 and w 80 the picture starts 40
            // pixels left of it, and the turning point is 40 pixels into the picture.
            SDL_FRect dst{at.x - px * w, at.y - py * h, w, h};
            SDL_FPoint pivot{px * w, py * h};
            // An opaque picture at an opaque tint needs no blending (the fast copy).
            const bool plain = tint.a == 255 && textures_->opaque(*sprite->sprite->picture);
            if (plain) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            // World rotation is counter-clockwise with y up; SDL turns clockwise on screen.
            // An unturned, unflipped copy takes the plain path, as drawTexture's does.
            if (place.rotation == 0.0f && flip == SDL_FLIP_NONE)
                SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
            else
                SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -place.rotation, &pivot,
                                  static_cast<SDL_RendererFlip>(flip));
            // The blend mode stays on the texture as well; left at none, a later copy with a
            // see-through tint would come out solid.
            if (plain) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        } else if (auto* shape = dynamic_cast<ShapeRenderer*>(d)) {
            switch (shape->kind) {
                case ShapeRenderer::Kind::circle: {
                    const float r = shape->radius * scale;
                    if (!visible(place.position, r)) break;
                    const Vec2 c = toWindow(place.position);
                    if (shape->glossy) {
                        drawGlossyDisc(c, r * ppu, shape->fill, nullptr);
                    } else {
                        drawDisc(c, r * ppu, shape->fill);
                    }
                    break;
                }
                case ShapeRenderer::Kind::polyline:
                case ShapeRenderer::Kind::ribbon: {
                    if (shape->points.empty()) break;
                    // A line wholly outside the view is not meshed (a course's walls run far
                    // above and below what the camera shows).
                    Vec2 lo = place.apply(shape->points.front()), hi = lo;
                    // The bounds are taken from the placed points, since a turn or a scale changes
                    // which points are outermost.
                    for (Vec2 p : shape->points) {
                        const Vec2 w = place.apply(p);
                        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
                        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
                    }
                    const float reach = shape->thickness * scale;
                    if (hi.x < eye.x - halfW - reach || lo.x > eye.x + halfW + reach ||
                        hi.y < eye.y - halfH - reach || lo.y > eye.y + halfH + reach)
                        break;
                    std::vector<Vec2> points;
                    points.reserve(shape->points.size());
                    // The points are meshed in window pixels, so the thickness must be too: 0.1
                    // units at scale 2 and 50 pixels per unit make 10 pixels.
                    for (Vec2 p : shape->points) points.push_back(toWindow(place.apply(p)));
                    if (shape->kind == ShapeRenderer::Kind::ribbon)
                        appendTaperedRibbon(mesh_, points, shape->thickness * scale * ppu, shape->fill);
                    else
                        appendPolyline(mesh_, points, shape->thickness * scale * ppu, shape->fill,
                                       shape->closed);
                    mesh_.flush(renderer_);
                    break;
                }
                case ShapeRenderer::Kind::roundedRect: {
                    // Width plus height exceeds the distance to a corner at any rotation: a 4 by 3
                    // panel reaches 7, while its corners lie 2.5 from the centre.
                    const float reach = (shape->width + shape->height) * scale;
                    if (!visible(place.position, reach)) break;
                    std::vector<Vec2> outline = roundedRectPoints(
                        {-shape->width * 0.5f, -shape->height * 0.5f, shape->width, shape->height},
                        shape->cornerRadius);
                    // The outline is rounded in the object's own units and then placed point by
                    // point, so the corners turn and stretch with the object.
                    for (Vec2& p : outline) p = toWindow(place.apply(p));
                    appendConvexFill(mesh_, outline, shape->fill);
                    mesh_.flush(renderer_);
                    break;
                }
            }
        } else if (auto* text = dynamic_cast<WorldText*>(d)) {
            if (text->text.empty() || !visible(text->anchor(), 4.0f)) continue;
            const float px = text->size * scale * ppu;
            const Vec2 a = toWindow(text->anchor());
            // A generous box instead of a measured one: 6 characters at 20 pixels get 8 * 20 =
            // 160. It is centred on the anchor with its lower edge there, so the text stands above
            // the anchor.
            const float boxW = px * static_cast<float>(text->text.size() + 2);
            const Rect box{a.x - boxW * 0.5f, a.y - px * 1.2f, boxW, px * 1.2f};
            if (text->shadow) {
                // The shadow is drawn first to lie beneath the text. Its offset is 2.8 pixels at a
                // size of 40 and never below 1, and its alpha follows the text's, so both fade
                // together.
                const float o = std::max(1.0f, px * 0.07f);
                drawText(text->text, px, text->bold, Color{0, 0, 0, 0.6f * text->color.a},
                         {box.x + o, box.y + o, box.w, box.h}, 0, false, false);
            }
            drawText(text->text, px, text->bold, text->color, box, 0, false, false);
        }
    }
}

}  // namespace engine
