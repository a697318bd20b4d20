#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/BackButton.h"
#include "engine/ui/Keys.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

// A scene with UI objects placed by hand; every helper returns the new object.
class UiTest : public ::testing::Test {
protected:
    Scene scene{"ui", 0};
    UiInput input;

    GameObject& box(const std::string& name, Rect r, GameObject* parent = nullptr) {
        GameObject& o = scene.createObject(name, parent);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        Rect pr = rt.parentRect();
        rt.anchoredPosition = {r.x - pr.x, r.y - pr.y};
        rt.sizeDelta = {r.w, r.h};
        o.addComponent<Image>();
        return o;
    }
    Button& button(const std::string& name, Rect r, int& clicks, GameObject* parent = nullptr) {
        auto& b = box(name, r, parent).addComponent<Button>();
        b.onClick.addListener([&clicks] { ++clicks; });
        return b;
    }
    void tap(Vec2 p) {
        input.pointerDown(scene, p);
        input.pointerUp(scene, p);
    }
};

TEST_F(UiTest, ThePressGoesToTheTopmostActiveTarget) {
    box("under", {0, 0, 500, 500});
    GameObject& over = box("over", {100, 100, 200, 200});
    GameObject& hidden = box("hidden", {100, 100, 200, 200});
    hidden.setActive(false);
    EXPECT_EQ(UiInput::hitTest(scene, {150, 150}), &over);
    EXPECT_EQ(UiInput::hitTest(scene, {50, 50})->name(), "under");
    EXPECT_EQ(UiInput::hitTest(scene, {900, 900}), nullptr);
    over.getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(UiInput::hitTest(scene, {150, 150})->name(), "under");
}

// Below a clipping object that the point lies outside of nothing can be hit, so the hit
// test does not look there; a child that hangs outside an object that does not clip is
// still hit.
TEST_F(UiTest, TheHitTestLooksBelowAClippingObjectOnlyWhenThePointIsInsideIt) {
    GameObject& viewport = box("viewport", {0, 0, 500, 300});
    rectOf(viewport)->clipsChildren = true;
    std::vector<GameObject*> buttons;
    for (int i = 0; i < 10; ++i) {
        const float y = 100.0f * static_cast<float>(i);
        GameObject& row = box("row" + std::to_string(i), {0, y, 500, 100}, &viewport);
        rectOf(row)->clipsChildren = true;
        buttons.push_back(&box("button" + std::to_string(i), {0, y, 500, 100}, &row));
        buttons.back()->addComponent<Button>();
        // Outside its row and the viewport: never hit.
        box("outside" + std::to_string(i), {600, y, 100, 100}, &row).addComponent<Button>();
    }
    GameObject& loose = box("loose", {700, 700, 100, 100});
    GameObject& hanging = box("hanging", {900, 900, 100, 100}, &loose);
    hanging.addComponent<Button>();

    std::size_t looked = 0;
    EXPECT_EQ(UiInput::hitTest(scene, {50, 150}, &looked), buttons[1]);
    // The viewport, its ten rows, the two children of the row hit, `loose` and `hanging`.
    EXPECT_EQ(looked, 15u);
    EXPECT_EQ(UiInput::hitTest(scene, {650, 150}, &looked), nullptr);
    EXPECT_EQ(looked, 3u);                                   // nothing below the viewport
    EXPECT_EQ(UiInput::hitTest(scene, {50, 550}), nullptr);  // a row below the viewport
    EXPECT_EQ(UiInput::hitTest(scene, {950, 950}), &hanging);
    // Edges count as inside, as for any rectangle: the viewport's lower edge is row 3's
    // upper one, and row 3 lies above row 2.
    EXPECT_EQ(UiInput::hitTest(scene, {500, 300}), buttons[3]);
}

