#pragma once
// The lobby's history view (`historyView`, opened by `historyButton` on `lobbyPanel`):
// the last 50 races, newest first, each row with its winner and the winner's time, the
// local date and time, the roster size and the favourite's place, its replays under it,
// and a `watchAgainButton` that runs the race again from its seed, stored roster and
// favourite, with the current photos of the marbles still in the collection (the row
// says which are not). A replay goes straight to the loading overlay, without the
// interstitial, and comes back here. A press on a row opens its results board
// (`historyBoard`, closed by `historyBoardCloseButton` or Escape).
#include <vector>

#include "engine/core/Component.h"
#include "game/history/RaceEntry.h"

namespace engine {
class TextLabel;
}

namespace game {

struct LobbyRefs;

class HistoryView : public engine::Component {
public:
    static constexpr int maxRaces = 50;

    // Scene set-up.
    engine::GameObject* historyView = nullptr;     // the panel
    engine::GameObject* lobbyPanel = nullptr;      // hidden while the view is open
    engine::GameObject* rowContainer = nullptr;    // the rows' scrolling list
    engine::GameObject* emptyText = nullptr;       // shown when there are no races
    engine::GameObject* loadingOverlay = nullptr;  // loads the race scene once shown
    engine::GameObject* board = nullptr;           // `historyBoard`, a race's results
    engine::GameObject* boardRows = nullptr;       // its list
    engine::TextLabel* boardTitle = nullptr;

    // Back from a replay: the view opens again.
    void onStart() override;

    void OnHistoryButtonClicked();
    void OnBackButtonClicked();
    void OnWatchAgainButtonClicked(const RaceEntry& race);
    void OnRowPressed(const RaceEntry& race);
    void OnBoardCloseClicked();

private:
    void fillRows();

    std::vector<RaceEntry> races_;
    std::vector<engine::GameObject*> rows_;
};

// Builds the view and the lobby panel's `historyButton`.
void BuildHistoryView(engine::Scene& scene, LobbyRefs& refs);

}  // namespace game
