#include "engine/render/Renderer.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "SoftwareCanvas.h"
#include "engine/core/Log.h"
#include "engine/image/Sprite.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTestKit.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WorldText.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

using rendertest::near;

class RendererTest : public rendertest::RenderTest {
protected:
    // A UI object that clips its children.
    static GameObject& clipping(Scene& scene, const std::string& name, Rect r, GameObject* parent = nullptr) {
        GameObject& o = uiObject(scene, name, r, parent);
        rectOf(o)->clipsChildren = true;
        return o;
    }
};

const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};

TEST_F(RendererTest, HeadlessScreenshotIsANonBlankPngOfTheWindowSize) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    uiObject(scene, "panel", {100, 200, 400, 300}).addComponent<Image>().tint = red;
    auto& label = uiObject(scene, "title", {0, 800, 1080, 200}).addComponent<TextLabel>();
    label.text = "Marble Race";
    label.fontSize = 100;
    const Picture shot = shoot(*renderer, scene);
    EXPECT_EQ(shot.width(), 540);
    EXPECT_EQ(shot.height(), 960);
    EXPECT_GT(colourCount(shot), 3u);
    EXPECT_TRUE(near(at(shot, *renderer, {300, 350}), {255, 0, 0, 255}));
    // The clear colour is the night-blue background.
    EXPECT_TRUE(near(at(shot, *renderer, {900, 1700}), RenderStyle{}.background.toColor32()));
    // White text pixels exist in the label's band.
    bool white = false;
    for (float x = 200; x < 880 && !white; x += 1)
        white = near(at(shot, *renderer, {x, 905}), {246, 247, 255, 255}, 40);
    EXPECT_TRUE(white);
}

TEST_F(RendererTest, AScreenThatDrawsBesideTheColumnMovesItAndDrawsInTheBars) {
    auto renderer = makeRenderer(1280, 720);
    ASSERT_NE(renderer, nullptr);
    Scene scene("wide", 0);
    uiObject(scene, "inside", {0, 0, 1080, 1920}).addComponent<Image>().tint = blue;
    uiObject(scene, "beside", {1200, 800, 400, 300}).addComponent<Image>().tint = red;
    const Picture plain = shoot(*renderer, scene);
    // Cut off at the column's edge: the bar beside it shows nothing of it.
    EXPECT_FALSE(near(at(plain, *renderer, {1400, 950}), {255, 0, 0, 255}, 60));
    screen::setColumnShift(-600.0f);
    screen::setUiBeyondColumn(true);
    const Picture wide = shoot(*renderer, scene);
    screen::reset();
    EXPECT_NEAR(renderer->letterbox().offsetX, 437.5f - 225.0f, 1e-3f);
    EXPECT_TRUE(near(at(wide, *renderer, {1400, 950}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(wide, *renderer, {540, 960}), {0, 0, 255, 255}));
}

TEST_F(RendererTest, ScreenshotBeforeAnyFrameFailsWithOneLine) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    log::LogCapture capture;
    EXPECT_FALSE(renderer->screenshot(dir_.file("none.png")));
    EXPECT_EQ(capture.errorCount(), 1u);
}

TEST_F(RendererTest, WideWindowIsLetterboxedAndMapsThePointerThroughTheBars) {
    auto renderer = makeRenderer(1000, 960);
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    uiObject(scene, "full", {0, 0, 1080, 1920}).addComponent<Image>().tint = green;
    const Picture shot = shoot(*renderer, scene);
    ASSERT_EQ(shot.width(), 1000);
    EXPECT_TRUE(near(shot.getPixel(500, 480), {0, 255, 0, 255}));
    // The bars beside the 9:16 screen are not covered by the UI.
    EXPECT_FALSE(near(shot.getPixel(100, 480), {0, 255, 0, 255}));
    EXPECT_FALSE(near(shot.getPixel(900, 480), {0, 255, 0, 255}));
    const Vec2 centre = renderer->windowToReference(500, 480);
    EXPECT_NEAR(centre.x, 540, 1);
    EXPECT_NEAR(centre.y, 960, 1);
    const Vec2 leftEdge = renderer->windowToReference(230, 0);
    EXPECT_NEAR(leftEdge.x, 0, 1);
}

