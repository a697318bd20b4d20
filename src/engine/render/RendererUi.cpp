// The UI pass: every active object with a RectTransform, in hierarchy order (later ones
// on top), clipped by its clipping ancestors: its Image, then its Slider or InputField,
// then its TextLabel.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

template <class T>
T* enabledComponent(const GameObject& object) {
    T* c = object.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// The button that owns this graphic: on the object itself or the nearest ancestor, so
// a button's background and its children darken together while it is held.
const Button* owningButton(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Button* b = enabledComponent<Button>(*o)) return b;
    return nullptr;
}

Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

int alignOf(TextLabel::Align a) {
    return a == TextLabel::Align::left ? -1 : a == TextLabel::Align::right ? 1 : 0;
}

}  // namespace

void Renderer::drawUi(Scene& /*scene*/) {
    for (const UiEntry& entry : uiObjects_) drawUiObject(entry);
    setClip(nullptr);
}

bool Renderer::collectUi(GameObject& object) {
    // Scroll content follows its viewport before anything below it is placed.
    if (ScrollView* view = enabledComponent<ScrollView>(object)) view->layout();
    const RectTransform* rt = rectOf(object);
    if (!rt) return true;
    UiEntry entry{&object, {}, {}};
    const bool drawn = placeUi(*rt, entry);
    if (drawn) uiObjects_.push_back(entry);
    if (!rt->clipsChildren) return true;
    // Its children are cut to its rectangle inside its own clip: when these do not meet,
    // nothing below it shows.
    return drawn && intersect(entry.rect, entry.clip).w > 0;
}

bool Renderer::placeUi(const RectTransform& rt, UiEntry& entry) const {
    const Rect window{0, 0, static_cast<float>(box_.windowWidth), static_cast<float>(box_.windowHeight)};
    entry.clip = intersect(box_.toWindow(rt.clipRect()), screen::uiBeyondColumn() ? window : box_.content());
    if (entry.clip.w <= 0 || entry.clip.h <= 0) return false;
    entry.rect = box_.toWindow(rt.rect());
    // An object of no width still draws what overflows it (a label's text), inside its clip.
    return intersect(entry.rect, entry.clip).w > 0 || entry.rect.w <= 0;
}

void Renderer::drawUiObject(const UiEntry& entry) {
    GameObject& object = *entry.object;
    const Rect& r = entry.rect;
    setClip(&entry.clip);
    if (enabledComponent<Image>(object)) drawImage(object, r);
    if (enabledComponent<Slider>(object)) drawSlider(object, r);
    if (enabledComponent<InputField>(object)) {
        const Rect inner = intersect(r, entry.clip);
        setClip(&inner);
        drawInputField(object, r);
    } else if (enabledComponent<TextLabel>(object)) {
        drawLabel(object, r);
    }
}

void Renderer::drawImage(GameObject& object, const Rect& r) {
    const Image& image = *object.getComponent<Image>();
    Color tint = image.tint;
    if (const Button* button = owningButton(object)) {
        if (!button->interactable)
            tint.a *= 0.5f;
        else if (button->pressed())
            tint = shade(tint, 0.82f);
    }
    if (tint.a <= 0.0f) return;
    SDL_Texture* texture = nullptr;
    if (image.sprite && image.sprite->picture) texture = textures_->get(image.sprite->picture);
    const float outline = image.outlineWidth * box_.scale;
    switch (image.shape) {
        case Image::Shape::rectangle:
            if (texture)
                drawTexture(texture, r, tint, 0, SDL_FLIP_NONE, textures_->opaque(*image.sprite->picture));
            else
                fillRect(r, tint);
            if (outline > 0) {
                appendInnerRing(mesh_, roundedRectPoints(r, 0), outline, image.outlineColor);
                mesh_.flush(renderer_);
            }
            break;
        case Image::Shape::rounded: {
            const std::vector<Vec2> outlinePts = roundedRectPoints(r, image.cornerRadius * box_.scale);
            // A picture on a rounded panel keeps the square corners of its picture;
            // a rounded sprite (panels from the art set) brings its own corners.
            if (texture)
                drawTexture(texture, r, tint);
            else
                drawShape(ShapeKind::roundedRect, r, tint, image.cornerRadius * box_.scale);
            if (outline > 0) {
                appendInnerRing(mesh_, outlinePts, outline, image.outlineColor);
                mesh_.flush(renderer_);
            }
            break;
        }
        case Image::Shape::circle: {
            const Vec2 c = r.centre();
            const float radius = std::min(r.w, r.h) * 0.5f;
            if (image.glossy) {
                drawGlossyDisc(c, radius, tint, texture ? image.sprite->picture : nullptr);
            } else if (texture) {
                drawRoundPicture(image.sprite->picture, c, radius, tint);
            } else {
                drawDisc(c, radius, tint);
            }
            if (outline > 0) {
                appendInnerRing(mesh_, circlePoints(c, radius), outline, image.outlineColor);
                mesh_.flush(renderer_);
            }
            break;
        }
    }
}

