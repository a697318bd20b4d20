// One frame of a lobby-like screen: a backdrop, a title, a panel, four buttons with
// labels, a slider, an input field and a scrolling grid of glossy round marble tiles
// with names (about 40 UI objects). Drawn with the software renderer at 540 x 960, and
// the same scene run for a frame without drawing (what `simulate` and headless runs pay),
// and the same screen left unchanged (the renderer skips the frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "game/art/Sprites.h"
#include "game/art/Theme.h"

namespace {

namespace theme = game::theme;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Scene;
using engine::TextLabel;
using engine::Vec2;

// A null parent makes a top-level object. The new object is returned by reference so that the
// caller can add its image, text or control to it.
GameObject& ui(Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size,
               Vec2 offset = {}) {
    GameObject& o = scene.createObject(name, parent);
    o.addComponent<RectTransform>().place(anchor, size, offset);
    return o;
}

// The text goes on a child of its own, stretched over the parent, so it follows the parent's
// rectangle and leaves the parent's components alone.
TextLabel& label(Scene& scene, GameObject& parent, const std::string& text, float size, Color colour) {
    GameObject& o = scene.createObject("Text", &parent);
    o.addComponent<RectTransform>().stretch();
    auto& l = o.addComponent<TextLabel>();
    l.text = text;
    l.fontSize = size;
    l.color = colour;
    l.bold = true;
    return l;
}

void buildLobby(Scene& scene, engine::ScenePreparation*) {
    // A named local, so the scope stays open until the function returns and spans every object
    // created below.
    Scene::BuildScope build(scene);
    GameObject& backdrop = scene.createObject("backdrop");
    backdrop.addComponent<RectTransform>().stretch();
    backdrop.addComponent<Image>().sprite = game::art::backdrop();

    GameObject& title = ui(scene, "title", nullptr, {0.5f, 0.08f}, {1000, 160});
    label(scene, title, "Marble Race", theme::fontTitle, theme::accent);

    GameObject& panel = ui(scene, "lobbyPanel", nullptr, {0.5f, 0.5f}, {980, 1100}, {0, -30});
    auto& panelImage = panel.addComponent<Image>();
    panelImage.tint = theme::panel;
    panelImage.shape = Image::Shape::rounded;
    panelImage.cornerRadius = theme::radiusLarge;

    // The 440 offset is half the 820 height plus a 30 margin.
    GameObject& viewport = ui(scene, "viewport", &panel, {0.5f, 0.0f}, {920, 820}, {0, 440});
    GameObject& content = scene.createObject("content", &viewport);
    content.addComponent<RectTransform>();
    auto& grid = content.addComponent<engine::LayoutGroup>();
    // The extra 60 makes room for the name: a disc of tileSize - 20 and a name 56 high take
    // tileSize + 36, which leaves 24 between them.
    grid.cellSize = {theme::tileSize, theme::tileSize + 60};
    grid.spacing = {theme::spacing, theme::spacing};
    // The view sits on the fixed viewport and points at the content, its child, which carries the
    // grid. Both must stay in the scene together.
    viewport.addComponent<engine::ScrollView>().content = &content;
    const Color palette[] = {theme::danger,
                             theme::accent,
                             theme::secondary,
                             theme::success,
                             Color{0.69f, 0.42f, 0.95f, 1},
                             Color{1.0f, 0.55f, 0.75f, 1}};
    for (int i = 0; i < 12; ++i) {
        // Object names count from 0 but the shown names from 1, so the object "Marble 0" reads
        // "Marble 1".
        GameObject& tile = scene.createObject("Marble " + std::to_string(i), &content);
        tile.addComponent<RectTransform>();
        GameObject& disc =
            ui(scene, "ImageChild", &tile, {0.5f, 0.0f}, {theme::tileSize - 20, theme::tileSize - 20},
               {0, (theme::tileSize - 20) * 0.5f});
        auto& image = disc.addComponent<Image>();
        // The 6 must match the palette's length. Twelve tiles use each colour twice; tile 7, for
        // example, takes entry 1, the accent.
        image.tint = palette[i % 6];
        image.shape = Image::Shape::circle;
        image.glossy = true;
        GameObject& name = ui(scene, "name", &tile, {0.5f, 1.0f}, {theme::tileSize + 20, 56}, {0, -28});
        auto& l = name.addComponent<TextLabel>();
        l.text = "Marble " + std::to_string(i + 1);
        l.fontSize = theme::fontSmall;
        l.color = theme::text;
    }

    const char* buttons[] = {"Play", "Marbles", "Settings", "Quit"};
    for (int i = 0; i < 4; ++i) {
        // Two columns and two rows: i % 2 picks the side, and the integer division i / 2 picks the
        // row before the cast. Button 3, "Quit", gets 240 and -120 - 170 = -290. The std::string
        // is needed because two C strings cannot be joined with +.
        GameObject& b = ui(scene, std::string(buttons[i]) + "Button", nullptr, {0.5f, 1.0f},
                           {theme::buttonWidth * 0.7f, theme::buttonHeight},
                           {(i % 2 == 0 ? -1.0f : 1.0f) * 240, -120.0f - static_cast<float>(i / 2) * 170});
        auto& image = b.addComponent<Image>();
        // The first button alone gets the accent fill, and its label below takes the matching text
        // colour; change the two conditions together.
        image.tint = i == 0 ? theme::accent : theme::panelLight;
        image.shape = Image::Shape::rounded;
        image.cornerRadius = theme::radius;
        b.addComponent<engine::Button>();
        label(scene, b, buttons[i], theme::fontButton, i == 0 ? theme::textOnAccent : theme::text);
    }
    GameObject& slider = ui(scene, "musicVolumeSlider", &panel, {0.5f, 0.0f}, {700, 60}, {0, 900});
    slider.addComponent<engine::Slider>().setValueWithoutNotify(0.75f);
    GameObject& field = ui(scene, "bigMarbleNameInputField", &panel, {0.5f, 0.0f}, {800, 110}, {0, 1010});
    auto& fieldImage = field.addComponent<Image>();
    fieldImage.tint = theme::panelLight;
    fieldImage.shape = Image::Shape::rounded;
    field.addComponent<engine::InputField>().setTextWithoutNotify("Ruby Rocket");
}

// The lobby in a runtime drawn by a headless software renderer, its first frame drawn
// (the texture and text caches filled). False, with the benchmark skipped, without one.
struct DrawnLobby {
    // Declared before the runtime so that it is destroyed after it, since the runtime's render
    // step uses this pointer.
    std::unique_ptr<engine::Renderer> renderer;
    engine::Runtime runtime{{engine::SceneSetup{"Lobby", buildLobby, {}}}};

