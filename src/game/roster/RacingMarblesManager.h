#pragma once
// The roster screen (the play screen of the lobby) as a component: it owns the roster
// rules, carries out their screen calls on the scene objects, and wires the buttons and
// the tiles to the rules' operations. Every change to the lists, the store or the
// selection goes through rules().
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/image/Color.h"
#include "game/collection/CollectionListener.h"
#include "game/roster/RosterRules.h"
#include "game/roster/RosterScreen.h"
#include "game/store/Marble.h"

namespace engine {
class Button;
class GameObject;
class TextLabel;
}  // namespace engine

namespace game {

class RacingMarblesManager : public engine::Component, public RosterScreen, public CollectionListener {
public:
    // ---- scene fields: set by the scene set-up, never assigned by the code ----
    engine::GameObject* addMarbleContainer = nullptr;        // parent of the pool tiles
    engine::GameObject* currentlyRacingContainer = nullptr;  // parent of the picked tiles
    engine::GameObject* racingMarblesContainer = nullptr;    // parent of the roster tiles
    engine::Template marbleTileTemplate;                     // every tile of the screen
    engine::GameObject* lobbyPanel = nullptr;
    engine::GameObject* PlayScreenPanel = nullptr;
    engine::Button* deleteButton = nullptr;
    engine::GameObject* addMarblesView = nullptr;
    engine::GameObject* racingMarblesView = nullptr;
    engine::GameObject* LoadingImage = nullptr;  // the loading overlay object
    engine::Button* addMarblesButton = nullptr;
    engine::Button* addToRaceButton = nullptr;
    engine::Button* backButton = nullptr;
    engine::Button* startRaceButton = nullptr;
    engine::GameObject* bigMarbleImage = nullptr;  // big preview; image on its "ImageChild"
    engine::TextLabel* error = nullptr;            // shown while the roster is empty
    // Names the selected marble under the big preview ("Favourite: " and its name).
    engine::TextLabel* favouriteCaption = nullptr;
    // The ring the screen draws round the selected roster tile (the stored selectedBorder
    // is not used for it).
    engine::Color selectionRing{1, 1, 1, 1};
    float selectionRingWidth = 10.0f;
    // Called with the race's set-up after a press of startRaceButton has started a race
    // (the lobby draws its seed, hands it to the race's load and shows the interstitial);
    // a press that starts nothing calls nothing.
    std::function<void(RaceSetup race)> onRaceStarted;

    // The rules: the lists, the selection and the operations (AddOneMarble,
    // DeleteForever, ...), for the collection screen and for tests.
    RosterRules& rules() { return rules_; }
    // The collection screen's changes reach the roster's lists (AddOneMarble, DeleteForever).
    void MarbleSaved(const MarbleRef& marble, const std::optional<std::string>& previousName) override {
        rules_.AddOneMarble(marble, previousName);
    }
    void MarbleDeletedForever(const MarbleRef& marble) override { rules_.DeleteForever(marble); }
    const RosterRules& rules() const { return rules_; }

    // Shows the add-marbles view.
    void OpenAddMarblesView();
    // Back from the add-marbles view to the roster view, else from the play screen to the
    // lobby panel.
    void HandleBackButtonClick();

    // ---- hooks ----
    // Set-up runs once: at creation when the object is active then, else at first start.
    void onCreate() override;
    void onStart() override;
    // Shows the error label exactly while the roster is empty, and the ring round the
    // selected roster tile.
    void onFrame() override;

    bool isSetUp() const { return setUp_; }

    // ---- RosterScreen, carried out on the scene objects ----
    void showSelected(const MarbleRef& marble) override;
    engine::GameObject* makeTile(TileList list, const MarbleRef& marble,
                                 std::function<void()> onPress) override;
    void destroyTile(engine::GameObject& tile) override;
    void hideDeleteButton() override;
    void moveTile(engine::GameObject& tile, TileList to) override;
    std::vector<engine::GameObject*> tilesOf(TileList list) override;
    engine::GameObject* firstTileNamed(TileList list, std::string_view a, const std::string* b) override;
    void showRacingMarblesView() override;
    void showLoadingOverlay() override;

private:
    void setUp();
    // The press handler first, so that a tile whose look fails still responds; then the
    // marble's look.
    void ApplyMarbleProperties(const MarbleRef& marble, engine::GameObject& marbleObject,
                               std::function<void()> callback);
    engine::GameObject* containerOf(TileList list) const;

    RosterRules rules_{*this};
    bool setUp_ = false;
    // What the rings were last drawn for: the selected tile, the roster list's children
    // and the ring's look. Only a change among them needs the tiles walked again.
    struct RingState {
        engine::GameObject* selectedTile = nullptr;
        std::uint64_t tiles = 0;  // the roster container's children version (0: never drawn)
        float width = 0.0f;
        engine::Color color{};
        friend bool operator==(const RingState&, const RingState&) = default;
    };
    RingState rings_;
};

}  // namespace game
