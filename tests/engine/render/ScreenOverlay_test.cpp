// The renderer's screen overlays: drawn above the world and the UI in the order they were
// added, part of the frame's fingerprint, and gone once removed.
#include "engine/render/ScreenOverlay.h"

#include <memory>

#include "engine/render/OverlayCanvas.h"
#include "engine/render/RenderTestKit.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

using rendertest::near;

// Fills a band of the reference screen with one colour while shown.
class BandOverlay : public ScreenOverlay {
public:
    BandOverlay(Rect band, Color color) : band_(band), color_(color) {}
    void draw(OverlayCanvas& canvas) override {
        ++draws;
        if (shown) canvas.fillRect(canvas.letterbox().toWindow(band_), color_);
    }
    bool shown = true;
    int draws = 0;

private:
    Rect band_;
    Color color_;
};

// A green screen of UI under the overlays.
class ScreenOverlayTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        renderer_ = makeRenderer();
        ASSERT_NE(renderer_, nullptr);
        uiObject(scene_, "everything", {0, 0, 1080, 1920}).addComponent<Image>().tint = Color{0, 1, 0, 1};
    }
    std::unique_ptr<Renderer> renderer_;
    Scene scene_{"ui", 0};
    BandOverlay red_{{0, 0, 1080, 960}, Color{1, 0, 0, 1}};
};

TEST_F(ScreenOverlayTest, OverlaysLieAboveTheUiInTheOrderAdded) {
    BandOverlay blue({0, 480, 1080, 960}, Color{0, 0, 1, 1});
    renderer_->addOverlay(&red_);
    renderer_->addOverlay(&blue);
    renderer_->addOverlay(&red_);  // once is enough

    Picture shot = shoot(*renderer_, scene_);
    EXPECT_TRUE(near(at(shot, *renderer_, {540, 200}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(shot, *renderer_, {540, 700}), {0, 0, 255, 255}));  // the later one on top
    EXPECT_TRUE(near(at(shot, *renderer_, {540, 1800}), {0, 255, 0, 255}));
    EXPECT_EQ(red_.draws, 2);  // fingerprinted, then drawn: added twice, drawn once a pass

    renderer_->removeOverlay(&red_);
    shot = shoot(*renderer_, scene_);
    EXPECT_TRUE(near(at(shot, *renderer_, {540, 200}), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(shot, *renderer_, {540, 700}), {0, 0, 255, 255}));
    EXPECT_EQ(red_.draws, 2);
}

TEST_F(ScreenOverlayTest, AnOverlayThatChangesIsDrawnAndAnUnchangedOneIsNot) {
    renderer_->addOverlay(&red_);
    renderer_->draw(scene_);
    renderer_->draw(scene_);
    EXPECT_EQ(renderer_->skippedFrames(), 1u);

    red_.shown = false;
    Picture shot = shoot(*renderer_, scene_);
    EXPECT_EQ(renderer_->skippedFrames(), 1u);
    EXPECT_TRUE(near(at(shot, *renderer_, {540, 200}), {0, 255, 0, 255}));
}

}  // namespace
}  // namespace engine
