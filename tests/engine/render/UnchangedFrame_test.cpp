// A frame that would show the same pixels as the one on screen is not drawn again; every
// kind of change still is.
#include <functional>
#include <string>

#include "engine/image/Sprite.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTestKit.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

using rendertest::near;

class UnchangedFrameTest : public rendertest::RenderTest {};

TEST_F(UnchangedFrameTest, AnUnchangedFrameIsSkippedAndEachChangeIsDrawn) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("mixed", 0);
    scene.createObject("camera").addComponent<Camera>();
    auto& panel = uiObject(scene, "panel", {100, 200, 400, 300}).addComponent<Image>();
    panel.tint = Color{1, 0, 0, 1};
    auto& label = uiObject(scene, "label", {0, 800, 1080, 200}).addComponent<TextLabel>();
    label.text = "Ready";
    GameObject& ball = scene.createObject("ball");
    ball.addComponent<ShapeRenderer>().setCircle(0.5f, Color{0, 0, 1, 1});
    auto picture = std::make_shared<Picture>(20, 20, PixelFormat::rgba32);
    GameObject& spriteObject = scene.createObject("sprite");
    spriteObject.transform().localPosition = {-3, -4, 0};
    spriteObject.addComponent<SpriteRenderer>().sprite = makeSprite(picture);

    renderer->draw(scene);
    renderer->draw(scene);
    renderer->draw(scene);
    EXPECT_EQ(renderer->skippedFrames(), 2u);

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a tint",
         [&] {
             panel.tint = Color{0, 1, 0, 1};
         }},
        {"a text", [&] { label.text = "Steady"; }},
        {"an object hidden", [&] { panel.gameObject().setActive(false); }},
        {"a world object moved",
         [&] {
             ball.transform().localPosition = {1, 1, 0};
         }},
        {"a picture changed in place",
         [&] {
             picture->setPixel(3, 3, Color32{255, 255, 0, 255});
             picture->finish();
         }},
        {"a redraw asked for", [&] { renderer->invalidate(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const auto skipped = renderer->skippedFrames();
        c.make();
        renderer->draw(scene);
        EXPECT_EQ(renderer->skippedFrames(), skipped) << "the change was not drawn";
        renderer->draw(scene);
        EXPECT_EQ(renderer->skippedFrames(), skipped + 1) << "the unchanged frame after it was drawn";
    }
}

TEST_F(UnchangedFrameTest, ASkippedFrameStillGivesTheScreenshotOfWhatIsShown) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    auto& panel = uiObject(scene, "panel", {0, 0, 1080, 1920}).addComponent<Image>();
    panel.tint = Color{0, 0, 1, 1};
    Picture first = shoot(*renderer, scene);
    Picture second = shoot(*renderer, scene);
    EXPECT_EQ(renderer->skippedFrames(), 1u);
    EXPECT_TRUE(near(at(second, *renderer, {540, 960}), {0, 0, 255, 255}));
    panel.tint = Color{1, 0, 0, 1};
    Picture third = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(third, *renderer, {540, 960}), {255, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
