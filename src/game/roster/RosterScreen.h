#pragma once
// The calls by which the roster rules reach the roster screen. RacingMarblesManager
// carries them out on its scene objects; tests put a fake in its place to watch the rules
// work without a screen.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/store/Marble.h"

namespace engine {
class GameObject;
}

namespace game {

// The three tile lists of the roster screen.
enum class TileList { roster, pool, picked };

class RosterScreen {
public:
    virtual ~RosterScreen() = default;

    // `marble` is the selected marble now (the rules have stored it as the favourite):
    // the delete button shows and the big preview shows the marble.
    virtual void showSelected(const MarbleRef& marble) = 0;
    // A new tile, last in `list` (roster or pool), named after marble->name and showing
    // its look; a press on it calls `onPress`. The caller enters the tile into its tile map.
    // Null, after an error line, when the screen cannot make tiles.
    virtual engine::GameObject* makeTile(TileList list, const MarbleRef& marble,
                                         std::function<void()> onPress) = 0;
    // Removes the tile from its list and destroys it.
    virtual void destroyTile(engine::GameObject& tile) = 0;
    virtual void hideDeleteButton() = 0;
    // Moves an existing tile, unchanged, to the end of the pool or picked list.
    virtual void moveTile(engine::GameObject& tile, TileList to) = 0;
    // The live tiles of `list`, in list order.
    virtual std::vector<engine::GameObject*> tilesOf(TileList list) = 0;
    // The first live tile of `list`, in list order, named `a` or (when given) `b`; each
    // tile is compared with `a` first. Null when none matches.
    virtual engine::GameObject* firstTileNamed(TileList list, std::string_view a, const std::string* b) = 0;
    // Hides the add-marbles view and shows the racing marbles view.
    virtual void showRacingMarblesView() = 0;
    // Shows the loading overlay, which starts loading the race scene.
    virtual void showLoadingOverlay() = 0;
};

}  // namespace game
