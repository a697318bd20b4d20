/*
 * Delegates sound preparation to the art module when the component starts.
 */
#include "game/scenes/SoundPreparation.h"

#include "game/art/Sounds.h"

namespace game {

void SoundPreparation::onStart() {
    art::prepareSounds();
}

}  // namespace game