TEST_F(RendererTest, ClippingAncestorsCutTheirChildren) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    GameObject& viewport = clipping(scene, "viewport", {200, 200, 400, 400});
    uiObject(scene, "child", {100, 100, 800, 800}, &viewport).addComponent<Image>().tint = blue;
    const Picture shot = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(shot, *renderer, {400, 400}), {0, 0, 255, 255}));
    EXPECT_FALSE(near(at(shot, *renderer, {150, 150}), {0, 0, 255, 255}));
    EXPECT_FALSE(near(at(shot, *renderer, {700, 700}), {0, 0, 255, 255}));
}

// A clipping object whose rectangle lies outside its own clip (a tile scrolled out of its
// list) shows nothing of its subtree, so the walk does not go below it; both passes draw
// from that walk. A child that hangs outside an object that does not clip still shows.
TEST_F(RendererTest, NothingBelowAClippingObjectCutAwayIsWalkedOrDrawn) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    GameObject& viewport = clipping(scene, "viewport", {200, 200, 600, 600});
    // Below the viewport, with a child that reaches back up into it.
    GameObject& away = clipping(scene, "away", {200, 900, 200, 200}, &viewport);
    GameObject& reaching = uiObject(scene, "reaching", {200, 300, 200, 200}, &away);
    reaching.addComponent<Image>().tint = red;
    uiObject(scene, "deeper", {250, 350, 100, 100}, &reaching).addComponent<Image>().tint = red;
    // Below the viewport too, but it does not clip: its child inside the viewport shows.
    GameObject& loose = uiObject(scene, "loose", {500, 900, 200, 200}, &viewport);
    uiObject(scene, "hanging", {500, 300, 200, 200}, &loose).addComponent<Image>().tint = blue;
    // A clipping object in view shows its children.
    GameObject& shown = clipping(scene, "shown", {200, 600, 200, 150}, &viewport);
    uiObject(scene, "inside", {200, 600, 200, 150}, &shown).addComponent<Image>().tint = green;

    const Picture shot = shoot(*renderer, scene);
    EXPECT_FALSE(near(at(shot, *renderer, {300, 400}), {255, 0, 0, 255}, 60));
    EXPECT_TRUE(near(at(shot, *renderer, {600, 400}), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(shot, *renderer, {300, 650}), {0, 255, 0, 255}));
    // All but `reaching` and `deeper`.
    EXPECT_EQ(renderer->objectsWalked(), 6u);

    // The fingerprint agrees with the drawing: a change below the cut-away object shows
    // nothing, so the frame is not drawn again.
    const auto skipped = renderer->skippedFrames();
    reaching.getComponent<Image>()->tint = green;
    renderer->draw(scene);
    EXPECT_EQ(renderer->skippedFrames(), skipped + 1);
    // Once it no longer clips, its child that reaches into the viewport shows.
    rectOf(away)->clipsChildren = false;
    const Picture unclipped = shoot(*renderer, scene);
    EXPECT_EQ(renderer->skippedFrames(), skipped + 1);
    EXPECT_TRUE(near(at(unclipped, *renderer, {220, 400}), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(unclipped, *renderer, {300, 400}), {255, 0, 0, 255}));
    EXPECT_EQ(renderer->objectsWalked(), 8u);
}

// The world pass does not depend on the UI's clipping: a camera and a world shape below a
// clipping UI object that is cut away are still drawn.
TEST_F(RendererTest, WorldObjectsBelowAClippingObjectCutAwayAreStillDrawn) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("mixed", 0);
    GameObject& viewport = clipping(scene, "viewport", {0, 0, 100, 100});
    GameObject& away = clipping(scene, "away", {0, 500, 100, 100}, &viewport);
    scene.createObject("camera", &away).addComponent<Camera>();
    scene.createObject("ball", &away).addComponent<ShapeRenderer>().setCircle(1.0f, green);
    uiObject(scene, "label", {0, 520, 100, 50}, &away).addComponent<Image>().tint = red;
    const Picture shot = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(shot, *renderer, {540, 960}), {0, 255, 0, 255}));
    EXPECT_EQ(renderer->objectsWalked(), 5u);
    EXPECT_FALSE(near(at(shot, *renderer, {50, 540}), {255, 0, 0, 255}, 60));
}