// In a grid the hit test looks only at the rows near the point, and below none of those
// tiles but the one hit when they clip their children; a far tile that does not clip is
// still looked at, and its child that hangs out of it is hit.
TEST_F(UiTest, TheHitTestPassesOverTheClippingTilesOfAGridFarFromThePoint) {
    GameObject& viewport = box("viewport", {0, 0, 1000, 400});
    rectOf(viewport)->clipsChildren = true;
    GameObject& grid = box("grid", {0, 0, 1000, 2000}, &viewport);
    auto& layout = grid.addComponent<LayoutGroup>();
    layout.cellSize = {200, 100};
    layout.spacing = {0, 0};
    std::vector<GameObject*> buttons;
    for (int i = 0; i < 100; ++i) {
        GameObject& tile = scene.createObject("tile" + std::to_string(i), &grid);
        tile.addComponent<RectTransform>().clipsChildren = i != 99;
        GameObject& face = scene.createObject("button" + std::to_string(i), &tile);
        face.addComponent<RectTransform>().stretch();
        face.addComponent<Image>();
        buttons.push_back(&face);
    }
    GameObject& hanging = box("hanging", {850, 50, 100, 100}, &grid.child(99));
    hanging.addComponent<Button>();

    std::size_t looked = 0;
    EXPECT_EQ(UiInput::hitTest(scene, {450, 150}, &looked), buttons[7]);
    // The viewport and the grid; the tiles of rows 0 to 2 and the face of the one hit; the
    // last tile, its face and the hanging child.
    EXPECT_EQ(looked, 2u + 15u + 1u + 3u);
    EXPECT_EQ(UiInput::hitTest(scene, {900, 100}), &hanging);
    EXPECT_EQ(UiInput::hitTest(scene, {450, 450}), nullptr);      // below the viewport
    EXPECT_EQ(UiInput::hitTest(scene, {450, 400}), buttons[22]);  // on its edge
}

TEST_F(UiTest, AButtonClicksOnlyWhenPressedAndReleasedInside) {
    int clicks = 0;
    Button& b = button("b", {100, 100, 200, 100}, clicks);
    struct Case {
        Vec2 down, up;
        int clicks;
    };
    for (Case c : {Case{{150, 150}, {160, 140}, 1}, Case{{150, 150}, {600, 600}, 0},
                   Case{{600, 600}, {150, 150}, 0}}) {
        clicks = 0;
        input.pointerDown(scene, c.down);
        EXPECT_EQ(b.pressed(), c.down.x < 300);
        input.pointerUp(scene, c.up);
        EXPECT_FALSE(b.pressed());
        EXPECT_EQ(clicks, c.clicks);
    }
    b.interactable = false;
    clicks = 0;
    tap({150, 150});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, ALabelOnAButtonPassesThePressToTheButtonAndAPressHandlerActsOnThePress) {
    int clicks = 0;
    Button& b = button("b", {100, 100, 200, 100}, clicks);
    GameObject& caption = box("caption", {100, 100, 200, 100}, &b.gameObject());
    caption.addComponent<TextLabel>();
    tap({150, 150});
    EXPECT_EQ(clicks, 1);

    int presses = 0;
    GameObject& tile = box("tile", {400, 400, 100, 100});
    tile.addComponent<PointerPressHandler>([&presses] { ++presses; });
    input.pointerDown(scene, {450, 450});
    EXPECT_EQ(presses, 1);  // before any release
    input.pointerUp(scene, {450, 450});
    EXPECT_EQ(presses, 1);
}

// While a modal layer is shown, input reaches it alone: a press, a release, the wheel,
// text and keys meant for the screen beneath go nowhere, and Escape is the layer's.
TEST_F(UiTest, AShownModalLayerTakesEveryInputAndEscapeFromTheScreenBeneath) {
    int beneathClicks = 0, dialogClicks = 0, backs = 0, presses = 0;
    button("beneath", {0, 0, 1080, 1920}, beneathClicks);
    GameObject& tile = box("tile", {0, 1500, 200, 200});
    tile.addComponent<PointerPressHandler>([&presses] { ++presses; });
    GameObject& fieldObject = box("field", {0, 1800, 500, 100});
    auto& field = fieldObject.addComponent<InputField>();
    input.pointerDown(scene, {100, 1850});
    input.pointerUp(scene, {100, 1850});
    ASSERT_TRUE(field.focused());

    GameObject& dialog = box("dialog", {0, 0, 1080, 1920});
    dialog.getComponent<Image>()->raycastTarget = false;  // the layer holds presses all the same
    dialog.addComponent<ModalLayer>().onBack = [&backs] { ++backs; };
    button("yes", {400, 900, 200, 100}, dialogClicks, &dialog);

    tap({100, 100});
    tap({100, 1600});
    input.text(scene, "x");
    input.key(scene, Key::backspace);
    input.beginFrame();
    input.key(scene, Key::escape);
    input.key(scene, Key::letter, 'c');
    EXPECT_FALSE(keys::pressed('c'));
    EXPECT_EQ(beneathClicks, 0);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(input.backPressed());
    EXPECT_FALSE(backbutton::pressed());
    tap({450, 950});
    EXPECT_EQ(dialogClicks, 1);

    // A press taken before the layer showed does not click under it either.
    dialog.setActive(false);
    input.pointerDown(scene, {100, 100});
    dialog.setActive(true);
    input.pointerUp(scene, {100, 100});
    EXPECT_EQ(beneathClicks, 0);

    // Hidden, the layer holds nothing: the screen has its input and Escape back.
    dialog.setActive(false);
    tap({100, 100});
    input.key(scene, Key::escape);
    EXPECT_EQ(beneathClicks, 1);
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(input.backPressed());
}

