/*
 * Puts a marble's colour and picture on the image child of a view. Both public overloads run the
 * same checks and writes in one template and differ in where the sprite comes from: one asks the
 * disc cache at the tiles' side, the other passes on a sprite made beforehand. The checks all come
 * before the first write, so a false return leaves the view as it was.
 */
#include "game/collection/MarbleLook.h"

#include "engine/core/Log.h"
#include "engine/image/HtmlColor.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleDisc.h"

namespace game {

namespace {

// `decode` gives the picture of a marble with a non-empty picture text, or null.
template <typename Decode>
bool applyLook(const Marble& marble, engine::GameObject& view, PictureLine line, Decode decode) {
    const auto color = engine::parseHtmlColor(marble.color);
    if (!color) {
        engine::log::error("Failed to parse color for marble: " + marble.color);
        return false;
    }
    engine::GameObject* child = view.findChild(kImageChild);
    if (!child) {
        engine::log::error("No child object found with the specified name.");
        return false;
    }
    auto* image = child->getComponent<engine::Image>();
    if (!image) {
        engine::log::error("No Image component found on child object.");
        return false;
    }
    image->tint = *color;
    if (marble.imageBase64.empty()) {
        image->sprite.reset();
        return true;
    }
    if (line == PictureLine::write) engine::log::info("Setting sprite for marble: " + marble.name);
    // A picture text that does not decode keeps whatever the view showed before.
    if (auto sprite = decode()) image->sprite = std::move(sprite);
    return true;
}

}  // namespace

bool ApplyMarbleLook(const Marble& marble, engine::GameObject& view, PictureLine line) {
    return applyLook(marble, view, line, [&] { return MarbleDisc(marble.imageBase64, kTileDiscSide); });
}

bool ApplyMarbleLook(const Marble& marble, engine::GameObject& view, PictureLine line,
                     std::shared_ptr<engine::Sprite> decoded) {
    // Moving out of the captured parameter is possible because applyLook calls decode at most
    // once, and not at all for an empty picture text.
    return applyLook(marble, view, line, [&] { return std::move(decoded); });
}

}  // namespace game
