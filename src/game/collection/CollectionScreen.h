#pragma once
// The calls by which the collection rules reach the collection screen and the roster.
// MarbleManager carries them out on its scene objects (and tells the roster's rules);
// tests put a fake in its place to watch the rules work without a screen.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/image/Color.h"
#include "engine/image/Sprite.h"
#include "game/store/Marble.h"

namespace engine {
class GameObject;
}

namespace game {

class CollectionScreen {
public:
    virtual ~CollectionScreen() = default;

    // ---- the tiles ----
    // Every marble tile goes (hidden at once, so that new tiles are the only ones laid out).
    virtual void clearMarbleTiles() = 0;
    // A new marble tile, last in the list, named after marble->name and showing its look;
    // a press on it calls `onPress`. Null when the screen cannot make tiles.
    virtual engine::GameObject* makeMarbleTile(const MarbleRef& marble, std::function<void()> onPress) = 0;
    // Hides and destroys one marble tile.
    virtual void destroyTile(engine::GameObject& tile) = 0;
    // A new palette tile named `color` and tinted by it; a press on it calls `onPress`.
    virtual void makeColorTile(const std::string& color, std::function<void()> onPress) = 0;

    // ---- the big preview and the name ----
    // The big preview shows `marble` (its colour and picture) and the name label its name.
    virtual void showMarble(const Marble& marble) = 0;
    // The big preview's image takes the tint or the picture (null: none). False, after
    // the preview's error lines, when the preview has no image.
    virtual bool tintPreview(const engine::Color& tint) = 0;
    virtual bool showPicture(const std::shared_ptr<engine::Sprite>& sprite) = 0;
    // White and without a picture, as a new marble starts.
    virtual void blankPreview() = 0;
    virtual std::string nameFieldText() const = 0;
    virtual void setNameFieldText(const std::string& text) = 0;

    // ---- the screens ----
    // The add screen (with the name field) or the view screen (with the name label); the
    // name-taken message is hidden either way.
    virtual void showAddScreen(bool shown) = 0;
    virtual bool addScreenShown() const = 0;
    // After a save: the view screen with `name` on the label.
    virtual void showSaved(const std::string& name) = 0;
    // Says on the add screen that another marble is already called `name`.
    virtual void showNameTaken(const std::string& name) = 0;
    virtual void adScreenOn() = 0;
    virtual void adScreenOff() = 0;
    // Back to the lobby panel.
    virtual void showLobby() = 0;

    // ---- the roster, told of every change ----
    virtual void rosterAddOneMarble(const MarbleRef& marble,
                                    const std::optional<std::string>& previousName) = 0;
    virtual void rosterDeleteForever(const MarbleRef& marble) = 0;
};

}  // namespace game
