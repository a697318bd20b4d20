#include "game/scenes/MarbleTile.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/art/Theme.h"
#include "game/collection/MarbleLook.h"
#include "game/roster/MarbleController.h"

namespace game {

void TileNameLabel::onStart() {
    auto* label = gameObject().getComponent<engine::TextLabel>();
    engine::GameObject* tile = gameObject().parent();
    if (label && tile && label->text != tile->name()) label->text = tile->name();
}

engine::Template MarbleTileTemplate() {
    return [](engine::Scene& scene, engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& tile = scene.createObject("MarbleTile", parent);
        // Nothing of a tile shows outside its cell (a very long name is cut at its edge), so
        // the drawing and the hit test pass over every tile a long list has scrolled away.
        tile.addComponent<engine::RectTransform>().place({0.5f, 0.5f}, kMarbleTileCell).clipsChildren = true;

        const float ring = kMarbleTileDisc + 24.0f;
        engine::GameObject& border = scene.createObject("selectedBorder", &tile);
        border.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {ring, ring}, {0, 0}, {0.5f, 0.0f});
        auto& borderImage = border.addComponent<engine::Image>();
        borderImage.shape = engine::Image::Shape::circle;
        borderImage.tint = {0, 0, 0, 0};
        borderImage.outlineWidth = 10.0f;
        borderImage.outlineColor = theme::accent;
        borderImage.raycastTarget = false;
        // Hidden from the start, as the tile's controller would hide it when the tile
        // starts: its components then do not start with every tile only to be hidden.
        border.setActive(false);

        engine::GameObject& disc = scene.createObject(std::string(kImageChild), &tile);
        disc.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {kMarbleTileDisc, kMarbleTileDisc},
                                                         {0, 12.0f}, {0.5f, 0.0f});
        auto& image = disc.addComponent<engine::Image>();
        image.shape = engine::Image::Shape::circle;
        image.glossy = true;
        image.outlineWidth = 4.0f;
        image.outlineColor = theme::shadow;

        engine::GameObject& name = scene.createObject("nameLabel", &tile);
        name.addComponent<engine::RectTransform>().place({0.5f, 1.0f}, {kMarbleTileCell.x, 64.0f}, {0, 0},
                                                         {0.5f, 1.0f});
        auto& label = name.addComponent<engine::TextLabel>();
        label.fontSize = theme::fontSmall;
        label.color = theme::text;
        label.wrap = false;
        name.addComponent<TileNameLabel>();

        tile.addComponent<MarbleController>().selectedBorder = &border;
        return tile;
    };
}

}  // namespace game
