// Roster operations on a very large collection: the lobby's play screen with a roster of
// 10,000 marbles (and a pool of 10,000 more), stored in a real database file. Each
// benchmark is one operation as the player makes it -- a press delivered through the UI
// input (hit test, press handler or button) in the frame that then runs, drawn with the
// software renderer -- which is what the player waits for. The collection screen's save
// and delete reach the roster through its rules, as that screen calls them. The game
// holds at most 14 marbles; these sizes make any per-tile walk of the siblings show at
// once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchPlayScreen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/roster/RacingMarblesManager.h"

namespace {

constexpr int kRosterSize = 10000;
constexpr int kPoolSize = 10000;

game::MarbleRef makeMarble(const std::string& name) {
    auto m = std::make_shared<game::Marble>();
    m->name = name;
    m->color = "#3366CC";
    return m;
}

// The play screen of the lobby over a stored roster and pool.
class LargeRoster {
public:
    LargeRoster() : screen_(collection(), roster()) { frame(); }

    bool drawn() const { return screen_.drawn(); }
    void frame() { screen_.frame(); }
    void press(const engine::GameObject& object) { screen_.press(object); }
    game::RosterRules& rules() { return manager().rules(); }
    game::RacingMarblesManager& manager() { return *screen_.refs().racingMarblesManager; }
    std::size_t tileCount() const { return screen_.runtime().activeScene().hierarchy().size(); }

private:
    static game::MarbleList roster() {
        game::MarbleList marbles;
        for (int i = 0; i < kRosterSize; ++i) marbles.push_back(makeMarble("Racer " + std::to_string(i)));
        return marbles;
    }
    static game::MarbleList collection() {
        game::MarbleList marbles = roster();
        for (int i = 0; i < kPoolSize; ++i) marbles.push_back(makeMarble("Waiting " + std::to_string(i)));
        return marbles;
    }

    benchkit::BenchPlayScreen screen_;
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
