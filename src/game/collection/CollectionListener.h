#pragma once
// Who keeps a roster of the collection's marbles hears of the collection screen's changes
// through this, so that the collection knows nothing of the roster that lists it (the
// roster module links the collection, never the other way round).
#include <optional>
#include <string>

#include "game/store/Marble.h"

namespace game {

class CollectionListener {
public:
    virtual ~CollectionListener() = default;
    // A marble was saved: a new one, or (with its previous name) an edited one.
    virtual void MarbleSaved(const MarbleRef& marble, const std::optional<std::string>& previousName) = 0;
    // A marble left the collection for good.
    virtual void MarbleDeletedForever(const MarbleRef& marble) = 0;
};

}  // namespace game