    // Call this once before using either member, and stop if it returns false, because the runtime
    // has not been started then. The render step captures this, so the object must stay where it
    // is afterwards.
    bool open(benchmark::State& state) {
        engine::RendererOptions options;
        options.headless = true;
        renderer = engine::Renderer::create(options);
        if (!renderer) {
            // SkipWithError only marks the benchmark; it does not leave the function, hence the
            // explicit return here and in the callers.
            state.SkipWithError("no renderer (font or video driver missing)");
            return false;
        }
        runtime.start(0);
        // Set before the first frame so that this frame is drawn too, which keeps the cost of
        // filling the caches out of the timed loops.
        runtime.renderStep = [this] { renderer->draw(runtime.activeScene()); };
        runtime.runFrame(1.0f / 60);
        return true;
    }
};

void BM_DrawLobbyFrameSoftware540x960(benchmark::State& state) {
    DrawnLobby lobby;
    if (!lobby.open(state)) return;
    for (auto _ : state) {
        // Drawn in full every time, as a frame in which something changed is.
        lobby.renderer->invalidate();
        // A fixed step of a sixtieth of a second, so the scene advances equally per iteration
        // however long drawing takes.
        lobby.runtime.runFrame(1.0f / 60);
    }
    state.counters["objects"] = static_cast<double>(lobby.runtime.activeScene().hierarchy().size());
}
BENCHMARK(BM_DrawLobbyFrameSoftware540x960)->Unit(benchmark::kMillisecond);

// The same screen left alone: the renderer finds the frame unchanged and draws nothing.
void BM_UnchangedLobbyFrameSoftware540x960(benchmark::State& state) {
    DrawnLobby lobby;
    if (!lobby.open(state)) return;
    // Read after open, so the count covers the timed loop alone.
    const auto skippedBefore = lobby.renderer->skippedFrames();
    for (auto _ : state) lobby.runtime.runFrame(1.0f / 60);
    // The share of timed frames that were skipped: 500 skips in 500 iterations give 1, and every
    // frame drawn lowers it.
    state.counters["skipped"] = static_cast<double>(lobby.renderer->skippedFrames() - skippedBefore) /
                                static_cast<double>(state.iterations());
}
BENCHMARK(BM_UnchangedLobbyFrameSoftware540x960)->Unit(benchmark::kMicrosecond);

// Uses a bare runtime with no render step, so it needs no renderer and runs even where the other
// two are skipped. No frame is run beforehand, so the first one falls inside the timing.
void BM_HeadlessLobbyFrameWithoutDrawing(benchmark::State& state) {
    engine::Runtime runtime({engine::SceneSetup{"Lobby", buildLobby, {}}});
    runtime.start(0);
    for (auto _ : state) runtime.runFrame(1.0f / 60);
}
BENCHMARK(BM_HeadlessLobbyFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
