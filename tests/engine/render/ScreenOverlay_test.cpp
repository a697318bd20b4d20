// The renderer's screen overlays: drawn above the world and the UI in the order they were
// added, part of the frame's fingerprint, and gone once removed.
#include "engine/render/ScreenOverlay.h"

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

class ScreenOverlayTest : public rendertest::RenderTest {};

TEST_F(ScreenOverlayTest, OverlaysLieAboveTheUiInTheOrderAdded) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    uiObject(scene, "everything", {0, 0, 1080, 1920}).addComponent<Image>().tint = Color{0, 1, 0, 1};
    BandOverlay red({0, 0, 1080, 960}, Color{1, 0, 0, 1});
    BandOverlay blue({0, 480, 1080, 960}, Color{0, 0, 1, 1});
    renderer->addOverlay(&red);
    renderer->addOverlay(&blue);
    renderer->addOverlay(&red);  // once is enough

    Picture shot = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(shot, *renderer, {540, 200}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(shot, *renderer, {540, 700}), {0, 0, 255, 255}));  // the later one on top
    EXPECT_TRUE(near(at(shot, *renderer, {540, 1800}), {0, 255, 0, 255}));
    EXPECT_EQ(red.draws, 2);  // fingerprinted, then drawn: added twice, drawn once a pass

    renderer->removeOverlay(&red);
    shot = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(shot, *renderer, {540, 200}), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(shot, *renderer, {540, 700}), {0, 0, 255, 255}));
    EXPECT_EQ(red.draws, 2);
}

TEST_F(ScreenOverlayTest, AnOverlayThatChangesIsDrawnAndAnUnchangedOneIsNot) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    uiObject(scene, "everything", {0, 0, 1080, 1920}).addComponent<Image>().tint = Color{0, 1, 0, 1};
    BandOverlay red({0, 0, 1080, 960}, Color{1, 0, 0, 1});
    renderer->addOverlay(&red);
    renderer->draw(scene);
    renderer->draw(scene);
    EXPECT_EQ(renderer->skippedFrames(), 1u);

    red.shown = false;
    Picture shot = shoot(*renderer, scene);
    EXPECT_EQ(renderer->skippedFrames(), 1u);
    EXPECT_TRUE(near(at(shot, *renderer, {540, 200}), {0, 255, 0, 255}));
}

}  // namespace
}  // namespace engine
