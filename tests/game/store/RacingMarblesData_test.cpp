#include "game/store/RacingMarblesData.h"

#include <gtest/gtest.h>

#include "game/store/SaveSystem.h"
#include "game/store/StoreFixture.h"

namespace game {
namespace {

class RacingMarblesDataTest : public testing::StoreTest {};

TEST_F(RacingMarblesDataTest, StartsAsAnEmptyListAndHandsOverTheRosterListItself) {
    // The first use in this process (no other test in this program touches it first).
    ASSERT_NE(RacingMarblesData::racingMarbles(), nullptr);
    EXPECT_TRUE(RacingMarblesData::racingMarbles()->empty());

    SaveSystem::SaveMarbles({marble("A", "#1"), marble("B", "#2"), marble("C", "#3")});
    SaveSystem::SaveRacingMarbles({marble("A", "#1"), marble("B", "#2")});
    const MarbleListPtr roster = SaveSystem::LoadRacingMarbles();  // the roster screen's own list

    RacingMarblesData::racingMarbles() = roster;  // starting a race
    EXPECT_EQ(RacingMarblesData::racingMarbles(), roster);

    roster->push_back(marble("C", "#3"));
    EXPECT_EQ(RacingMarblesData::racingMarbles()->size(), 3u);
    RacingMarblesData::racingMarbles()->front()->color = "#FFFFFF";
    EXPECT_EQ(roster->front()->color, "#FFFFFF");
    RacingMarblesData::racingMarbles()->erase(RacingMarblesData::racingMarbles()->begin());
    EXPECT_EQ(roster->size(), 2u);

    // In memory only: the stored roster is untouched.
    EXPECT_EQ(SaveSystem::LoadRacingMarbles()->size(), 2u);
    RacingMarblesData::racingMarbles() = std::make_shared<MarbleList>();
}

}  // namespace
}  // namespace game