// A grid tells which of its tiles lie a row or more from its view: those that clip their
// children show nothing and are not looked at. A far tile that does not clip, or that
// holds a world object, still is.
TEST_F(RendererTest, AGridPassesOverTheClippingTilesFarFromItsView) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("mixed", 0);
    scene.createObject("camera").addComponent<Camera>();
    GameObject& viewport = clipping(scene, "viewport", {0, 0, 1080, 400});
    GameObject& grid = uiObject(scene, "grid", {0, 0, 1080, 2000}, &viewport);
    auto& layout = grid.addComponent<LayoutGroup>();
    layout.cellSize = {200, 100};
    layout.spacing = {0, 0};
    layout.centreRows = false;
    // Five to a row, twenty rows; the viewport shows rows 0 to 3.
    std::vector<GameObject*> tiles;
    for (int i = 0; i < 100; ++i) {
        tiles.push_back(&scene.createObject("tile" + std::to_string(i), &grid));
        tiles.back()->addComponent<RectTransform>().clipsChildren = i != 99;
        GameObject& face = scene.createObject("face", tiles.back());
        face.addComponent<RectTransform>().stretch();
        face.addComponent<Image>().tint = red;
    }
    // The last tile, at the bottom right, does not clip: its child reaches up into view.
    uiObject(scene, "hanging", {900, 50, 100, 100}, tiles[99]).addComponent<Image>().tint = blue;
    // A tile far down holds a world shape.
    scene.createObject("ball", tiles[50]).addComponent<ShapeRenderer>().setCircle(0.5f, green);

    const Picture shot = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(shot, *renderer, {100, 350}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(shot, *renderer, {950, 100}), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(shot, *renderer, {540, 960}), {0, 255, 0, 255}));
    // The camera, the viewport, the grid; the tiles of rows 0 to 5 (row 4 touches the
    // viewport's edge, row 5 is the one more) and the faces of rows 0 to 3; the last tile,
    // its face and the hanging child; the tile with the ball, its face and the ball.
    EXPECT_EQ(renderer->objectsWalked(), 3u + 30u + 20u + 3u + 3u);
}

TEST_F(RendererTest, LaterObjectsDrawOnTopAndInactiveOnesNotAtAll) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    uiObject(scene, "under", {100, 100, 400, 400}).addComponent<Image>().tint = red;
    uiObject(scene, "over", {300, 300, 400, 400}).addComponent<Image>().tint = blue;
    GameObject& hidden = uiObject(scene, "hidden", {100, 1000, 400, 400});
    hidden.addComponent<Image>().tint = green;
    hidden.setActive(false);
    const Picture shot = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(shot, *renderer, {200, 200}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(shot, *renderer, {400, 400}), {0, 0, 255, 255}));
    EXPECT_FALSE(near(at(shot, *renderer, {300, 1200}), {0, 255, 0, 255}));
}

TEST_F(RendererTest, RoundShapesLeaveTheirCornersEmpty) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    auto& tile = uiObject(scene, "tile", {100, 100, 400, 400}).addComponent<Image>();
    tile.tint = red;
    tile.shape = Image::Shape::circle;
    auto& panel = uiObject(scene, "panel", {100, 1000, 600, 300}).addComponent<Image>();
    panel.tint = blue;
    panel.shape = Image::Shape::rounded;
    panel.cornerRadius = 80;
    const Picture shot = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(shot, *renderer, {300, 300}), {255, 0, 0, 255}));
    EXPECT_FALSE(near(at(shot, *renderer, {110, 110}), {255, 0, 0, 255}, 60));
    EXPECT_TRUE(near(at(shot, *renderer, {400, 1150}), {0, 0, 255, 255}));
    EXPECT_FALSE(near(at(shot, *renderer, {106, 1006}), {0, 0, 255, 255}, 60));
}

