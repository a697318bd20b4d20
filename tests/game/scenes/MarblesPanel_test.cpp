// The collection screen's builder refuses to build without its panel: one error line
// that says what to do, and nothing is made.
#include "game/scenes/MarblesPanel.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/scenes/LobbyRefs.h"

namespace game {
namespace {

TEST(MarblesPanelTest, WithoutItsPanelTheBuilderWritesOneLineAndBuildsNothing) {
    engine::Scene scene("Lobby", 0);
    LobbyRefs refs;
    engine::log::LogCapture logs;
    BuildMarblesPanel(scene, refs);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.errorCount(), 1u);
    EXPECT_TRUE(
        logs.contains("BuildMarblesPanel: refs.marblesPanel is not set; make the marbles panel object"));
    EXPECT_EQ(scene.rootCount(), 0u);
    EXPECT_EQ(refs.marbleManager, nullptr);
}

}  // namespace
}  // namespace game
