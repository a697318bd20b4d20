/*
 * Tests the text size in window pixels that textScreenPx reports for UI labels and world texts at
 * three window sizes. Each size gets its own renderer and scene, and the scene is built up between
 * the checks, so a camera exists only for the later ones.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderTestKit.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

class TextScreenPxTest : public rendertest::RenderTest {};

TEST_F(TextScreenPxTest, ScalesTextsToTheWindowAndShrinksALineWiderThanItsBox) {
    struct Case {
        int width, height;
        float expected;  // a 48 px label, a 0.3-unit world text at 10 units a screen
    };
    for (const Case& c : {Case{540, 960, 0.5f}, Case{1080, 1920, 1.0f}, Case{1280, 720, 0.375f}}) {
        auto renderer = makeRenderer(c.width, c.height);
        ASSERT_NE(renderer, nullptr);
        Scene scene("ui", 0);
        auto& label = uiObject(scene, "label", {0, 0, 1080, 100}).addComponent<TextLabel>();
        label.text = "Ruby";
        label.fontSize = 48;
        label.wrap = false;
        // The box is 60 reference pixels wide, too little for this text at 48, and without
        // wrapping the text has to shrink instead.
        auto& narrow = uiObject(scene, "narrow", {0, 200, 60, 100}).addComponent<TextLabel>();
        narrow.text = "A name far wider than its box";
        narrow.fontSize = 48;
        narrow.wrap = false;
        EXPECT_FLOAT_EQ(*renderer->textScreenPx(label.gameObject()), 48 * c.expected);
        const float shrunk = *renderer->textScreenPx(narrow.gameObject());
        EXPECT_LT(shrunk, 48 * c.expected * 0.5f);
        EXPECT_GT(shrunk, 0.0f);

        GameObject& text = scene.createObject("name");
        text.addComponent<WorldText>().text = "Ruby";
        text.getComponent<WorldText>()->size = 0.3f;
        // No camera: nothing to measure the world text through.
        EXPECT_FALSE(renderer->textScreenPx(text).has_value());
        // A half height of 5 shows 10 units, so 0.3 units are 57.6 reference pixels, or 28.8
        // window pixels at scale 0.5.
        scene.createObject("camera").addComponent<Camera>().orthographicHalfHeight = 5.0f;
        // 1920 reference pixels over 10 units.
        EXPECT_FLOAT_EQ(*renderer->textScreenPx(text), 0.3f * 192.0f * c.expected);
        // An object with neither text component gives no size.
        EXPECT_FALSE(renderer->textScreenPx(scene.createObject("bare")).has_value());
    }
}

}  // namespace
}  // namespace engine
