/*
 * Takes the first marble through the trigger as the winner and reveals the result later through a
 * named delayed call, which onCreate registers under the same name that onTriggerEnter invokes.
 */
#include "game/race/FinishLine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Widgets.h"

namespace game {

void FinishLine::onCreate() {
    registerCall("ActivateContinueButton", [this] { ActivateContinueButton(); });
}

void FinishLine::onStart() {
    if (winnerText) winnerText->gameObject().setActive(false);
    if (continueButton) continueButton->setActive(false);
}

void FinishLine::onTriggerEnter(engine::Collider2D& other) {
    engine::GameObject& object = other.gameObject();
    if (object.tag() != "marble" || closed) return;
    // Runs before the winner check, so marbles after the first are reported too.
    if (onMarbleFinished) onMarbleFinished(object);
    if (hasWinnerBeenAnnounced) return;
    hasWinnerBeenAnnounced = true;
    // The label was hidden in onStart; ActivateContinueButton shows it once the delay is over.
    if (winnerText) winnerText->text = "Winner: " + object.name();
    invoke("ActivateContinueButton", announceDelay);
}

void FinishLine::ActivateContinueButton() {
    if (winnerText) winnerText->gameObject().setActive(true);
    if (continueButton) continueButton->setActive(true);
}

void FinishLine::OnContinueButtonPressed() {
    if (onLeaving) onLeaving();
    engine::Runtime::current().loadScene(lobbyBuildIndex);
}

}  // namespace game
