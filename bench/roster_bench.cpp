// Roster operations on a very large collection: the lobby's play screen with a roster of
// 10,000 marbles (and a pool of 10,000 more), stored in a real database file. Each
// benchmark is one operation as the player makes it -- a press delivered through the UI
// input (hit test, press handler or button) in the frame that then runs, drawn with the
// software renderer -- which is what the player waits for. The collection screen's save
// and delete reach the roster through its rules, as that screen calls them. The game
// holds at most 14 marbles; these sizes make any per-tile walk of the siblings show at
// once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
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
#include "engine/ui/UiInput.h"
#include "engine/ui/Widgets.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/PlayScreen.h"
#include "game/store/SaveSystem.h"

namespace {

constexpr int kRosterSize = 10000;
constexpr int kPoolSize = 10000;

game::MarbleRef makeMarble(const std::string& name) {
    auto m = std::make_shared<game::Marble>();
    m->name = name;
    m->color = "#3366CC";
    return m;
}

// The play screen of the lobby over a stored roster and pool, in a fresh data folder.
class LargeRoster {
public:
    LargeRoster() {
        engine::log::setStderrEnabled(false);  // the operations' log lines are not measured
        engine::time::reset();
        engine::mainthread::markCurrentAsMain();
        std::random_device seed;
        do {
            folder_ =
                std::filesystem::temp_directory_path() / ("marble-race-bench-" + std::to_string(seed()));
        } while (!std::filesystem::create_directory(folder_));
        engine::Preferences::set(engine::PreferencesStore::open((folder_ / "preferences.sqlite3").string()));
        game::MarbleList collection, roster;
        for (int i = 0; i < kRosterSize; ++i) {
            roster.push_back(makeMarble("Racer " + std::to_string(i)));
            collection.push_back(roster.back());
        }
        for (int i = 0; i < kPoolSize; ++i) collection.push_back(makeMarble("Waiting " + std::to_string(i)));
        game::SaveSystem::SaveMarbles(collection);
        game::SaveSystem::SaveRacingMarbles(roster);

        engine::RendererOptions options;
        options.headless = true;
        renderer_ = engine::Renderer::create(options);
        std::vector<engine::SceneSetup> scenes;
        scenes.push_back(
            {"Lobby", [this](engine::Scene& s, engine::ScenePreparation*) { build(s); }, nullptr});
        runtime_ = std::make_unique<engine::Runtime>(std::move(scenes));
        if (renderer_) runtime_->renderStep = [this] { renderer_->draw(runtime_->activeScene()); };
        runtime_->inputStep = [this] {
            for (engine::Vec2 at : presses_) {
                input_.pointerDown(runtime_->activeScene(), at);
                input_.pointerUp(runtime_->activeScene(), at);
            }
            presses_.clear();
        };
        runtime_->start(0);
        frame();
    }
    ~LargeRoster() {
        runtime_.reset();
        renderer_.reset();
        engine::Preferences::reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        engine::log::setStderrEnabled(true);
    }

