// The dots label: its four texts in order, their pace in game time, a missing label.
#include "game/shell/DotsScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellTestKit.h"
#include "engine/ui/Widgets.h"

namespace game {
namespace {

using shelltest::kFrame;
using shelltest::setup;

class DotsScriptTest : public shelltest::ShellTest {};

TEST_F(DotsScriptTest, CyclesThroughFourTextsEveryPointThreeGameSeconds) {
    // Every text is padded to ten characters, the seven of the word plus three for dots or spaces,
    // so the label keeps its length. The list runs past the fourth text to cover the wrap from
    // three dots back to none.
    const std::vector<std::string> expected = {"Loading   ", "Loading.  ", "Loading.. ", "Loading...",
                                               "Loading   ", "Loading.  ", "Loading.. "};
    for (float scale : {1.0f, 1.4f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        engine::time::setTimeScale(scale);
        engine::TextLabel* label = nullptr;
        start({setup("Splash", [&](engine::Scene& s) {
            auto& o = s.createObject("loadingText");
            label = &o.addComponent<engine::TextLabel>();
            label->text = "before";
            o.addComponent<DotsScript>().loadingText = label;
        })});
        const double t0 = engine::time::now();
        std::vector<std::string> texts;
        std::vector<double> changedAt;
        while (texts.size() < expected.size()) {
            frames(1);
            // Only changes are recorded. The first entry is whatever stands after the first frame,
            // so "before" must have been replaced by then or the comparison with `expected` fails.
            if (texts.empty() || label->text != texts.back()) {
                texts.push_back(label->text);
                changedAt.push_back(engine::time::now() - t0);
            }
            // Seven texts need six steps of 0.3, about 1.8 game seconds; the limit of 5 ends the
            // loop if the label sticks.
            ASSERT_LT(engine::time::now() - t0, 5.0) << "the label stopped changing";
        }
        EXPECT_EQ(texts, expected);
        for (const auto& t : texts) EXPECT_EQ(t.size(), 10u) << "'" << t << "'";
        for (std::size_t i = 1; i < changedAt.size(); ++i) {
            // A change is seen only at the end of a frame, so a gap may be off by one frame of
            // game time, which is 1.4 times longer at scale 1.4.
            EXPECT_NEAR(changedAt[i] - changedAt[i - 1], 0.3, kFrame * scale + 1e-4) << "change " << i;
        }
        // One cycle of four texts takes 1.2 game seconds, 1.2 / scale of clock time.
        EXPECT_NEAR((changedAt[4] - changedAt[0]) / scale, 1.2 / scale, kFrame + 1e-4);
    }
}

// Sixty frames separate one error at the start from one in each frame. With no routine left in the
// scene and the counter still at 0, the script has given up rather than idling.
TEST_F(DotsScriptTest, MissingLabelLogsOneErrorAndAnimatesNothing) {
    engine::log::LogCapture capture;
    DotsScript* dots = nullptr;
    start({setup("Splash",
                 [&](engine::Scene& s) { dots = &s.createObject("dots").addComponent<DotsScript>(); })});
    frames(60);
    EXPECT_EQ(capture.errorCount(), 1u);
    EXPECT_EQ(scene().routineCount(), 0u);
    EXPECT_EQ(dots->currentDots, 0);
}

TEST_F(DotsScriptTest, InactiveObjectStartsAnimatingWhenFirstShown) {
    engine::TextLabel* label = nullptr;
    engine::GameObject* object = nullptr;
    start({setup("Lobby", [&](engine::Scene& s) {
        object = &s.createObject("loadingDots");
        label = &object->addComponent<engine::TextLabel>();
        object->addComponent<DotsScript>().loadingText = label;
        // Hidden while the scene is still being built, so the script does not start with the
        // lobby. The first frame after showing must give the first text, not one further along.
        object->setActive(false);
    })});
    frames(30);
    EXPECT_EQ(label->text, "");
    object->setActive(true);
    frames(1);
    EXPECT_EQ(label->text, "Loading   ");
}

}  // namespace
}  // namespace game
