#pragma once
// The collection screen of the lobby (its marbles panel).
//
// Objects, named after the fields that refer to them, under refs.marblesPanel:
//   bigMarbleImage            the big preview (its "ImageChild" shows the marble), shared
//   bigMarbleName             the selected marble's name (view screen)
//   bigMarbleNameInputField   the name of the marble being made (add screen)
//   marblesViewScreen         marbleContainer (tiles in a scroll view), addButton,
//                             editButton, deleteButton
//   marblesAddScreen          colorContainer (the 14 colour tiles, each named after its
//                             colour string), uploadImageButton, resetButton, saveButton,
//                             nameTakenMessage
//   backButton                shared by both screens
//   AdScreen                  the overlay that offers the rewarded ad: bigMarbleImage2,
//                             showRewardedAdButton (ShowRewardedAd), adCloseButton
//                             (adScreenOff)
// The MarbleManager sits on the root object "marbleManager", active at load, so that its
// creation runs once the lobby has been built; it reaches the roster through
// refs.racingMarblesManager's object.
#include <string>

namespace engine {
class Scene;
}

namespace game {

class ConfirmDialog;
class MarbleManager;
struct LobbyRefs;

// Builds the collection screen under refs.marblesPanel (which must exist with a
// RectTransform). Build the play screen first: the collection tells its roster of every
// change.
void BuildMarblesPanel(engine::Scene& scene, LobbyRefs& refs);

// The delete button asks `dialog` first: "Delete Storm? Its 2 races stay in the history."
void ConfirmDeletesWith(MarbleManager& manager, ConfirmDialog& dialog);
// The question for a marble that ran `races` races (replays not counted).
std::string DeleteQuestion(const std::string& name, int races);

}  // namespace game
