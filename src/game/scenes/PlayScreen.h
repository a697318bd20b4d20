#pragma once
// The play screen of the lobby: the race roster with its big preview and buttons (the
// racing marbles view) and the add-marbles view with the pool and the picks.
//
// Objects, named after the fields that refer to them: under refs.playScreenPanel the
// views `racingMarblesView` (title, `bigMarbleImage`, `racingMarblesContainer` in a
// scroll view, `error`, `addMarblesButton`, `deleteButton`, `startRaceButton`) and
// `addMarblesView` (`addMarbleContainer` and `currentlyRacingContainer` in scroll views,
// `addToRaceButton`), and `backButton`, shared by both views. The RacingMarblesManager
// sits on the root object "racingMarblesManager", active at load, so its set-up runs when
// the lobby scene has been built.
namespace engine {
class Scene;
}

namespace game {

struct LobbyRefs;

// Builds the whole content of refs.playScreenPanel (which must exist, empty, and carry a
// RectTransform; without it an error line is written and nothing is built), wires the manager to
// refs.lobbyPanel, refs.playScreenPanel and refs.loadingOverlay, and sets refs.racingMarblesManager.
void BuildPlayScreen(engine::Scene& scene, LobbyRefs& refs);

}  // namespace game
