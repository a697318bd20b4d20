/*
 * Runs the start-up scene on an in-memory preferences store and checks what its first frame logs
 * and stores, then when it gives way to the next scene. The store has to be filled before the
 * runtime starts, and the log capture opened before it too, because the loading happens within the
 * first frame. The lobby panel test at the end stands apart: it builds a bare scene without a
 * runtime and calls the handlers directly.
 */
#include "game/shell/LoadingScreen.h"

#include <gtest/gtest.h>

#include "ShellTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/Preferences.h"
#include "game/shell/LobbyScreenManager.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

using shelltest::kFrame;
using shelltest::setup;

class StartupTest : public shelltest::ShellTest {
protected:
    // The start-up scene with its controller, then a stand-in for the lobby.
    engine::Runtime* makeRuntime() {
        // Startup is listed first and is the scene the tests find active; Lobby after it holds one
        // plain object, enough to see that the scene changed.
        return &start(
            {setup("Startup",
                   [](engine::Scene& s) { s.createObject("LoadingScreen").addComponent<LoadingScreen>(); }),
             setup("Lobby", [](engine::Scene& s) { s.createObject("lobby"); })});
    }
};

TEST_F(StartupTest, FirstLaunchCreatesTheTwoDefaultsAndLeavesTheRosterAbsent) {
    engine::log::LogCapture capture;
    auto rt = makeRuntime();
    rt->runFrame(kFrame);
    std::vector<std::string> expected{"Loading marbles", "No marbles to load", "Creating default marbles"};
    auto texts = capture.texts();
    // Stops the test here if fewer than three lines came, since begin() + 3 below would run past
    // the end. Later lines are allowed and not compared.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3), expected);
    MarbleListPtr stored = SaveSystem::LoadMarbles();
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[0]->name, "Default1");
    EXPECT_EQ((*stored)[0]->color, "#FF0000");
    EXPECT_EQ((*stored)[0]->imageBase64, "");
    EXPECT_EQ((*stored)[1]->name, "Default2");
    EXPECT_EQ((*stored)[1]->color, "#0000FF");
    EXPECT_FALSE(engine::Preferences::get().hasKey(kRacingMarblesKey));
}

TEST_F(StartupTest, NonEmptyCollectionIsLoggedAndLeftAlone) {
    auto ruby = std::make_shared<Marble>();
    ruby->name = "Ruby";
    ruby->color = "#E0115F";
    SaveSystem::SaveMarbles({ruby});
    // The raw stored text is kept, so a rewrite that changed even the formatting would show up in
    // the last check.
    std::string before = engine::Preferences::get().getString(kMarblesKey);
    engine::log::LogCapture capture;
    auto rt = makeRuntime();
    rt->runFrame(kFrame);
    EXPECT_EQ(capture.count("Loading marbles 1 Ruby #E0115F"), 1u);
    EXPECT_FALSE(capture.contains("Creating default marbles"));
    EXPECT_EQ(engine::Preferences::get().getString(kMarblesKey), before);
}

TEST_F(StartupTest, NextSceneOpensOnceThreeSecondsOfGameTimeHavePassed) {
    auto rt = makeRuntime();
    int frames = 0;
    // The cap of 1000 frames turns a scene that never changes into a failed check instead of an
    // endless loop.
    while (rt->activeScene().name() == "Startup" && frames < 1000) {
        rt->runFrame(kFrame);
        ++frames;
    }
    // The routine starts in the first frame's start step, so 3 s at 60 frames a second
    // end in frame 181 (time counted at the end of each frame's step).
    EXPECT_EQ(rt->activeScene().name(), "Lobby");
    EXPECT_EQ(frames, 181);
}

TEST(LobbyScreenManagerTest, EachHandlerShowsExactlyOnePanel) {
    // This test has no fixture, so it resets the clock itself.
    engine::time::reset();
    engine::Scene scene("Lobby", 1);
    auto& manager = scene.createObject("manager").addComponent<LobbyScreenManager>();
    engine::GameObject* panels[] = {&scene.createObject("lobbyPanel"), &scene.createObject("marblesPanel"),
                                    &scene.createObject("settingsPanel"),
                                    &scene.createObject("playScreenPanel")};
    manager.lobbyPanel = panels[0];
    manager.marblesPanel = panels[1];
    manager.settingsPanel = panels[2];
    manager.playScreenPanel = panels[3];
    // With all four panels on, onStart has to switch three of them off to pass.
    for (auto* p : panels) p->setActive(true);

    struct Case {
        void (LobbyScreenManager::*handler)();
        // Index into panels: 3 is playScreenPanel, 0 is lobbyPanel.
        int shown;
    };
    auto onStart = [](LobbyScreenManager& m) { m.onStart(); };
    onStart(manager);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panels[i]->activeSelf(), i == 0);
    for (Case c : {Case{&LobbyScreenManager::OnPlayButtonClicked, 3},
                   Case{&LobbyScreenManager::OnMarblesButtonClicked, 1},
                   Case{&LobbyScreenManager::OnSettingsButtonClicked, 2},
                   Case{&LobbyScreenManager::OnLobbyButtonClicked, 0}}) {
        (manager.*c.handler)();
        // The cases share one manager, so each handler must also hide the panel the previous one
        // showed: 0 after onStart, then 3, 1, 2 and back to 0.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(panels[i]->activeSelf(), i == c.shown) << "panel " << i;
    }
}

}  // namespace
}  // namespace game
