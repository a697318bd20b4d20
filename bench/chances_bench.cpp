// The main thread's cost of the pre-race chances: a frame of the lobby's play screen (a
// roster of eight, drawn with the software renderer) while the estimate's races run on
// its worker threads, against the same frame with no estimate. The estimate is made
// longer than the benchmark, so it runs throughout. Compare the two in one run: the
// difference is what the chances cost the frame (the wall time includes the workers'
// share of the machine, the CPU time is the main thread's alone).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "BenchPlayScreen.h"
#include "game/scenes/RosterChances.h"

namespace {

const char* const kNames[] = {"Red", "Blue", "Green", "Yellow", "Purple", "Orange", "Pink", "Cyan"};
const char* const kColours[] = {"#FF0000", "#0000FF", "#008000", "#FFFF00",
                                "#800080", "#FFA500", "#FFC0CB", "#00FFFF"};

game::MarbleList eightMarbles() {
    game::MarbleList roster;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<game::Marble>();
        m->name = kNames[i];
        m->color = kColours[i];
        roster.push_back(m);
    }
    return roster;
}

class PlayScreen {
public:
    explicit PlayScreen(bool estimating)
        : screen_(eightMarbles(), eightMarbles(), [this, estimating](engine::Scene& s) {
              chances_ = s.findActive("rosterChances")->getComponent<game::RosterChances>();
              chances_->races = 1000000;
              if (!estimating) chances_->runner = {};
          }) {
        // Until the first races are in and the labels show, when estimating.
        for (int i = 0; i < 600 && estimating && !labelled(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 30; ++i) frame();
    }
    void frame() { screen_.frame(); }
    bool drawn() const { return screen_.drawn(); }
    int racesIn() const { return chances_->estimator() ? chances_->estimator()->tally().races : 0; }
    int workers() const { return chances_->estimator() ? chances_->estimator()->workers() : 0; }
    bool labelled() const { return racesIn() >= game::kChanceFirstShown; }

private:
    game::RosterChances* chances_ = nullptr;  // before screen_: the screen's build sets it
    benchkit::BenchPlayScreen screen_;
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
