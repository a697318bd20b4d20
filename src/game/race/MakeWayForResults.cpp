/*
 * Checks every frame, so a listed panel switched on again under the results is hidden again.
 */
#include "game/race/MakeWayForResults.h"

#include "engine/core/GameObject.h"

namespace game {

void MakeWayForResults::onFrame() {
    if (!results || !results->activeInHierarchy()) return;
    for (engine::GameObject* o : hidden)
        if (o->activeSelf()) o->setActive(false);
}

}  // namespace game
