#pragma once
// The controller of the collection screen (the marbles panel of the lobby): the marble
// collection as tiles, the big preview of the selected marble, the palette, the add screen
// on which a marble is made or edited, and the ad screen that pays for each save with a
// rewarded ad.
//
// MarbleManager.cpp: creation, the tiles, selection, the palette and the frame tick;
// MarbleEditing.cpp: the buttons and SaveChanges; MarbleServices.cpp: the gallery picker
// and the rewarded ad.
//
// Threads: the advertising SDK calls its handlers on its own worker. They touch only the
// AdHandover (atomic flags, and the loaded ad published by a flag) and the log; the frame
// tick takes over on the main thread. The handover outlives the component, so a callback
// that arrives after a scene change reaches live memory and does nothing.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/image/Color.h"
#include "engine/image/Sprite.h"
#include "engine/services/AdSdk.h"
#include "game/store/Marble.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class TextLabel;
}  // namespace engine

namespace game {

class RacingMarblesManager;

// The palette: index 0 is also the colour of every new marble.
inline constexpr std::array<const char*, 14> kMarblePalette = {
    "#FFFFFF", "#FF0000", "#00FF00", "#0000FF", "#FFFF00", "#00FFFF", "#FF00FF",
    "#C0C0C0", "#808080", "#800000", "#008000", "#000080", "#808000", "#008080"};

// Limits of the collection.
inline constexpr std::size_t kMostMarbles = 14;
inline constexpr std::size_t kFewestMarbles = 2;

// What the gallery picker is asked with.
inline constexpr const char* kPickTitle = "Select an image";
inline constexpr const char* kPickMimeFilter = "image/*";

// Shared between the ad SDK's worker threads and the frame tick.
struct AdHandover {
    std::atomic<bool> adDone{false};
    std::atomic<bool> rewardGot{false};
    // The clicked handler's request to hide the ad screen.
    std::atomic<bool> adClicked{false};
    // A loaded ad waits in `loaded` while this is set. The load callback writes it and then
    // sets the flag; whoever clears the flag with an exchange (the main thread taking it, or
    // the callback taking back an ad nobody wants any more) alone reads it afterwards.
    std::atomic<bool> loadedReady{false};
    std::shared_ptr<engine::ads::RewardedAd> loaded;
    // The load whose callback may still publish; older loads' ads are destroyed unseen.
    std::atomic<std::uint64_t> loadGeneration{0};
};

class MarbleManager : public engine::Component {
public:
    // ---- scene fields: set by the scene set-up, never assigned by the code ----
    engine::GameObject* scriptReference = nullptr;  // carries the roster's RacingMarblesManager
    engine::GameObject* marbleContainer = nullptr;  // parent of the marble tiles
    engine::Template marbleTileTemplate;            // marble tiles and colour tiles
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
    // The rewarded ad unit id; a setting.
    std::string _adUnitId{engine::ads::defaultRewardedUnitId};

    // ---- state ----
    RacingMarblesManager* racingMarblesManager = nullptr;  // found at creation
    MarbleList marbles;  // the collection as loaded at creation and changed since
    std::shared_ptr<engine::ads::RewardedAd> rewardedAd;  // the held ad, main thread only
    std::shared_ptr<engine::Sprite> saveSprite;           // the picture waiting to be saved
    engine::Color selectedColor{1, 1, 1, 1};
    std::string selectedColorString;
    MarbleRef selectedMarble;
    bool isEditMode = false;

    // ---- operations bound to controls (and called by tests) ----
    void HandleAddButtonClick();
    void HandleEditButtonClick();
    void HandleResetButtonClick();
    // Opens the ad screen; refuses (with a message on the add screen) a name that another
    // marble of the collection already has, since the store would keep only one of them.
    void HandleSaveButtonClick();
    void HandleDeleteButtonClick();
    void HandleBackButtonClick();
    void OnImageButtonClick();
    void SaveChanges();
    void LoadRewardedAd();
    void ShowRewardedAd();
    void adScreenOn();
    void adScreenOff();

    // ---- screen operations ----
    void LoadMarbleObjects();
    void SelectMarble(const MarbleRef& marble);
    void LoadColorMarbles();
    void SelectColor(const std::string& color);

    // ---- hooks ----
    // Creation runs once: at creation when the object is active then, else at first start.
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    // Releases the held ad, so that none of its handlers runs any more.
    void onDestroy() override;

    // ---- inspection and testing ----
    const std::unordered_map<MarbleRef, engine::GameObject*>& tileMap() const { return tileMap_; }
    bool isSetUp() const { return setUp_; }
    const std::shared_ptr<AdHandover>& adHandover() const { return handover_; }
    // The picker callback, as the gallery picker calls it.
    void onImagePicked(const std::optional<std::string>& path);

private:
    void setUp();
    void PickImage();
    void setAdMarblePreview();
    // The image of the big preview's "ImageChild", writing the big preview's lines when the
    // child or its image is missing.
    engine::Image* bigPreviewImage() const;
    // Takes over an ad that the load callback has published.
    void adoptLoadedAd();
    void showAddScreen(bool shown);
    void showNameTaken(const std::string& name);
    bool nameTaken(const std::string& name) const;
    std::string defaultName() const;

    std::unordered_map<MarbleRef, engine::GameObject*> tileMap_;
    std::shared_ptr<AdHandover> handover_ = std::make_shared<AdHandover>();
    // Expires with the component, so that a picker answer after a scene change is dropped.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool setUp_ = false;
};

}  // namespace game
