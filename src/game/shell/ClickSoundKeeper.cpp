/*
 * Reduces the tagged click-sound objects to one whenever a keeper is created.
 */
#include "game/shell/ClickSoundKeeper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/shell/ClickSound.h"

namespace game {

void ClickSoundKeeper::onCreate() {
    const auto all = scene().findAllWithTag(kClickSfxTag);
    // Index 0 is spared; a list of none or one destroys nothing.
    for (std::size_t i = 1; i < all.size(); ++i) scene().destroy(*all[i]);
    gameObject().markSurvivesSceneChanges();
}

}  // namespace game