// Of two shown layers the one later in hierarchy order (drawn on top) holds the input; a
// layer without onBack keeps Escape to itself.
TEST_F(UiTest, TheLatestShownModalLayerHoldsTheInput) {
    int lowerClicks = 0, upperClicks = 0, lowerBacks = 0;
    GameObject& lower = box("lower", {0, 0, 1080, 1920});
    lower.addComponent<ModalLayer>().onBack = [&lowerBacks] { ++lowerBacks; };
    button("lowerButton", {0, 0, 500, 500}, lowerClicks, &lower);
    GameObject& upper = box("upper", {600, 600, 400, 400});
    auto& upperLayer = upper.addComponent<ModalLayer>();
    button("upperButton", {600, 600, 400, 400}, upperClicks, &upper);

    EXPECT_EQ(ModalLayer::topmost(scene), &upperLayer);
    tap({100, 100});
    tap({700, 700});
    input.key(scene, Key::escape);
    EXPECT_EQ(lowerClicks, 0);
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerBacks, 0);
    EXPECT_FALSE(input.backPressed());

    upper.setActive(false);
    tap({100, 100});
    input.key(scene, Key::escape);
    EXPECT_EQ(lowerClicks, 1);
    EXPECT_EQ(lowerBacks, 1);
    lower.setAsLastSibling();
    upper.setActive(true);
    EXPECT_EQ(ModalLayer::topmost(scene)->gameObject().name(), "lower");
    Scene other{"other", 1};
    EXPECT_EQ(ModalLayer::topmost(other), nullptr);
}

TEST_F(UiTest, ARemovedButtonDoesNotClick) {
    int clicks = 0;
    Button& b = button("b", {100, 100, 200, 100}, clicks);
    input.pointerDown(scene, {150, 150});
    scene.destroy(b.gameObject());
    input.pointerUp(scene, {150, 150});
    EXPECT_EQ(clicks, 0);
}

// What a press took hold of is found again only while it exists in the scene: a button
// removed for good between press and release, or a release given to another scene, clicks
// nothing.
TEST_F(UiTest, AReleaseClicksOnlyAPressedButtonStillInItsScene) {
    int clicks = 0;
    Button& gone = button("gone", {100, 100, 200, 100}, clicks);
    input.pointerDown(scene, {150, 150});
    scene.destroy(gone.gameObject());
    scene.destroyPending();
    button("next", {100, 100, 200, 100}, clicks);
    input.pointerUp(scene, {150, 150});
    EXPECT_EQ(clicks, 0);

    Scene other{"other", 1};
    input.pointerDown(scene, {150, 150});
    input.pointerUp(other, {150, 150});
    EXPECT_EQ(clicks, 0);
    tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderClampsNotifiesOnChangeAndFollowsTheDrag) {
    auto& slider = box("s", {100, 100, 400, 50}).addComponent<Slider>();
    std::vector<float> seen;
    slider.onValueChanged.addListener([&seen](float v) { seen.push_back(v); });
    slider.setValue(0.5f);
    slider.setValue(0.5f);
    slider.setValue(7.0f);
    slider.setValueWithoutNotify(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    input.pointerDown(scene, {200, 120});
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);  // 100 of 400 pixels in
    input.pointerMove(scene, {900, 120});
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    input.pointerUp(scene, {900, 120});
}

TEST_F(UiTest, InputFieldLimitsCodePointsEditsAndCallsTheKeyboard) {
    int starts = 0, stops = 0;
    InputField::keyboardStart = [&starts] { ++starts; };
    InputField::keyboardStop = [&stops] { ++stops; };
    auto& field = box("f", {100, 100, 400, 100}).addComponent<InputField>();
    field.characterLimit = 4;
    std::vector<std::string> ended;
    field.onEndEdit.addListener([&ended](const std::string& t) { ended.push_back(t); });
    tap({200, 150});
    EXPECT_TRUE(field.focused());
    input.text(scene, "Zo");
    input.text(scene, "\xC3\xAB");  // one code point, two bytes
    input.text(scene, "yz");        // only one more fits
    EXPECT_EQ(field.text(), "Zo\xC3\xABy");
    input.key(scene, Key::backspace);
    input.key(scene, Key::backspace);
    EXPECT_EQ(field.text(), "Zo");
    input.key(scene, Key::enter);
    EXPECT_FALSE(field.focused());
    EXPECT_EQ(ended, std::vector<std::string>{"Zo"});
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    InputField::keyboardStart = nullptr;
    InputField::keyboardStop = nullptr;
}

