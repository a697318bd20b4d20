#pragma once
// The collection screen (the marbles panel of the lobby) as a component: it owns the
// collection rules and the rewarded ad that pays for each save, carries out the rules'
// screen calls on the scene objects (the marble tiles, the big preview, the palette, the
// add screen on which a marble is made or edited, and the ad screen), tells the roster of
// every change, and wires the buttons. Every change to the collection, the store or the
// selection goes through rules().
//
// Threads: the ad's handlers and the picker's answer reach the component only through the
// frame tick (RewardedAdSlot) and the main-thread queue; see RewardedAdSlot.h.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Scene.h"
#include "engine/services/AdSdk.h"
#include "game/collection/CollectionListener.h"
#include "game/collection/CollectionRules.h"
#include "game/collection/CollectionScreen.h"
#include "game/collection/RewardedAdSlot.h"
#include "game/store/Marble.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class TextLabel;
}  // namespace engine

namespace game {

// What the gallery picker is asked with.
inline constexpr const char* kPickTitle = "Select an image";
inline constexpr const char* kPickMimeFilter = "image/*";

class MarbleManager : public engine::Component, public CollectionScreen {
public:
    // ---- scene fields: set by the scene set-up, never assigned by the code ----
    engine::GameObject* scriptReference = nullptr;  // carries the roster (a CollectionListener)
    engine::GameObject* marbleContainer = nullptr;  // parent of the marble tiles
    engine::Template marbleTileTemplate;            // marble tiles (and colour tiles without the next)
    engine::Template colourTileTemplate;            // colour tiles, when they look otherwise
    engine::GameObject* colorContainer = nullptr;   // parent of the colour tiles
    engine::GameObject* lobbyPanel = nullptr;
    engine::GameObject* marblesPanel = nullptr;
    engine::GameObject* marblesAddScreen = nullptr;
    engine::GameObject* marblesViewScreen = nullptr;
    engine::Button* addButton = nullptr;
    engine::Button* saveButton = nullptr;
    engine::Button* deleteButton = nullptr;
    engine::Button* uploadImageButton = nullptr;
    engine::Button* backButton = nullptr;
    engine::GameObject* AdScreen = nullptr;
    engine::Button* editButton = nullptr;
    engine::Button* resetButton = nullptr;
    engine::GameObject* bigMarbleImage = nullptr;   // big preview; image on "ImageChild"
    engine::GameObject* bigMarbleImage2 = nullptr;  // ad preview, built the same way
    engine::TextLabel* bigMarbleName = nullptr;
    engine::InputField* bigMarbleNameInputField = nullptr;
    // Shown on the add screen when a save is refused because the name is taken.
    engine::TextLabel* nameTakenMessage = nullptr;
    // Shown on the ad screen when Watch ad finds no ad to show.
    engine::TextLabel* adNotReadyMessage = nullptr;
    // Told when a save on the edit screen gives a marble a new name (old, new), so that
    // what is kept under its name elsewhere (its race career) follows it.
    std::function<void(const std::string& oldName, const std::string& newName)> onMarbleRenamed;
    // Asked before a marble is deleted, with the marble and the delete to run once the
    // player agrees; unset, the delete button deletes at once. Not asked where the delete
    // would be refused anyway (the fewest marbles).
    std::function<void(const Marble& marble, std::function<void()> remove)> confirmDelete;
    // The rewarded ad unit id; a setting.
    std::string _adUnitId{engine::ads::defaultRewardedUnitId};

    // The component of scriptReference told of every save and delete; found at creation.
    CollectionListener* rosterListener = nullptr;

    // The rules: the collection, the selection, the editing state and the operations
    // (SelectMarble, SelectColor, the button handlers, SaveChanges, ...).
    CollectionRules& rules() { return rules_; }
    const CollectionRules& rules() const { return rules_; }
    // The rewarded ad that pays for a save.
    RewardedAdSlot& ad() { return ad_; }

    // ---- operations bound to controls (and called by tests) ----
    // Asks the gallery picker for the marble's photo.
    void OnImageButtonClick();
    void LoadRewardedAd();
    // Shows the loaded ad (after hiding the ad screen); without one it says it is not
    // ready and keeps the ad screen.
    void ShowRewardedAd();
    // The delete button: through confirmDelete when it is set.
    void OnDeleteButtonClick();

    // ---- hooks ----
    // Creation runs once: at creation when the object is active then, else at first start.
    void onCreate() override;
    void onStart() override;
    // Takes over the ad's news: a click hides the ad screen; the end of a showing hides
    // it, and after a reward saves and loads the next ad. An ad that cannot be shown any
    // more (closed early, failed to open) or a load that failed is replaced after a short
    // wait, one load at a time, so that Watch ad always works again.
    void onFrame() override;

    // The wait before a new ad is loaded after a failure; it doubles with each failed
    // load in a row, up to the longest.
    static constexpr float reloadWaitSeconds = 2.0f;
    static constexpr float longestReloadWaitSeconds = 30.0f;
    // Seconds (of clock time) until the next load; none when none is due.
    std::optional<float> reloadDue() const { return reloadIn_; }
    // Releases the held ad, so that none of its handlers runs any more.
    void onDestroy() override;

    bool isSetUp() const { return setUp_; }

    // ---- CollectionScreen, carried out on the scene objects ----
    void clearMarbleTiles() override;
    engine::GameObject* makeMarbleTile(const MarbleRef& marble, std::function<void()> onPress) override;
    void destroyTile(engine::GameObject& tile) override;
    void makeColorTile(const std::string& color, std::function<void()> onPress) override;
    void showMarble(const Marble& marble) override;
    bool tintPreview(const engine::Color& tint) override;
    bool showPicture(const std::shared_ptr<engine::Sprite>& sprite) override;
    void blankPreview() override;
    std::string nameFieldText() const override;
    void setNameFieldText(const std::string& text) override;
    void showAddScreen(bool shown) override;
    bool addScreenShown() const override;
    void showSaved(const std::string& name) override;
    void showNameTaken(const std::string& name) override;
    // Shows the ad screen with a copy of the big preview.
    void adScreenOn() override;
    void adScreenOff() override;
    void showLobby() override;
    void rosterAddOneMarble(const MarbleRef& marble, const std::optional<std::string>& previousName) override;
    void rosterDeleteForever(const MarbleRef& marble) override;

private:
    void setUp();
    void PickImage();
    void setAdMarblePreview();
    // A new ad is loaded after the wait, unless one is on its way or due already.
    void scheduleReload();
    // The image of the big preview's "ImageChild", writing the big preview's lines when the
    // child or its image is missing.
    engine::Image* bigPreviewImage() const;

    CollectionRules rules_{*this};
    RewardedAdSlot ad_;
    // Expires with the component, so that a picker answer after a scene change is dropped.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    // The tiles that wear the ring of the selected marble and of the chosen colour (a
    // child "selectedBorder"); moved when the selection or the tiles change.
    void moveRings();

    bool setUp_ = false;
    engine::ObjectRef ringedTile_;
    engine::ObjectRef ringedColour_;
    std::string ringedColourName_;
    std::optional<float> reloadIn_;
    int failedLoads_ = 0;  // in a row
};

}  // namespace game
