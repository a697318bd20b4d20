#pragma once
// A race of a Grand Prix, seen through its end: continue opens the standings
// (`grandPrixStandings`) instead of the lobby. The race is stored with its place in the
// Grand Prix first, so a game killed on the standings continues with the next race. The
// table lists every marble by its total, with the places gained or lost in this race and
// this race's points; "Next race" runs the next course with the interstitial before it.
// After the last race the podium (`grandPrixPodium`) shows the first three, and "Finish"
// goes back to the lobby.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/history/GrandPrix.h"
#include "game/history/Replay.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace game {

class BallSpawner;
class RaceHistoryRecorder;

class GrandPrixBoard : public engine::Component {
public:
    // Scene set-up.
    GrandPrixEntry grandPrix;  // as stored before this race
    RaceHistoryRecorder* recorder = nullptr;
    BallSpawner* spawner = nullptr;
    engine::GameObject* panel = nullptr;   // `grandPrixStandings`
    engine::GameObject* podium = nullptr;  // `grandPrixPodium`
    engine::GameObject* nextButton = nullptr;
    engine::GameObject* finishButton = nullptr;
    engine::TextLabel* raceText = nullptr;
    engine::GameObject* rows = nullptr;           // the table, under the header
    std::vector<engine::TextLabel*> podiumNames;  // first, second, third
    std::vector<engine::TextLabel*> podiumPoints;
    std::vector<engine::GameObject*> podiumBlocks;  // hidden when fewer marbles raced
    std::function<void()> showAd;
    // Takes the next race for the load of the next race scene, before showAd.
    std::function<void(GrandPrixRace race)> handOver;
    std::optional<std::string> favourite;

    void onStart() override;

    // The continue press of a Grand Prix race: stores the race and shows the standings.
    void OnContinue();
    void OnNextRaceButtonPressed();
    void OnFinishButtonPressed();

    // Stores a race of the Grand Prix (the recorder's way of storing).
    bool StoreRace(RaceEntry& race);

    // "+2" (gained), "-1" (lost) with its arrow, or "-" for no change.
    static std::string ChangeText(int gained);

private:
    void show(const std::vector<GrandPrixStanding>& standings);

    std::vector<RaceEntry> unstored_;  // races the history could not take, kept for the table
    bool shown_ = false;
    bool pressed_ = false;
};

// Builds the standings over `canvas` and turns the race's continue into its door.
struct GrandPrixBoardRefs {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* continueButton = nullptr;
    BallSpawner* spawner = nullptr;
    RaceHistoryRecorder* recorder = nullptr;
    std::function<void()> showAd;
    std::optional<std::string> favourite;
    std::function<void(GrandPrixRace race)> handOver;
};
GrandPrixBoard& BuildGrandPrixBoard(engine::Scene& scene, const GrandPrixBoardRefs& refs,
                                    const GrandPrixEntry& grandPrix);

}  // namespace game