TEST_F(RendererTest, APressedButtonLooksDarker) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    GameObject& object = uiObject(scene, "button", {300, 800, 480, 200});
    object.addComponent<Image>().tint = Color{0.2f, 0.8f, 1.0f, 1};
    object.addComponent<Button>();
    const Color32 idle = at(shoot(*renderer, scene), *renderer, {540, 900});
    UiInput input;
    input.pointerDown(scene, {540, 900});
    ASSERT_TRUE(object.getComponent<Button>()->pressed());
    const Color32 held = at(shoot(*renderer, scene), *renderer, {540, 900});
    EXPECT_LT(held.r + held.g + held.b, idle.r + idle.g + idle.b - 30);
    EXPECT_GT(held.b, held.r);  // still the same hue
}

TEST_F(RendererTest, FocusedInputFieldShowsTheCaretAfterItsText) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("ui", 0);
    GameObject& object = uiObject(scene, "field", {100, 800, 880, 140});
    auto& field = object.addComponent<InputField>();
    auto caretPixels = [&] {
        const Picture shot = shoot(*renderer, scene);
        int count = 0;
        const Color32 caret = RenderStyle{}.caret.toColor32();
        for (float x = 100; x < 980; x += 2) count += near(at(shot, *renderer, {x, 870}), caret, 20);
        return count;
    };
    EXPECT_EQ(caretPixels(), 0);
    field.setText("Ruby");
    field.focus();
    EXPECT_GT(caretPixels(), 0);
    field.blur();
    EXPECT_EQ(caretPixels(), 0);
}

TEST_F(RendererTest, WorldShapesFollowTheCameraAndTheSortingOrder) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("world", 0);
    GameObject& cam = scene.createObject("camera");
    cam.addComponent<Camera>().orthographicHalfHeight = 5;
    cam.transform().localPosition = {10, 20, 0};
    // Created first but sorted above the other one.
    GameObject& top = scene.createObject("top");
    top.transform().localPosition = {10, 20, 0};
    auto& topShape = top.addComponent<ShapeRenderer>().setCircle(0.5f, red);
    topShape.sortingOrder = 5;
    GameObject& bottom = scene.createObject("bottom");
    bottom.transform().localPosition = {10, 20, 0};
    bottom.addComponent<ShapeRenderer>().setCircle(1.0f, blue);
    // One world unit right of the camera is 192 reference pixels right of the centre.
    GameObject& side = scene.createObject("side");
    side.transform().localPosition = {11, 20, 0};
    side.addComponent<ShapeRenderer>().setCircle(0.2f, green);
    const Picture shot = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(shot, *renderer, {540, 960}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(shot, *renderer, {540, 960 - 150}), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(shot, *renderer, {540 + 192, 960}), {0, 255, 0, 255}));
}

TEST_F(RendererTest, SpriteRendererShowsItsPictureTintedAndRefreshedWhenThePictureChanges) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("world", 0);
    scene.createObject("camera").addComponent<Camera>();
    auto picture = std::make_shared<Picture>(100, 100, PixelFormat::rgba32);
    auto fill = [&](Color32 c) {
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) picture->setPixel(x, y, c);
        picture->finish();
    };
    fill({255, 255, 255, 255});
    GameObject& object = scene.createObject("sprite");
    object.transform().localScale = {2, 2};  // 100 px at 100 px a unit, doubled: 2 units wide
    auto& sprite = object.addComponent<SpriteRenderer>();
    sprite.sprite = makeSprite(picture);
    sprite.tint = Color{1, 1, 0, 1};
    EXPECT_FLOAT_EQ(sprite.size().x, 2.0f);
    Picture shot = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(shot, *renderer, {540 + 150, 960}), {255, 255, 0, 255}));
    EXPECT_FALSE(near(at(shot, *renderer, {540 + 250, 960}), {255, 255, 0, 255}));
    sprite.tint = Color{1, 1, 1, 1};
    fill({0, 128, 255, 255});
    shot = shoot(*renderer, scene);
    EXPECT_TRUE(near(at(shot, *renderer, {540, 960}), {0, 128, 255, 255}));
    EXPECT_EQ(renderer->textures().uploads(), 2u);
}

