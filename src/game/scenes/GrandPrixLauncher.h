#pragma once
// The lobby's doors into a Grand Prix. On the play screen "Grand Prix" starts one of the
// length the button beside it shows (3 races, 5 races, or one race on every course when
// there are 3 to 5 of them), over the courses in order from the chosen one, with the roster and favourite of
// the screen; it is stored before its first race. On the main panel "Continue Grand Prix"
// shows while a stored one is not over, and runs its next race with its own roster. Both
// show the interstitial before the race, as any start of a race does.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "game/history/GrandPrix.h"
#include "game/history/Replay.h"
#include "game/store/Marble.h"

namespace engine {
class TextLabel;
}

namespace game {

class Interstitial;
class RacingMarblesManager;
struct LobbyRefs;

class GrandPrixLauncher : public engine::Component {
public:
    // Scene set-up.
    RacingMarblesManager* roster = nullptr;
    Interstitial* interstitial = nullptr;
    // Takes each race for the load of the race scene, before the interstitial shows.
    std::function<void(GrandPrixRace race)> handOver;
    engine::TextLabel* lengthText = nullptr;
    engine::GameObject* continueButton = nullptr;  // `continueGrandPrixButton`
    engine::TextLabel* continueText = nullptr;

    void onStart() override;

    void OnGrandPrixLengthButtonClicked();
    void OnGrandPrixButtonClicked();
    void OnContinueGrandPrixButtonClicked();

    // The lengths offered: 3 and 5 races, and every course once when there are 3 to 5.
    static std::vector<int> Lengths(std::size_t courseCount);
    int length() const { return length_; }

    // The marbles of a stored Grand Prix's roster: those of the collection by name (with
    // their pictures), the others as they raced.
    static MarbleListPtr RosterOf(const GrandPrixEntry& gp, const MarbleList& collection);

private:
    void showLength();
    void start(const GrandPrixEntry& gp, const MarbleListPtr& marbles);

    int length_ = kGrandPrixFewestRaces;
    bool started_ = false;
};

// Builds the Grand Prix row of the play screen, the continue button of the main panel
// and their launcher; after the play screen.
void BuildGrandPrixDoors(engine::Scene& scene, const LobbyRefs& refs);

}  // namespace game
