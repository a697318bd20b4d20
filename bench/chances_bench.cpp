// The main thread's cost of the pre-race chances: a frame of the lobby's play screen (a
// roster of eight, drawn with the software renderer) while the estimate's races run on
// its worker threads, against the same frame with no estimate. The estimate is made
// longer than the benchmark, so it runs throughout. Compare the two in one run: the
// difference is what the chances cost the frame (the wall time includes the workers'
// share of the machine, the CPU time is the main thread's alone).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/PlayScreen.h"
#include "game/scenes/RosterChances.h"
#include "game/store/SaveSystem.h"

namespace {

const char* const kNames[] = {"Red", "Blue", "Green", "Yellow", "Purple", "Orange", "Pink", "Cyan"};
const char* const kColours[] = {"#FF0000", "#0000FF", "#008000", "#FFFF00",
                                "#800080", "#FFA500", "#FFC0CB", "#00FFFF"};

class PlayScreen {
public:
    explicit PlayScreen(bool estimating) {
        engine::log::setStderrEnabled(false);
        engine::time::reset();
        engine::mainthread::markCurrentAsMain();
        std::random_device seed;
        do {
            folder_ =
                std::filesystem::temp_directory_path() / ("marble-race-bench-" + std::to_string(seed()));
        } while (!std::filesystem::create_directory(folder_));
        engine::Preferences::set(engine::PreferencesStore::open((folder_ / "preferences.sqlite3").string()));
        game::MarbleList roster;
        for (int i = 0; i < 8; ++i) {
            auto m = std::make_shared<game::Marble>();
            m->name = kNames[i];
            m->color = kColours[i];
            roster.push_back(m);
        }
        game::SaveSystem::SaveMarbles(roster);
        game::SaveSystem::SaveRacingMarbles(roster);

        engine::RendererOptions options;
        options.headless = true;
        renderer_ = engine::Renderer::create(options);
        std::vector<engine::SceneSetup> scenes;
        scenes.push_back({"Lobby",
                          [this, estimating](engine::Scene& s, engine::ScenePreparation*) {
                              build(s);
                              chances_ = s.findActive("rosterChances")->getComponent<game::RosterChances>();
                              chances_->races = 1000000;
                              if (!estimating) chances_->runner = {};
                          },
                          nullptr});
        runtime_ = std::make_unique<engine::Runtime>(std::move(scenes));
        if (renderer_) runtime_->renderStep = [this] { renderer_->draw(runtime_->activeScene()); };
        runtime_->start(0);
        // Until the first races are in and the labels show, when estimating.
        for (int i = 0; i < 600 && estimating && !labelled(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 30; ++i) frame();
    }
    ~PlayScreen() {
        runtime_.reset();
        renderer_.reset();
        engine::Preferences::reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        engine::log::setStderrEnabled(true);
    }
    void frame() { runtime_->runFrame(1.0f / 60); }
    bool drawn() const { return renderer_ != nullptr; }
    int racesIn() const { return chances_->estimator() ? chances_->estimator()->tally().races : 0; }
    int workers() const { return chances_->estimator() ? chances_->estimator()->workers() : 0; }
    bool labelled() const { return racesIn() >= game::kChanceFirstShown; }

private:
    void build(engine::Scene& s) {
        engine::GameObject& canvas = s.createObject("canvas");
        canvas.addComponent<engine::RectTransform>().stretch();
        engine::GameObject& lobby = s.createObject("lobbyPanel", &canvas);
        lobby.addComponent<engine::RectTransform>().stretch();
        lobby.setActive(false);
        engine::GameObject& play = s.createObject("playScreenPanel", &canvas);
        play.addComponent<engine::RectTransform>().stretch();
        engine::GameObject& overlay = s.createObject("loadingImage", &canvas);
        overlay.addComponent<engine::RectTransform>().stretch();
        overlay.setActive(false);
        refs_.canvas = &canvas;
        refs_.lobbyPanel = &lobby;
        refs_.playScreenPanel = &play;
        refs_.loadingOverlay = &overlay;
        game::BuildPlayScreen(s, refs_);
        overlay.setAsLastSibling();
    }

    std::filesystem::path folder_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::Runtime> runtime_;
    game::LobbyRefs refs_;
    game::RosterChances* chances_ = nullptr;
};

void runFrames(benchmark::State& state, bool estimating) {
    PlayScreen screen(estimating);
    const int before = screen.racesIn();
    for (auto _ : state) screen.frame();
    state.counters["races"] = screen.racesIn() - before;
    state.counters["workers"] = screen.workers();
    if (estimating && !screen.labelled()) state.SkipWithError("no race of the estimate came in");
    if (!screen.drawn()) state.SetLabel("frames not drawn: no renderer");
}

void BM_PlayScreenFrameIdle(benchmark::State& state) {
    runFrames(state, false);
}
BENCHMARK(BM_PlayScreenFrameIdle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlayScreenFrameWhileEstimating(benchmark::State& state) {
    runFrames(state, true);
}
BENCHMARK(BM_PlayScreenFrameWhileEstimating)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