TEST_F(RendererTest, GlossySpriteIsARoundBallWhosePictureTurnsWithItsObject) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("world", 0);
    scene.createObject("camera").addComponent<Camera>();
    auto picture = std::make_shared<Picture>(100, 100, PixelFormat::rgba32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            picture->setPixel(x, y, x < 50 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    picture->finish();
    GameObject& ball = scene.createObject("ball");
    ball.transform().localScale = {2, 2};  // 2 world units: 384 reference pixels across
    auto& sprite = ball.addComponent<SpriteRenderer>();
    sprite.sprite = makeSprite(picture);
    sprite.glossy = true;
    auto redder = [](Color32 c) { return c.r > c.b + 40; };
    auto bluer = [](Color32 c) { return c.b > c.r + 40; };
    Picture shot = shoot(*renderer, scene);
    EXPECT_TRUE(redder(at(shot, *renderer, {540 - 100, 960})));
    EXPECT_TRUE(bluer(at(shot, *renderer, {540 + 100, 960})));
    // The square's corners lie outside the ball.
    const Color32 corner = at(shot, *renderer, {540 - 185, 960 - 185});
    EXPECT_FALSE(redder(corner) || bluer(corner));
    ball.transform().rotation = 180;
    shot = shoot(*renderer, scene);
    EXPECT_TRUE(bluer(at(shot, *renderer, {540 - 100, 960})));
    EXPECT_TRUE(redder(at(shot, *renderer, {540 + 100, 960})));
    // A quarter turn counter-clockwise (y up) takes the left half down the screen.
    ball.transform().rotation = 90;
    shot = shoot(*renderer, scene);
    EXPECT_TRUE(redder(at(shot, *renderer, {540, 960 + 100})));
    EXPECT_TRUE(bluer(at(shot, *renderer, {540, 960 - 100})));
    // Turned by any angle, it stays a ball: the square's corners stay outside it.
    ball.transform().rotation = 33;
    shot = shoot(*renderer, scene);
    for (Vec2 corner : {Vec2{540 - 185, 960 - 185}, Vec2{540 + 185, 960 + 185}, Vec2{540 + 185, 960 - 185}}) {
        const Color32 c = at(shot, *renderer, corner);
        EXPECT_FALSE(redder(c) || bluer(c));
    }
}

TEST_F(RendererTest, WorldTextIsDrawnAboveItsObject) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    Scene scene("world", 0);
    scene.createObject("camera").addComponent<Camera>();
    auto& text = scene.createObject("label").addComponent<WorldText>();
    text.text = "WWWW";
    text.size = 0.5f;
    text.color = Color{1, 1, 0, 1};
    text.offset = 0.2f;
    const Picture shot = shoot(*renderer, scene);
    int above = 0, below = 0;
    for (float x = 440; x < 640; x += 2) {
        above += near(at(shot, *renderer, {x, 960 - 0.2f * 192 - 40}), {255, 255, 0, 255}, 30);
        below += near(at(shot, *renderer, {x, 960 + 40}), {255, 255, 0, 255}, 30);
    }
    EXPECT_GT(above, 3);
    EXPECT_EQ(below, 0);
}

TEST_F(RendererTest, LineBreaksAndWrappingMakeSeveralLines) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    TextCache& texts = renderer->texts();
    const TextTexture one = texts.get("Winner: Ruby", 40, true);
    const TextTexture two = texts.get("Winner:\nRuby", 40, true);
    const TextTexture wrapped = texts.get("Winner: Ruby the Quick", 40, true, one.width);
    ASSERT_NE(one.texture, nullptr);
    EXPECT_GE(two.height, one.height * 2 - 2);
    EXPECT_LT(two.width, one.width);
    EXPECT_GE(wrapped.height, one.height * 2 - 2);
    EXPECT_LE(wrapped.width, one.width);
    // The same request is served from the cache.
    const std::uint64_t renders = texts.renders();
    texts.get("Winner: Ruby", 40, true);
    EXPECT_EQ(texts.renders(), renders);
}

TEST_F(RendererTest, TextCacheKeepsWithinItsBoundAndDropsTheOldestFirst) {
    auto renderer = makeRenderer();
    ASSERT_NE(renderer, nullptr);
    const auto [regular, bold] = findFonts("");
    TextCache texts(renderer->sdlRenderer(), regular, bold, 8);
    texts.get("kept", 30, false);
    for (int i = 0; i < 20; ++i) {
        texts.get("line " + std::to_string(i), 30, false);
        texts.get("kept", 30, false);  // in use every frame
        EXPECT_LE(texts.size(), 8u);
    }
    const std::uint64_t renders = texts.renders();
    texts.get("kept", 30, false);
    EXPECT_EQ(texts.renders(), renders);  // never evicted
    texts.get("line 0", 30, false);
    EXPECT_EQ(texts.renders(), renders + 1);  // long gone, made again
}

