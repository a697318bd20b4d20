/*
 * Returns the shared pointer itself by reference, so callers can replace the list.
 */
#include "game/store/RacingMarblesData.h"

namespace game {

MarbleListPtr& RacingMarblesData::racingMarbles() {
    static MarbleListPtr list = std::make_shared<MarbleList>();
    return list;
}

}  // namespace game
