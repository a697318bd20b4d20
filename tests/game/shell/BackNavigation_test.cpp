/*
 * Checks that a back press taken in a frame's input step acts once, in that same frame, on the
 * first listed step whose object is active, either by clicking its button or by calling its
 * action. Once the navigation object is destroyed, a press must reach nothing. The fixture counts
 * the two results in `clicks` and `outerActions`. Each test calls startScreens() first, because
 * the input step is installed on the runtime it creates.
 */
#include "game/shell/BackNavigation.h"

#include <gtest/gtest.h>

#include "ShellTestKit.h"
#include "engine/ui/BackButton.h"
#include "engine/ui/Widgets.h"

namespace {

// Two screens, the inner one with its back control; presses come between frames, as the
// input step of the next frame takes them.
class BackNavigationTest : public shelltest::ShellTest {
protected:
    void startScreens() {
        start({shelltest::setup("Screens", [this](engine::Scene& s) {
            inner = &s.createObject("inner");
            back = &s.createObject("innerBack", inner).addComponent<engine::Button>();
            back->onClick.addListener([this] { ++clicks; });
            engine::GameObject& outer = s.createObject("outer");
            navigation = &s.createObject("navigation").addComponent<game::BackNavigation>();
            // Both objects start active, so only the order of the steps sends a press to the inner
            // one.
            navigation->steps = {{inner, back}, {&outer, nullptr, [this] { ++outerActions; }}};
        })});
    }
    // One frame whose input step takes a press.
    void pressedFrame() {
        runtime->inputStep = [] {
            engine::backbutton::beginFrame();
            engine::backbutton::press();
        };
        frames(1);
        // Puts the quiet step back; otherwise every later frame would press again and the counts
        // would climb.
        runtime->inputStep = [] { engine::backbutton::beginFrame(); };
    }

    engine::GameObject* inner = nullptr;
    engine::Button* back = nullptr;
    game::BackNavigation* navigation = nullptr;
    int clicks = 0;
    int outerActions = 0;
};

TEST_F(BackNavigationTest, APressAfterQuietFramesGoesBackInItsOwnFrameOnce) {
    startScreens();
    runtime->inputStep = [] { engine::backbutton::beginFrame(); };
    frames(30);
    EXPECT_EQ(clicks, 0);
    pressedFrame();
    EXPECT_EQ(clicks, 1);
    frames(30);
    EXPECT_EQ(clicks, 1);
    inner->setActive(false);
    frames(5);
    pressedFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(outerActions, 1);
}

TEST_F(BackNavigationTest, APressAfterTheNavigationWentReachesNothing) {
    startScreens();
    runtime->inputStep = [] { engine::backbutton::beginFrame(); };
    frames(5);
    // The button stays alive, so a click would still be counted if the press got through.
    scene().destroy(navigation->gameObject());
    frames(1);
    pressedFrame();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
