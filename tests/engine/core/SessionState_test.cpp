// The state of a session: each thread runs the one bound to it, bindings nest, a state
// that carries on takes values but never lists of live objects, work posted from a worker
// reaches the main session, and a worker that reaches for state with no session is told.
#include "engine/core/SessionState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct CarriedValue {
    static constexpr bool carriesOn = true;
    int value = 0;
};
struct LiveList {
    std::vector<int> items;
};

class SessionStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setStderrEnabled(false);
        time::reset();
        mainthread::markCurrentAsMain();
    }
    void TearDown() override {
        time::reset();
        log::setStderrEnabled(true);
    }
};

TEST_F(SessionStateTest, EachThreadRunsTheStateBoundToItAndTheBindingsNest) {
    time::setTimeScale(2.0f);
    SessionState a, b;
    {
        SessionState::Bind bindA(a);
        EXPECT_EQ(&SessionState::current(), &a);
        EXPECT_EQ(time::timeScale(), 1.0f);  // a fresh state, not the thread's
        time::setTimeScale(3.0f);
        {
            SessionState::Bind bindB(b);
            EXPECT_EQ(time::timeScale(), 1.0f);
            time::beginFrame(0.5f);
        }
        EXPECT_EQ(time::timeScale(), 3.0f);
        EXPECT_EQ(time::frameCount(), 0u);
    }
    EXPECT_EQ(time::timeScale(), 2.0f);
    EXPECT_EQ(b.clock.frames, 1u);

    // A session's binding taken out of order: the thread runs the one bound last of those left.
    a.bind();
    b.bind();
    a.unbind();
    EXPECT_EQ(&SessionState::current(), &b);
    b.unbind();
    EXPECT_EQ(&SessionState::current(), &SessionState::process());
}

// The thread's bindings against the plain list of them: seeded sequences of scoped and
// open bindings of three states, taken out in and out of order, bound again on top of
// themselves or under others; after each step the thread runs the last of the list.
TEST_F(SessionStateTest, TheBindingsOfAThreadFollowThePlainListOfThem) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        const auto draw = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        SessionState states[3];
        std::vector<SessionState*> plain;  // every binding, oldest first
        std::vector<std::pair<SessionState*, std::unique_ptr<SessionState::Bind>>> scopes;
        const auto takeOutLatest = [&](SessionState* s) {
            auto it = std::find(plain.rbegin(), plain.rend(), s);
            if (it != plain.rend()) plain.erase(std::next(it).base());
        };
        for (int step = 0; step < 60; ++step) {
            SessionState* s = &states[draw(3)];
            // Mostly the state bound last again, as a frame binds its own session.
            if (!plain.empty() && draw(2) == 0) s = plain.back();
            switch (draw(4)) {
                case 0:
                    scopes.emplace_back(s, std::make_unique<SessionState::Bind>(*s));
                    plain.push_back(s);
                    break;
                case 1:
                    s->bind();
                    plain.push_back(s);
                    break;
                case 2:
                    s->unbind();
                    takeOutLatest(s);
                    break;
                default:
                    // A scope ends, the latest one or another.
                    if (!scopes.empty()) {
                        const auto at =
                            scopes.begin() + (draw(2) ? int(scopes.size()) - 1 : draw(int(scopes.size())));
                        takeOutLatest(at->first);
                        scopes.erase(at);
                    }
                    break;
            }
            ASSERT_EQ(SessionState::boundOrNull(), plain.empty() ? nullptr : plain.back())
                << "seed " << seed << ", step " << step;
        }
        while (!plain.empty()) {
            plain.back()->unbind();
            plain.pop_back();
        }
        scopes.clear();
    }
}

TEST_F(SessionStateTest, TwoThreadsRunTwoClocksAtOnce) {
    std::vector<double> ends(2);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([i, &ends] {
            SessionState own;
            SessionState::Bind bind(own);
            time::setTimeScale(static_cast<float>(i + 1));
            random::seed(7);
            for (int f = 0; f < 1000; ++f) time::beginFrame(0.01f);
            ends[static_cast<std::size_t>(i)] = time::now();
        });
    for (std::thread& t : threads) t.join();
    EXPECT_NEAR(ends[0], 10.0, 1e-6);
    EXPECT_NEAR(ends[1], 20.0, 1e-6);
    EXPECT_EQ(time::now(), 0.0);
}

TEST_F(SessionStateTest, AStateThatCarriesOnTakesValuesButNoListOfLiveObjects) {
    SessionState from;
    SessionState::Bind bind(from);
    time::setTimeScale(1.5f);
    random::seed(42);
    from.local<CarriedValue>().value = 9;
    from.local<LiveList>().items = {1, 2};
    SessionState carried(SessionState::Begin::carryOn);
    EXPECT_EQ(carried.clock.scale, 1.5f);
    EXPECT_EQ(carried.appSeed, 42u);
    EXPECT_EQ(carried.local<CarriedValue>().value, 9);
    EXPECT_TRUE(carried.local<LiveList>().items.empty());
    SessionState fresh;
    EXPECT_EQ(fresh.clock.scale, 1.0f);
    EXPECT_EQ(fresh.local<CarriedValue>().value, 0);
}

TEST_F(SessionStateTest, WorkPostedFromAWorkerReachesTheMainSessionAndABoundThreadsItsOwn) {
    SessionState game;
    SessionState::Bind bind(game);
    mainthread::markCurrentAsMain();
    int toGame = 0, toOwn = 0, ownDrained = -1;
    std::thread([&] { mainthread::post([&] { ++toGame; }); }).join();
    std::thread([&] {
        SessionState own;
        SessionState::Bind ownBind(own);
        mainthread::post([&] { ++toOwn; });
        ownDrained = mainthread::drain();
    }).join();
    EXPECT_EQ(ownDrained, 1);
    EXPECT_EQ(toOwn, 1);
    EXPECT_EQ(toGame, 0);
    EXPECT_EQ(mainthread::drain(), 1);
    EXPECT_EQ(toGame, 1);
    EXPECT_TRUE(mainthread::isMain());
}

TEST_F(SessionStateTest, AWorkerThatTouchesTimeWithNoSessionIsToldOnceAndLeavesTheMainClockAlone) {
    log::LogCapture logs;
    std::thread([] {
        time::setTimeScale(5.0f);
        time::beginFrame(1.0f);
        (void)time::now();
    }).join();
    EXPECT_EQ(logs.errorCount(), 1u);
    EXPECT_TRUE(logs.contains("run that work inside a HeadlessSession"));
    EXPECT_EQ(time::timeScale(), 1.0f);
    EXPECT_EQ(time::frameCount(), 0u);
}

TEST_F(SessionStateTest, ASessionsLogSinkTakesTheLinesOfItsThread) {
    log::LogCapture logs;
    std::vector<std::string> own;
    SessionState quiet;
    quiet.logSink = [&own](log::Level, std::string_view text) { own.emplace_back(text); };
    {
        SessionState::Bind bind(quiet);
        log::info("a line of the race apart");
    }
    log::info("a line of the game");
    EXPECT_EQ(own, std::vector<std::string>{"a line of the race apart"});
    EXPECT_FALSE(logs.contains("race apart"));
    EXPECT_TRUE(logs.contains("a line of the game"));
}

}  // namespace
}  // namespace engine