// A text made in its colour draws what the white text drawn with that colour's modulation
// drew (to the rounding of the renderer's two blending paths), on any background.
TEST_F(RendererTest, AColouredTextLooksLikeTheModulatedWhiteOne) {
    auto renderer = makeRenderer();  // the font library is open while it lives
    ASSERT_NE(renderer, nullptr);
    const auto [regular, bold] = findFonts("");
    ASSERT_FALSE(regular.empty());
    rendertest::SoftwareCanvas canvas(240, 60);
    ASSERT_TRUE(canvas.ok());
    TextCache texts(canvas.renderer, regular, bold);
    std::mt19937 random(4);
    for (int step = 0; step < 12; ++step) {
        const SDL_Color colour{static_cast<Uint8>(random()), static_cast<Uint8>(random()),
                               static_cast<Uint8>(random()), static_cast<Uint8>(step % 3 ? 255 : random())};
        const std::string text = "Marble " + std::to_string(step);
        const TextTexture white = texts.get(text, 20 + step, step % 2 == 0);
        const TextTexture coloured =
            texts.get(text, 20 + step, step % 2 == 0, 0, TTF_WRAPPED_ALIGN_CENTER, colour);
        ASSERT_NE(white.texture, nullptr);
        ASSERT_NE(coloured.texture, nullptr);
        ASSERT_NE(white.texture, coloured.texture);
        EXPECT_EQ(white.width, coloured.width);
        const SDL_Rect dst{3, 2, white.width, white.height};
        canvas.fillPattern(static_cast<std::uint32_t>(step));
        SDL_SetTextureColorMod(white.texture, colour.r, colour.g, colour.b);
        SDL_SetTextureAlphaMod(white.texture, colour.a);
        SDL_RenderCopy(canvas.renderer, white.texture, nullptr, &dst);
        SDL_SetTextureColorMod(white.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(white.texture, 255);
        const std::vector<std::uint32_t> modulated = canvas.read();
        canvas.fillPattern(static_cast<std::uint32_t>(step));
        SDL_RenderCopy(canvas.renderer, coloured.texture, nullptr, &dst);
        EXPECT_LE(rendertest::SoftwareCanvas::largestDifference(modulated, canvas.read()), 2) << text;
    }
}

TEST(RendererFonts, MissingFontIsFatalWithOneLine) {
    log::LogCapture capture;
    RendererOptions options;
    options.headless = true;
    options.fontPath = "no-such-folder/NoFont.ttf";
    EXPECT_EQ(Renderer::create(options), nullptr);
    EXPECT_EQ(capture.errorCount(), 1u);
}

TEST(RendererFonts, AFileThatIsNoFontIsFatalWithOneLine) {
    testsupport::TempDir dir;
    const std::string bogus = dir.file("Bogus.ttf");
    {
        std::FILE* f = std::fopen(bogus.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a font", f);
        std::fclose(f);
    }
    log::LogCapture capture;
    RendererOptions options;
    options.headless = true;
    options.fontPath = bogus;
    EXPECT_EQ(Renderer::create(options), nullptr);
    EXPECT_EQ(capture.errorCount(), 1u);
}

TEST(RendererFonts, TheSettingComesBeforeTheEnvironment) {
    const auto [defaultRegular, defaultBold] = findFonts("");
    if (defaultRegular.empty()) GTEST_SKIP() << "no default font on this machine";
    ::setenv("MR_FONT", "no-such-folder/Env.ttf", 1);
    EXPECT_TRUE(findFonts("").first.empty());  // the environment is taken, and it is missing
    EXPECT_EQ(findFonts(defaultRegular).first, defaultRegular);  // the setting wins over it
    ::unsetenv("MR_FONT");
    EXPECT_EQ(findFonts("").first, defaultRegular);
    // DejaVu comes with a bold face beside the regular one.
    EXPECT_NE(findFonts("").second, "");
}

}  // namespace
}  // namespace engine
