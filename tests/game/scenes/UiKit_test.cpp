// The themed builders: a button's click sound comes before its action and reaches the
// click-sound object; a progress bar's fill follows its value.
#include "game/scenes/UiKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/shell/ButtonAudio.h"

namespace game {
namespace {

// Scenes are built inside the test body through start(), since each test needs its own set-up; the
// clock is shared by the process, so it is reset on both sides of a test.
class UiKitTest : public ::testing::Test {
protected:
    void SetUp() override { engine::time::reset(); }
    void TearDown() override {
        // The runtime goes before the clock is reset, so the scene is torn down with the time it
        // ran at.
        runtime.reset();
        engine::time::reset();
    }
    // Makes `build` the only scene, loads it and runs one frame, so its components have had a
    // first frame before the test touches them. The setup copies `build` itself, but locals that
    // the lambda took by reference must stay alive while it runs.
    void start(std::function<void(engine::Scene&)> build) {
        runtime = std::make_unique<engine::Runtime>(std::vector<engine::SceneSetup>{
            {"Lobby", [build](engine::Scene& s, engine::ScenePreparation*) { build(s); }, nullptr}});
        runtime->start(0);
        runtime->runFrame(1.0f / 60);
    }
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(UiKitTest, ButtonPlaysTheClickOnTheClickSoundObjectBeforeItsAction) {
    engine::AudioSource* click = nullptr;
    engine::GameObject* button = nullptr;
    start([&](engine::Scene& s) {
        auto& sfx = s.createObject("ClickSfx");
        sfx.setTag("ClickSfx");
        click = &sfx.addComponent<engine::AudioSource>();
        // 441 samples on one channel at 44100 a second are 10 ms of silence. No frame runs between
        // the click and the checks, so that is long enough.
        click->clip = std::make_shared<engine::AudioClip>("c", std::vector<std::int16_t>(441, 0), 1, 44100);
        button = &MakeButton(s, nullptr, "playButton", "Play");
    });
    bool playingWhenActed = false;
    // Samples the source while the action runs: a sound started only after the listeners would
    // leave the flag false.
    button->getComponent<engine::Button>()->onClick.addListener(
        [&] { playingWhenActed = click->isPlaying(); });
    ASSERT_NE(button->getComponent<ButtonAudio>(), nullptr);
    ASSERT_NE(button->findChild("Text"), nullptr);
    EXPECT_EQ(button->findChild("Text")->getComponent<engine::TextLabel>()->text, "Play");

    button->getComponent<engine::Button>()->click();
    EXPECT_TRUE(playingWhenActed);
}

TEST_F(UiKitTest, ProgressBarFillFollowsTheValueEvenWithoutNotification) {
    engine::GameObject* bar = nullptr;
    start([&](engine::Scene& s) {
        SliderStyle style;
        style.knob = false;
        bar = &MakeSlider(s, nullptr, "loadingBar", style);
    });
    auto* slider = bar->getComponent<engine::Slider>();
    auto* fill = engine::rectOf(*bar->findChild("Fill"));
    struct Case {
        float value, width;
    };
    // The values go up and then down, so a fill that only grows would fail at the last case.
    for (const Case c : {Case{0.25f, 0.25f}, Case{1.0f, 1.0f}, Case{0.0f, 0.0f}}) {
        // No change event is raised here, so a fill driven by a listener would stay where it was;
        // the frame that follows must read the value itself. At 0.25 the right anchor is 0.25 and
        // the fill is a quarter of the bar's width.
        slider->setValueWithoutNotify(c.value);
        runtime->runFrame(1.0f / 60);
        EXPECT_FLOAT_EQ(fill->anchorMax.x, c.width);
        EXPECT_NEAR(fill->rect().w, bar->getComponent<engine::RectTransform>()->rect().w * c.width, 0.01f);
    }
    EXPECT_FALSE(slider->enabled()) << "the renderer's knob stays off a progress bar";
}

}  // namespace
}  // namespace game
