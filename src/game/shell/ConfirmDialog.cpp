/*
 * Holds one question at a time and uses the object's own active flag as the open state, so showing
 * and hiding the object is all that opens and closes the dialog.
 */
#include "game/shell/ConfirmDialog.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"

namespace game {

void ConfirmDialog::Ask(Question question) {
    question_ = std::move(question);
    if (messageText) messageText->text = question_.message;
    if (yesText) yesText->text = question_.yes;
    if (noText) noText->text = question_.no;
    engine::log::info("Asking: " + question_.message);
    gameObject().setActive(true);
}

void ConfirmDialog::Answer(bool yes) {
    // A second press after the first answer ends here, so an action runs once at most.
    if (!isOpen()) return;
    gameObject().setActive(false);
    // Taken out first: the action may ask a new question.
    std::function<void()> action = std::move(yes ? question_.onYes : question_.onNo);
    // Also releases the action not chosen, with whatever it captured, and empties message().
    question_ = {};
    if (action) action();
}

bool ConfirmDialog::isOpen() const {
    return gameObject().activeSelf();
}

}  // namespace game