void Renderer::drawLabel(GameObject& object, const Rect& r) {
    const TextLabel& label = *object.getComponent<TextLabel>();
    Color color = label.color;
    if (const Button* button = owningButton(object); button && !button->interactable) color.a *= 0.5f;
    drawText(label.text, label.fontSize * box_.scale, label.bold, color, r, alignOf(label.align), label.wrap);
}

void Renderer::drawSlider(GameObject& object, const Rect& r) {
    const Slider& slider = *object.getComponent<Slider>();
    const RenderStyle& style = options_.style;
    const float range = slider.maxValue - slider.minValue;
    const float t = range > 0 ? std::clamp((slider.value() - slider.minValue) / range, 0.0f, 1.0f) : 0.0f;
    const float knob = std::min(r.h * 0.5f, 36.0f * box_.scale);
    const float trackH = std::max(2.0f, std::min(r.h * 0.3f, 16.0f * box_.scale));
    // The knob's centre travels the whole width, so the ends of the track are the ends of
    // the range (the same mapping as dragging uses).
    const Rect track{r.x, r.y + (r.h - trackH) * 0.5f, r.w, trackH};
    drawShape(ShapeKind::roundedRect, track, style.sliderTrack, trackH * 0.5f);
    if (t > 0)
        drawShape(ShapeKind::roundedRect, {track.x, track.y, std::max(trackH, track.w * t), trackH},
                  style.sliderFill, trackH * 0.5f);
    const Vec2 at{r.x + r.w * t, r.y + r.h * 0.5f};
    drawDisc({at.x, at.y + knob * 0.12f}, knob * 1.05f, style.shadow);
    drawDisc(at, knob, style.sliderKnob);
    drawDisc(at, knob * 0.45f, style.sliderFill);
}

void Renderer::drawInputField(GameObject& object, const Rect& r) {
    const InputField& field = *object.getComponent<InputField>();
    // A label on the field's own object gives the look of the typed text; the text shown
    // is always the field's.
    const TextLabel* look = enabledComponent<TextLabel>(object);
    const float fontPx = (look ? look->fontSize : std::min(56.0f, r.h / box_.scale * 0.5f)) * box_.scale;
    const Color color = look ? look->color : options_.style.inputText;
    const bool bold = look && look->bold;
    int align = look ? alignOf(look->align) : -1;
    const float pad = 24.0f * box_.scale;
    const Rect inner{r.x + pad, r.y, std::max(0.0f, r.w - 2 * pad), r.h};
    const int size = std::max(1, static_cast<int>(std::lround(fontPx)));
    const auto [textW, textH] = texts_->measure(field.text(), size, bold);
    const float w = static_cast<float>(textW);
    // A text longer than the field shows its end, where typing happens.
    if (w > inner.w) align = 1;
    drawText(field.text(), fontPx, bold, color, inner, align, false, false);
    if (!field.focused()) return;
    // Headless frames keep the caret on so screenshots do not depend on the clock.
    const bool blinkOn = options_.headless || (SDL_GetTicks() / 530) % 2 == 0;
    if (!blinkOn) return;
    float x = align < 0 ? inner.x + w : align > 0 ? inner.x + inner.w : inner.x + (inner.w + w) * 0.5f;
    const float h = static_cast<float>(texts_->lineHeight(size, bold)) * 0.9f;
    const float cw = std::max(2.0f, 4.0f * box_.scale);
    fillRect({x + cw * 0.5f, r.y + (r.h - h) * 0.5f, cw, h}, options_.style.caret);
}

}  // namespace engine
