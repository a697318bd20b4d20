// The loading overlay: the percentage's rounding, the minimum time before the switch,
// fast and slow loads, the time scale and the per-frame log line.
#include "game/shell/LoadingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShellTestKit.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/scenes/LoadingOverlay.h"
#include "game/scenes/LobbyRefs.h"

namespace game {
namespace {

using shelltest::kFrame;
using shelltest::setup;

TEST(LoadingPercentText, RoundsHalvesToEvenAndDoesNotCap) {
    struct Case {
        float shown;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0%"},     {0.125f, "12%"}, {0.375f, "38%"},  {0.625f, "62%"}, {0.875f, "88%"},
        {0.005f, "0%"},   {0.994f, "99%"}, {0.996f, "100%"}, {1.0f, "100%"},  {1.1f, "110%"},
        {1.125f, "112%"}, {1.3f, "130%"},  {0.5f, "50%"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadingPercentText(c.shown), c.text) << "shown " << c.shown;
}

// What the overlay showed after each frame of a load, up to the switch to the race.
struct LoadRun {
    std::vector<std::string> texts;
    std::vector<float> bars;
    std::vector<float> elapsed;
    std::vector<bool> allowed;
    double switchGameTime = -1.0;   // game seconds from the show to the switch
    double switchClockTime = -1.0;  // clock seconds likewise
    std::size_t startLines = 0;
};

class LoadingOverlayTest : public shelltest::ShellTest {
protected:
    // A lobby with the real overlay (shown at once, twice) and a race scene whose load
    // takes at least `preparationSeconds` of clock time.
    LoadRun runLoad(float minimumLoadTime, float timeScale, float preparationSeconds,
                    float frameSeconds = kFrame, int maxFrames = 1200) {
        engine::time::setTimeScale(timeScale);
        LobbyRefs refs;
        start({setup("Lobby",
                     [&](engine::Scene& s) {
                         auto& canvas = s.createObject("Canvas");
                         canvas.addComponent<engine::RectTransform>().stretch();
                         refs.canvas = &canvas;
                         BuildLoadingOverlay(s, refs, "Race");
                         refs.loadingOverlay->getComponent<LoadingImage>()->minimumLoadTime = minimumLoadTime;
                     }),
               setup("Race", [](engine::Scene& s) { s.createObject("raceRoot"); })});
        runtime->setMinimumPreparationSeconds(preparationSeconds);
        engine::log::LogCapture capture;

        refs.loadingOverlay->setActive(true);
        refs.loadingOverlay->setActive(true);  // a second showing changes nothing
        const double gameAtShow = engine::time::now();
        LoadRun run;
        for (int i = 1; i <= maxFrames; ++i) {
            runtime->runFrame(frameSeconds);
            if (scene().name() == "Race") {
                run.switchGameTime = engine::time::now() - gameAtShow;
                run.switchClockTime = i * static_cast<double>(frameSeconds);
                break;
            }
            auto* image = refs.loadingOverlay->getComponent<LoadingImage>();
            run.texts.push_back(image->loadingText->text);
            run.bars.push_back(image->loadingBar->value());
            run.elapsed.push_back(image->elapsed());
            run.allowed.push_back(image->operation() && image->operation()->activationAllowed());
        }
        run.startLines = capture.count("LoadingImage Start");
        return run;
    }
};

int percentOf(const std::string& text) {
    return std::stoi(text.substr(0, text.size() - 1));
}

TEST_F(LoadingOverlayTest, SwitchComesAfterTheMinimumGameTimeForFastAndSlowLoads) {
    struct Case {
        const char* what;
        float minimum, scale, preparation;
        double gameFrom, gameTo;    // the switch, in game seconds since the show
        double clockFrom, clockTo;  // and in clock seconds
        float frameSeconds = kFrame;
    };
    const double frame = kFrame;
    const Case cases[] = {
        {"fast load", 5.0f, 1.0f, 0.0f, 5.0, 5.0 + 6 * frame, 5.0, 5.0 + 6 * frame},
        {"fast load, time scale 1.4", 5.0f, 1.4f, 0.0f, 5.0, 5.0 + 8 * 1.4 * frame, 5.0 / 1.4,
         5.0 / 1.4 + 8 * frame},
        // A short minimum leaves the smoothed bar further behind: it needs a few more frames.
        {"fast load, shorter minimum", 2.0f, 1.0f, 0.0f, 2.0, 2.25, 2.0, 2.25},
        // The slow load is held only by its preparation: the switch follows its end.
        {"slow load", 5.0f, 1.0f, 8.0f, 8.0, 8.0 + 3 * frame, 8.0, 8.0 + 3 * frame},
        {"slow load, time scale 1.4", 5.0f, 1.4f, 8.0f, 8.0 * 1.4, (8.0 + 3 * frame) * 1.4, 8.0,
         8.0 + 3 * frame},
        // Long frames make the smoothed bar reach exactly 1 while the minimum is still
        // far off: the minimum alone must hold the switch back.
        {"fast load, long frames", 10.0f, 1.0f, 0.0f, 10.0, 10.9, 10.0, 10.9, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadRun run = runLoad(c.minimum, c.scale, c.preparation, c.frameSeconds);
        ASSERT_GT(run.switchGameTime, 0.0) << "the race scene never replaced the lobby";
        EXPECT_GE(run.switchGameTime, c.gameFrom);
        EXPECT_LE(run.switchGameTime, c.gameTo);
        EXPECT_GE(run.switchClockTime, c.clockFrom - 1e-6);
        EXPECT_LE(run.switchClockTime, c.clockTo);
        EXPECT_EQ(run.startLines, 1u);
        for (std::size_t i = 0; i < run.allowed.size(); ++i) {
            if (run.allowed[i]) {
                ASSERT_GE(run.elapsed[i], c.minimum) << "activation allowed early, frame " << i + 1;
            }
        }
    }
}

TEST_F(LoadingOverlayTest, FastLoadClimbsFromZeroAndSwitchesAtAboutOneHundred) {
    LoadRun run = runLoad(5.0f, 1.0f, 0.0f);
    ASSERT_GT(run.switchGameTime, 0.0);
    ASSERT_FALSE(run.texts.empty());
    EXPECT_EQ(run.texts.front(), "0%");
    for (std::size_t i = 1; i < run.texts.size(); ++i)
        EXPECT_GE(percentOf(run.texts[i]), percentOf(run.texts[i - 1])) << "frame " << i + 1;
    EXPECT_EQ(run.texts.back(), "100%");
    // Held loads are never switched while observed: the switch is the frame of the allowance.
    EXPECT_TRUE(std::none_of(run.allowed.begin(), run.allowed.end(), [](bool a) { return a; }));
}

TEST_F(LoadingOverlayTest, SlowLoadShowsMoreThanOneHundredWithAFullBarUntilTheLoadCompletes) {
    LoadRun run = runLoad(5.0f, 1.0f, 8.0f);
    ASSERT_GT(run.switchGameTime, 0.0);
    const auto firstAllowed = std::find(run.allowed.begin(), run.allowed.end(), true);
    ASSERT_NE(firstAllowed, run.allowed.end()) << "activation should be allowed before the load completes";
    const std::size_t at = static_cast<std::size_t>(firstAllowed - run.allowed.begin());
    EXPECT_GE(percentOf(run.texts[at]), 100);
    EXPECT_LE(percentOf(run.texts[at]), 101) << "allowed in the frame that first shows 100 or a little more";
    for (std::size_t i = at; i < run.allowed.size(); ++i) {
        EXPECT_TRUE(run.allowed[i]) << "allowing stays";
        EXPECT_FLOAT_EQ(run.bars[i], 1.0f) << "the bar stays full, frame " << i + 1;
    }
    EXPECT_GT(percentOf(run.texts.back()), 130) << "the text passes 100 while the load finishes";
}

TEST_F(LoadingOverlayTest, EachFrameLogsProgressElapsedBeforeTheFrameAndMinimum) {
    LobbyRefs refs;
    start({setup("Lobby",
                 [&](engine::Scene& s) {
                     refs.canvas = &s.createObject("Canvas");
                     refs.canvas->addComponent<engine::RectTransform>().stretch();
                     BuildLoadingOverlay(s, refs, "Race");
                 }),
           setup("Race", nullptr)});
    runtime->setMinimumPreparationSeconds(100.0f);
    engine::log::LogCapture capture;
    frames(3);
    EXPECT_EQ(capture.count("LoadingImage Start"), 0u) << "a hidden overlay loads nothing";
    refs.loadingOverlay->setActive(true);
    frames(3);

    std::vector<std::string> lines;
    for (const auto& t : capture.texts())
        if (t.rfind("LoadingImage", 0) == 0) lines.push_back(t);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "LoadingImage Start");
    const float dt = engine::time::deltaTime();
    // The load begins in the first frame and has prepared one frame's share by the third.
    const float p = 0.9f * (kFrame / 100.0f);
    EXPECT_EQ(lines[1], "LoadingImage LoadSceneAsync while 0 0 5");
    EXPECT_EQ(lines[2], "LoadingImage LoadSceneAsync while 0 " + engine::log::formatFloat(dt) + " 5");
    EXPECT_EQ(lines[3], "LoadingImage LoadSceneAsync while " + engine::log::formatFloat(p) + " " +
                            engine::log::formatFloat(dt + dt) + " 5");
}

}  // namespace
}  // namespace game
