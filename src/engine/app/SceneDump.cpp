#include "engine/app/SceneDump.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/image/HtmlColor.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

Json objectEntry(const GameObject& o, const DumpView& view) {
    Json e;
    e["path"] = o.path();
    e["name"] = o.name();
    e["tag"] = o.tag();
    e["layer"] = o.layer();
    e["active"] = o.activeSelf();
    e["activeInHierarchy"] = o.activeInHierarchy();
    Vec3 p = o.worldPosition();
    e["position"] = {p.x, p.y, p.z};
    if (const RectTransform* rt = rectOf(o)) {
        Rect r = rt->rect();
        e["rect"] = {r.x, r.y, r.w, r.h};
    }
    if (const TextLabel* label = o.getComponent<TextLabel>())
        e["text"] = label->text;
    else if (const InputField* field = o.getComponent<InputField>())
        e["text"] = field->text();
    if (view.screenPx && e.contains("text"))
        if (std::optional<float> px = view.screenPx(o)) e["screenPx"] = *px;
    if (const WorldText* text = o.getComponent<WorldText>()) {
        e["text"] = text->text;
        if (view.screenPx)
            if (std::optional<float> px = view.screenPx(o)) e["screenPx"] = *px;
    }
    if (const Image* image = o.getComponent<Image>()) {
        e["tint"] = toHtmlColor(image->tint);
        e["hasSprite"] = image->sprite != nullptr;
        if (image->sprite) e["spriteSize"] = {image->sprite->width(), image->sprite->height()};
    }
    // A world object's picture, as the UI's: a photo marble shows whether its photo came.
    if (const SpriteRenderer* renderer = o.getComponent<SpriteRenderer>();
        renderer && !o.getComponent<Image>()) {
        e["tint"] = toHtmlColor(renderer->tint);
        e["hasSprite"] = renderer->sprite != nullptr;
        if (const Sprite* sprite = renderer->sprite.get(); sprite && sprite->picture) {
            e["spriteSize"] = {sprite->width(), sprite->height()};
            const Vec2 scale = o.transform().localScale;
            e["scale"] = {scale.x, scale.y};
            // One pixel tells a drawn disc from a photo without hashing every picture.
            e["spriteCentre"] =
                toHtmlColor(sprite->picture->getPixel(sprite->width() / 2, sprite->height() / 2).toColor());
        }
    }
    if (const Slider* slider = o.getComponent<Slider>()) e["sliderValue"] = slider->value();
    if (const AudioSource* source = o.getComponent<AudioSource>()) {
        e["volume"] = source->volume();
        e["pitch"] = source->pitch();
    }
    if (const Rigidbody2D* body = o.getComponent<Rigidbody2D>()) {
        e["gravityScale"] = body->gravityScale();
        Vec2 v = body->velocity();
        e["velocity"] = {v.x, v.y};
    }
    // A world circle's radius and a camera's view (centre and half-height), so that a
    // script can tell where on the screen a body is drawn.
    if (const CircleCollider2D* circle = o.getComponent<CircleCollider2D>())
        e["radius"] = circle->radius() * o.transform().localScale.x;
    if (const Camera* camera = o.getComponent<Camera>()) {
        const Vec2 c = camera->position();
        e["view"] = {c.x, c.y, camera->orthographicHalfHeight};
    }
    return e;
}

}  // namespace

std::string dumpScene(const Scene& scene, const DumpView& view) {
    Json root;
    root["scene"] = scene.name();
    root["buildIndex"] = scene.buildIndex();
    root["timeScale"] = time::timeScale();
    root["gameTime"] = time::now();
    root["adShowing"] = view.adShowing;
    Json objects = Json::array();
    for (const GameObject* o : scene.hierarchy()) objects.push_back(objectEntry(*o, view));
    root["objects"] = std::move(objects);
    // Names and texts need not be valid UTF-8 (a stored marble name, a picked file name);
    // such bytes are written as U+FFFD instead of failing the whole dump.
    return root.dump(2, ' ', false, decltype(root)::error_handler_t::replace);
}

}  // namespace engine
