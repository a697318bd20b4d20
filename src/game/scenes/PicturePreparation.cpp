/*
 * Gathers the photo strings of the marbles stored under two preference keys and hands them to
 * PrepareMarbleDiscs in one batch, to be made into discs of tile size.
 */
#include "game/scenes/PicturePreparation.h"

#include <string>
#include <vector>

#include "engine/storage/Preferences.h"
#include "game/collection/MarbleDisc.h"
#include "game/store/MarbleDocument.h"
#include "game/store/PreferenceKeys.h"

namespace game {

void PicturePreparation::onStart() {
    // Read quietly: the screens read (and report on) the same documents themselves.
    std::vector<std::string> texts;
    for (const char* key : {kMarblesKey, kRacingMarblesKey}) {
        const auto document = readMarbleDocument(engine::Preferences::get().getString(key, ""));
        // A key without a usable document is skipped, so the other key's photos still count.
        if (!document) continue;
        for (const MarbleRef& marble : document->items)
            if (marble && !marble->imageBase64.empty()) texts.push_back(marble->imageBase64);
    }
    if (!texts.empty()) PrepareMarbleDiscs(std::move(texts), kTileDiscSide);
}

}  // namespace game
