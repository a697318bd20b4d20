/*
 * Sets whether a tile's border object is active, starting with inactive; without a border nothing
 * happens.
 */
#include "game/roster/MarbleController.h"

#include "engine/core/GameObject.h"

namespace game {

void MarbleController::onStart() {
    ToggleSelection(false);
}

void MarbleController::ToggleSelection(bool isSelected) {
    if (selectedBorder) selectedBorder->setActive(isSelected);
}

}  // namespace game
