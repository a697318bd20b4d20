#pragma once
// The rules of the collection screen: the marble collection, the selected marble, the
// chosen colour, the picture waiting to be saved, the editing state, the limits of the
// collection, the taken-name check and the orders of saving and deleting. They keep the
// collection through SaveSystem and reach the screen and the roster only through
// CollectionScreen, so they run the same against the scene objects (MarbleManager) and
// against a fake screen in tests.
//
// Matching: names compare exactly; the tile map and the selected marble compare records
// by identity.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/image/Color.h"
#include "engine/image/Sprite.h"
#include "game/collection/CollectionScreen.h"
#include "game/store/Marble.h"

namespace engine {
class GameObject;
}

namespace game {

// The palette: index 0 is also the colour of every new marble.
inline constexpr std::array<const char*, 14> kMarblePalette = {
    "#FFFFFF", "#FF0000", "#00FF00", "#0000FF", "#FFFF00", "#00FFFF", "#FF00FF",
    "#C0C0C0", "#808080", "#800000", "#008000", "#000080", "#808000", "#008080"};

// Limits of the collection.
inline constexpr std::size_t kMostMarbles = 14;
inline constexpr std::size_t kFewestMarbles = 2;

class CollectionRules {
public:
    explicit CollectionRules(CollectionScreen& screen) : screen_(screen) {}
    CollectionRules(const CollectionRules&) = delete;
    CollectionRules& operator=(const CollectionRules&) = delete;

    // ---- state ----
    MarbleList marbles;                          // the collection as loaded and changed since
    std::shared_ptr<engine::Sprite> saveSprite;  // the picture waiting to be saved
    engine::Color selectedColor{1, 1, 1, 1};
    std::string selectedColorString;
    MarbleRef selectedMarble;
    bool isEditMode = false;

    // ---- operations, called by the buttons, the tiles and the ad ----

    // Below 14 marbles: the add screen with a default name, white and no picture.
    void HandleAddButtonClick();
    // The add screen with the selected marble's name, colour and picture, in edit mode.
    void HandleEditButtonClick();
    // A default name, white and no picture; the mode and the screens stay.
    void HandleResetButtonClick();
    // Opens the ad screen; refuses (with a message on the add screen) a name that another
    // marble of the collection already has, since the store would keep only one of them.
    void HandleSaveButtonClick();
    // Above 2 marbles: the selected marble leaves the collection, the roster and the store,
    // its tile goes and the first marble is selected.
    void HandleDeleteButtonClick();
    // From the add screen back to the view screen (dropping the edit; the selected marble
    // stays selected and is shown again), else from the collection to the lobby.
    void HandleBackButtonClick();
    // Stores the edited or new marble (the ad was watched), tells the roster, rebuilds the
    // tiles and shows the view screen with the saved name.
    void SaveChanges();
    // The gallery picker's answer: a picture file becomes the waiting picture and the big
    // preview's; nothing (no answer), a missing file or a file that is no picture changes
    // nothing (the last two write their own line).
    void onImagePicked(const std::optional<std::string>& path);

    // Rebuilds the marble tiles from the collection.
    void LoadMarbleObjects();
    // `marble` becomes the selected marble and the big preview shows it.
    void SelectMarble(const MarbleRef& marble);
    // One tile per palette colour.
    void LoadColorMarbles();
    // A palette colour becomes the chosen one and tints the big preview; an unreadable one
    // writes a line and changes nothing.
    void SelectColor(const std::string& color);

    // ---- inspection ----
    const std::unordered_map<MarbleRef, engine::GameObject*>& tileMap() const { return tileMap_; }
    // True when another marble of the collection is called `name` (in edit mode the one
    // being edited does not count).
    bool nameTaken(const std::string& name) const;

private:
    std::string defaultName() const;

    CollectionScreen& screen_;
    std::unordered_map<MarbleRef, engine::GameObject*> tileMap_;
};

}  // namespace game
