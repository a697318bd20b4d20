#pragma once
// A marble tile's selection border. The roster screen marks picks by the list a tile
// stands in, so nothing calls ToggleSelection; the border only has to start hidden.
#include "engine/core/Component.h"
#include "game/store/Marble.h"

namespace engine {
class GameObject;
}

namespace game {

class MarbleController : public engine::Component {
public:
    // Nothing sets or reads it; it stays empty.
    MarbleRef marbleData;
    // The border around the tile (from the template).
    engine::GameObject* selectedBorder = nullptr;

    // Hides the border: a new tile shows no selection.
    void onStart() override;
    // Shows the border when `isSelected`, hides it otherwise.
    void ToggleSelection(bool isSelected);
};

}  // namespace game
