#pragma once
// The lobby's history view (`historyView`, opened by `historyButton` on `lobbyPanel`):
// the last 50 races, newest first, each row with its date, winner and roster size and a
// `watchAgainButton` that runs the race again from its seed, stored roster and
// favourite. A replay goes straight to the loading overlay, without the interstitial.
#include <vector>

#include "engine/core/Component.h"
#include "game/history/RaceEntry.h"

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

    void OnHistoryButtonClicked();
    void OnBackButtonClicked();
    void OnWatchAgainButtonClicked(const RaceEntry& race);

    // "2026-12-23 20:50 UTC" from the stored ISO 8601 date.
    static std::string DateText(const std::string& iso);

private:
    void fillRows();

    std::vector<RaceEntry> races_;
    std::vector<engine::GameObject*> rows_;
};

// Builds the view and the lobby panel's `historyButton`.
void BuildHistoryView(engine::Scene& scene, LobbyRefs& refs);

}  // namespace game
