#include "game/shell/ClickSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

engine::GameObject* survivingClickObject(const engine::Scene& scene) {
    // A copy that a keeper has doomed in this frame is still listed until the frame ends.
    for (engine::GameObject* o : scene.findAllWithTag(kClickSfxTag))
        if (!o->isBeingDestroyed()) return o;
    return nullptr;
}

engine::AudioSource* survivingClickSource(const engine::Scene& scene) {
    engine::GameObject* o = survivingClickObject(scene);
    return o ? o->getComponent<engine::AudioSource>() : nullptr;
}

}  // namespace game
