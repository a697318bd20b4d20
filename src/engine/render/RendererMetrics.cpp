// What the renderer would draw, measured without drawing: the size of a text on screen.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/WorldComponents.h"
#include "engine/render/WorldDrawable.h"
#include "engine/render/WorldText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

// The camera the world pass draws a scene through first: its first enabled camera on
// an object that shows, in creation order.
const Camera* firstCameraOf(const Scene& scene) {
    const Camera* first = nullptr;
    worldcomponents::forEach([&](const Component& component) {
        const auto* camera = dynamic_cast<const Camera*>(&component);
        if (!camera || !camera->enabled() || &camera->gameObject().scene() != &scene) return;
        if (!camera->gameObject().activeInHierarchy()) return;
        if (!first || camera->gameObject().serial() < first->gameObject().serial()) first = camera;
    });
    return first;
}

}  // namespace

std::optional<float> Renderer::textScreenPx(const GameObject& object) {
    if (object.getComponent<InputField>()) {
        const RectTransform* rt = rectOf(object);
        if (!rt) return std::nullopt;
        const TextLabel* look = object.getComponent<TextLabel>();
        const float h = rt->rect().h;
        return (look && look->enabled() ? look->fontSize : std::min(56.0f, h * 0.5f)) * box_.scale;
    }
    if (const TextLabel* label = object.getComponent<TextLabel>()) {
        const RectTransform* rt = rectOf(object);
        if (!rt) return std::nullopt;
        const float px = label->fontSize * box_.scale;
        if (label->wrap || label->text.empty()) return px;
        // A single line wider than its box is drawn shrunk to the box's width.
        const int size = std::max(1, static_cast<int>(std::lround(px)));
        const float width = static_cast<float>(texts_->measure(label->text, size, label->bold).first);
        const float boxWidth = rt->rect().w * box_.scale;
        if (width > boxWidth && boxWidth > 0) return px * boxWidth / width;
        return px;
    }
    if (const WorldText* text = object.getComponent<WorldText>()) {
        const Camera* camera = firstCameraOf(object.scene());
        if (!camera) return std::nullopt;
        const WorldPlacement place = placementOf(object);
        const float scale = std::max(std::fabs(place.scale.x), std::fabs(place.scale.y));
        return text->size * scale * camera->pixelsPerUnit() * box_.scale;
    }
    return std::nullopt;
}

}  // namespace engine