    bool drawn() const { return renderer_ != nullptr; }
    void frame() { runtime_->runFrame(1.0f / 60); }
    // A finger's press and release at the middle of `object`, then the frame that takes it.
    void press(const engine::GameObject& object) {
        presses_.push_back(engine::UiInput::middleOf(object));
        frame();
    }
    game::RosterRules& rules() { return refs_.racingMarblesManager->rules(); }
    game::RacingMarblesManager& manager() { return *refs_.racingMarblesManager; }
    std::size_t tileCount() const { return runtime_->activeScene().hierarchy().size(); }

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
    engine::UiInput input_;
    std::vector<engine::Vec2> presses_;
};

void report(benchmark::State& state, LargeRoster& screen) {
    state.counters["objects"] = static_cast<double>(screen.tileCount());
    if (!screen.drawn()) state.SetLabel("frames not drawn: no renderer");
}

// A press on a roster tile: the marble becomes the favourite and the big preview shows it.
// The tiles pressed are those of the first row, which the roster view shows unscrolled.
void BM_SelectRosterMarble(benchmark::State& state) {
    LargeRoster screen;
    auto& rules = screen.rules();
    std::size_t i = 0;
    for (auto _ : state) {
        const game::MarbleRef pressed = rules.racingMarbles->at(i++ % 3);
        screen.press(*rules.tileOf(pressed));
        if (rules.selectedMarble != pressed) state.SkipWithError("the press did not select the marble");
    }
    report(state, screen);
}
BENCHMARK(BM_SelectRosterMarble)->Unit(benchmark::kMillisecond);

// The delete button: the selected marble leaves the roster for the pool. Between two
// take-outs (not timed) the marble is picked and added to the race again.
void BM_TakeOutSelectedMarble(benchmark::State& state) {
    LargeRoster screen;
    auto& rules = screen.rules();
    for (auto _ : state) {
        const game::MarbleRef taken = rules.racingMarbles->at(rules.racingMarbles->size() / 2);
        state.PauseTiming();
        rules.SelectMarble(taken);
        screen.frame();
        state.ResumeTiming();
        screen.press(screen.manager().deleteButton->gameObject());
        state.PauseTiming();
        if (!rules.tileOf(taken) || rules.tileOf(taken)->parent() != screen.manager().addMarbleContainer)
            state.SkipWithError("the delete button did not take the marble out");
        rules.ToggleMarbleSelection(taken);
        rules.AddSelectedMarblesToRace();
        screen.frame();
        state.ResumeTiming();
    }
    report(state, screen);
}
BENCHMARK(BM_TakeOutSelectedMarble)->Unit(benchmark::kMillisecond);

// A press on a pool tile picks it for the next add; the next press, on its tile in the
// picked list, puts it back (at the end of the pool). The pool tile pressed is the first,
// which the pool view shows unscrolled.
void BM_TogglePoolPick(benchmark::State& state) {
    LargeRoster screen;
    auto& rules = screen.rules();
    screen.manager().OpenAddMarblesView();
    screen.frame();
    for (auto _ : state) {
        const bool picked = !rules.selectedMarbles.empty();
        engine::GameObject& tile = picked ? screen.manager().currentlyRacingContainer->child(0)
                                          : screen.manager().addMarbleContainer->child(0);
        screen.press(tile);
        if (rules.selectedMarbles.empty() != picked) state.SkipWithError("the press did not toggle the pick");
    }
    report(state, screen);
}
BENCHMARK(BM_TogglePoolPick)->Unit(benchmark::kMillisecond);

// Add to race with one pick: the marble joins the end of the roster. It goes back to the
// pool between two adds (not timed).
void BM_AddPickToRace(benchmark::State& state) {
    LargeRoster screen;
    auto& rules = screen.rules();
    const game::MarbleRef waiting = rules.allMarbles->at(rules.allMarbles->size() / 2);
    for (auto _ : state) {
        state.PauseTiming();
        screen.manager().OpenAddMarblesView();
        rules.ToggleMarbleSelection(waiting);
        screen.frame();
        state.ResumeTiming();
        screen.press(screen.manager().addToRaceButton->gameObject());
        state.PauseTiming();
        if (rules.racingMarbles->back() != waiting) state.SkipWithError("the button did not add the pick");
        rules.SelectMarble(waiting);
        rules.DeleteSelectedMarble();
        screen.frame();
        state.ResumeTiming();
    }
    report(state, screen);
}
BENCHMARK(BM_AddPickToRace)->Unit(benchmark::kMillisecond);

// A save on the collection screen: a changed roster marble leaves the race and shows at
// the end of the pool; a delete from the collection drops it from every list.
void BM_CollectionSaveAndDelete(benchmark::State& state) {
    LargeRoster screen;
    auto& rules = screen.rules();
    int serial = 0;
    for (auto _ : state) {
        const game::MarbleRef changed = rules.racingMarbles->at(rules.racingMarbles->size() / 2);
        const std::string previous = changed->name;
        changed->name = "Renamed " + std::to_string(serial++);
        rules.AddOneMarble(changed, previous);
        screen.frame();
        rules.DeleteForever(changed);
        screen.frame();
        state.PauseTiming();
        auto back = makeMarble(previous);
        rules.AddOneMarble(back, std::nullopt);
        rules.ToggleMarbleSelection(back);
        rules.AddSelectedMarblesToRace();
        screen.frame();
        state.ResumeTiming();
    }
    report(state, screen);
}
BENCHMARK(BM_CollectionSaveAndDelete)->Unit(benchmark::kMillisecond);

}  // namespace