// The press passes look for a focused field only while one has the focus; a focused field
// that is removed, or a hidden one, must not hide the next from them.
TEST_F(UiTest, APressElsewhereEndsTheEditOfAFocusedFieldEvenHiddenOrAfterAnotherWasRemoved) {
    auto field = [&](const std::string& name, float y, int& ends) -> InputField& {
        auto& f = box(name, {0, y, 300, 100}).addComponent<InputField>();
        f.onEndEdit.addListener([&ends](const std::string&) { ++ends; });
        return f;
    };
    int firstEnds = 0, secondEnds = 0;
    InputField& first = field("first", 0, firstEnds);
    InputField& second = field("second", 200, secondEnds);
    tap({10, 10});
    ASSERT_TRUE(first.focused());
    scene.destroy(first.gameObject());
    scene.destroyPending();
    tap({10, 210});
    ASSERT_TRUE(second.focused());
    second.gameObject().setActive(false);
    tap({900, 900});
    EXPECT_FALSE(second.focused());
    EXPECT_EQ(secondEnds, 1);
    EXPECT_FALSE(InputField::anyFocused());
}

TEST_F(UiTest, GridPlacesActiveChildrenInRowsAndSkipsRemovedOnes) {
    GameObject& grid = box("grid", {0, 0, 1000, 800});
    auto& layout = grid.addComponent<LayoutGroup>();
    layout.cellSize = {200, 100};
    layout.spacing = {50, 20};
    layout.centreRows = false;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(&box("c" + std::to_string(i), {0, 0, 10, 10}, &grid));
    EXPECT_EQ(layout.columns(1000), 4);
    EXPECT_EQ(rectOf(*cells[4])->rect(), (Rect{0, 120, 200, 100}));
    EXPECT_FLOAT_EQ(layout.preferredHeight(1000), 220);
    cells[1]->setActive(false);
    scene.destroy(*cells[2]);
    EXPECT_EQ(rectOf(*cells[3])->rect(), (Rect{250, 0, 200, 100}));
    EXPECT_EQ(rectOf(*cells[5])->rect(), (Rect{750, 0, 200, 100}));
    EXPECT_FLOAT_EQ(layout.preferredHeight(1000), 100);
}

TEST_F(UiTest, AScrollViewScrollsWithinItsContentAndADragCancelsTheClick) {
    GameObject& viewport = box("viewport", {0, 0, 500, 300});
    GameObject& content = scene.createObject("content", &viewport);
    content.addComponent<RectTransform>();
    auto& layout = content.addComponent<LayoutGroup>();
    layout.cellSize = {500, 100};
    layout.spacing = {0, 0};
    int clicks = 0;
    for (int i = 0; i < 10; ++i) button("row" + std::to_string(i), {0, 0, 1, 1}, clicks, &content);
    auto& scroll = viewport.addComponent<ScrollView>();
    scroll.content = &content;
    scroll.layout();
    EXPECT_FLOAT_EQ(scroll.maxOffset(), 700);
    // Rows below the viewport are clipped: not hit.
    EXPECT_EQ(UiInput::hitTest(scene, {250, 350}), nullptr);
    input.wheel(scene, {250, 150}, -1);  // one step down
    EXPECT_FLOAT_EQ(scroll.offset(), 120);
    input.wheel(scene, {250, 150}, -100);
    EXPECT_FLOAT_EQ(scroll.offset(), 700);
    EXPECT_EQ(UiInput::hitTest(scene, {250, 50})->name(), "row7");

    input.pointerDown(scene, {250, 250});
    input.pointerMove(scene, {250, 100});
    input.pointerUp(scene, {250, 100});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(scroll.offset(), 700);  // already at the end: the drag up changes nothing
    input.pointerDown(scene, {250, 100});
    input.pointerMove(scene, {250, 250});
    input.pointerUp(scene, {250, 250});
    EXPECT_FLOAT_EQ(scroll.offset(), 550);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine
