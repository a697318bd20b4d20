/*
 * Drives HouseAdSdk through a simulated clock and checks which callbacks it delivers, in which
 * order and on which thread. Most tests share one path: the fixture loads an ad, a Recorder
 * subscribes to it, the test shows it and steps time, and the recorded strings are compared as one
 * exact list. Time reaches the SDK through update, while callbacks arrive on a worker, so
 * waitForCallbacks has to come between a step and a check of its result. The later tests leave
 * that fixture path to cover destruction during a running callback, the global SDK holder, and a
 * polling loop that hands ads over through atomics.
 */
#include "engine/services/HouseAdSdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/MainThread.h"

namespace engine::ads {
namespace {

constexpr float frame = 1.0f / 60.0f;

// Collects what the SDK reports, from whichever thread.
struct Recorder {
    // Guards events and threads, which the worker appends to while the test thread reads them.
    // mainId needs no lock, being set once at construction.
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    void add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy, so the comparison runs without the lock while the worker may still add
    // events.
    std::vector<std::string> snapshot() {
        std::lock_guard lock(mutex);
        return events;
    }
    // Also true when nothing was recorded, so it proves something only beside a check that events
    // arrived.
    bool allOffMainThread() {
        std::lock_guard lock(mutex);
        for (auto id : threads)
            if (id == mainId) return false;
        return true;
    }
    // Taken from the constructing thread, so a Recorder must be created on the test's own thread
    // for allOffMainThread to mean anything.
    std::thread::id mainId = std::this_thread::get_id();

    // The handlers hold a raw pointer to this recorder, which is local to a test while the SDK is
    // a fixture member and lives longer. A test therefore has to let the events it caused arrive
    // before it returns.
    void subscribe(FullScreenAd& ad) {
        ad.onFullScreenContentOpened([this] { add("opened"); });
        ad.onImpressionRecorded([this] { add("impression"); });
        ad.onClicked([this] { add("clicked"); });
        ad.onFullScreenContentClosed([this] { add("closed"); });
        ad.onFullScreenContentFailed([this](AdError e) { add("failed:" + e.message()); });
    }
};

class HouseAdSdkTest : public ::testing::Test {
protected:
    // Runs frames of clock time, letting the worker deliver what each frame made due.
    void run(float seconds) {
        // The small tolerance absorbs rounding from adding 1/60 repeatedly. For run(0.5f) the loop
        // makes 30 steps; without the tolerance, a sum just below 0.5 would add a 31st.
        float end = clock + seconds;
        while (clock < end - 1e-4f) {
            clock += frame;
            sdk.update(clock);
            // Waiting after each step, not once at the end, keeps events in the order of the
            // frames that caused them and lets the test thread read what a callback wrote.
            sdk.waitForCallbacks();
        }
    }

    // Returns null when the load fails, after recording the error text. The callback writes to a
    // local by reference, so run must last longer than the load delay; half a second covers the
    // default.
    std::shared_ptr<RewardedAd> loadRewarded(Recorder& rec) {
        std::shared_ptr<RewardedAd> result;
        sdk.loadRewarded("unit/r", AdRequest{}.addKeyword("k"), [&](auto ad, auto error) {
            rec.add(error ? "load-error:" + error->message() : "loaded");
            result = ad;
        });
        run(0.5f);
        // Subscribing happens after the load and before the caller can show the ad, so no opening
        // event is missed.
        if (result) rec.subscribe(*result);
        return result;
    }

    std::shared_ptr<InterstitialAd> loadInterstitial(Recorder& rec) {
        std::shared_ptr<InterstitialAd> result;
        sdk.loadInterstitial("unit/i", AdRequest{}, [&](auto ad, auto error) {
            rec.add(error ? "load-error:" + error->message() : "loaded");
            result = ad;
        });
        run(0.5f);
        if (result) rec.subscribe(*result);
        return result;
    }

    HouseAdSdk sdk;
    // Carries on across calls to run, because update takes the absolute time and not the length of
    // a step.
    float clock = 0;
};

// The exact list proves order and count together: a second "init" or "loaded" would make it
// differ. The long second run gives such a repeat two more seconds to appear.
TEST_F(HouseAdSdkTest, InitialiseAndLoadsCallBackOnceOnAWorkerAfterTheDelay) {
    Recorder rec;
    sdk.initialise([&](InitStatus status) { rec.add(status.ready ? "init" : "init-failed"); });
    std::shared_ptr<InterstitialAd> ad;
    sdk.loadInterstitial("unit/i", AdRequest{}, [&](auto loaded, auto error) {
        rec.add(error ? "error" : "loaded");
        ad = loaded;
    });
    // A quarter of a second has to stay below both default delays, or the check for an empty list
    // would fail.
    run(0.25f);
    EXPECT_TRUE(rec.snapshot().empty()) << "completed before the simulated delay";
    run(2.0f);
    EXPECT_EQ(rec.snapshot(), (std::vector<std::string>{"init", "loaded"}));
    EXPECT_TRUE(rec.allOffMainThread());
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->canShow());
    ASSERT_TRUE(ad->responseInfo());
    EXPECT_NE(ad->responseInfo()->toString().find("unit/i"), std::string::npos);
}

// The request is recorded even though the load is refused, and it is recorded per kind: the
// interstitial slot stays empty after a rewarded load.
TEST_F(HouseAdSdkTest, RecordsTheLastRequestAndRejectsAnEmptyUnitId) {
    EXPECT_FALSE(sdk.lastRequest(AdKind::rewarded));
    std::optional<AdError> error;
    sdk.loadRewarded("", AdRequest{}.addKeyword("a").addKeyword("b").addKeyword("a"),
                     [&](auto, auto e) { error = e; });
    run(0.5f);
    auto record = sdk.lastRequest(AdKind::rewarded);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->adUnitId, "");
    // Keywords form a set, so adding a, b and a again leaves two entries.
    EXPECT_EQ(record->keywords, (std::set<std::string>{"a", "b"}));
    EXPECT_FALSE(sdk.lastRequest(AdKind::interstitial));
    ASSERT_TRUE(error);
    EXPECT_NE(error->message().find("ad unit id"), std::string::npos);
}

struct OutcomeCase {
    AdKind kind;
    Outcome outcome;
    std::vector<std::string> events;  // after the load, through one second of showing
};

class HouseAdOutcomeTest : public HouseAdSdkTest, public ::testing::WithParamInterface<OutcomeCase> {};

// Runs once per table row. With failLoad the helper returns null, show is skipped, and the list
// holds just the load error.
TEST_P(HouseAdOutcomeTest, ScriptedOutcomeEndsTheAdWithinASecond) {
    const OutcomeCase& c = GetParam();
    // Has to come before the load, because a load takes its settings when it starts.
    sdk.setOutcome(c.kind, c.outcome);
    Recorder rec;
    if (c.kind == AdKind::rewarded) {
        auto ad = loadRewarded(rec);
        if (ad) ad->show([&](Reward r) { rec.add("reward:" + r.type); });
    } else {
        auto ad = loadInterstitial(rec);
        if (ad) ad->show();
    }
    run(1.0f);
    EXPECT_EQ(rec.snapshot(), c.events);
    EXPECT_FALSE(sdk.overlay().visible);
    EXPECT_TRUE(rec.allOffMainThread());
}

// Built from the default settings, so rewording a message does not break the table. The rewarded
// texts also serve the interstitial rows, which pass only while both kinds share the same
// defaults.
const std::string noFill = "load-error:" + defaultSettings(AdKind::rewarded).noFillError;
const std::string showError = "failed:" + defaultSettings(AdKind::rewarded).showError;

// Outcome::reward on an interstitial gives the same events as close, since that kind has no reward
// to grant. In "reward:reward" the first word is the recorder's prefix and the second is the
// reward's type.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, HouseAdOutcomeTest,
    ::testing::Values(
        OutcomeCase{
            AdKind::rewarded, Outcome::reward, {"loaded", "opened", "impression", "reward:reward", "closed"}},
        OutcomeCase{AdKind::rewarded, Outcome::close, {"loaded", "opened", "impression", "closed"}},
        OutcomeCase{AdKind::rewarded, Outcome::failLoad, {noFill}},
        OutcomeCase{AdKind::rewarded, Outcome::failShow, {"loaded", showError}},
        OutcomeCase{AdKind::interstitial, Outcome::reward, {"loaded", "opened", "impression", "closed"}},
        OutcomeCase{AdKind::interstitial, Outcome::close, {"loaded", "opened", "impression", "closed"}},
        OutcomeCase{AdKind::interstitial, Outcome::failLoad, {noFill}},
        OutcomeCase{AdKind::interstitial, Outcome::failShow, {"loaded", showError}}));

// Parsing is exact: a capital letter, an underscore in place of the hyphen, or an empty word gives
// nullopt. Words that do parse must also come back unchanged from toString.
TEST(HouseAdOutcomeWords, ParseTheScriptWords) {
    const std::pair<const char*, std::optional<Outcome>> cases[] = {{"reward", Outcome::reward},
                                                                    {"close", Outcome::close},
                                                                    {"fail-load", Outcome::failLoad},
                                                                    {"fail-show", Outcome::failShow},
                                                                    {"interactive", Outcome::interactive},
                                                                    {"fail_load", std::nullopt},
                                                                    {"Reward", std::nullopt},
                                                                    {"", std::nullopt}};
    for (const auto& [word, expected] : cases) {
        EXPECT_EQ(parseOutcome(word), expected) << word;
        if (expected) {
            EXPECT_EQ(toString(*expected), word);
        }
    }
    EXPECT_EQ(parseAdKind("rewarded"), AdKind::rewarded);
    EXPECT_EQ(parseAdKind("interstitial"), AdKind::interstitial);
    EXPECT_EQ(parseAdKind("banner"), std::nullopt);
}

// No press is made here, so the closing event shows that these defaults end the ad by themselves,
// unlike the interactive outcome tested next.
TEST_F(HouseAdSdkTest, HeadlessDefaultsWatchEveryAdToTheEnd) {
    sdk.setHeadlessDefaults();
    Recorder rec;
    auto ad = loadRewarded(rec);
    ASSERT_TRUE(ad);
    ad->show([&](Reward) { rec.add("reward"); });
    run(1.0f);
    EXPECT_EQ(rec.snapshot(),
              (std::vector<std::string>{"loaded", "opened", "impression", "reward", "closed"}));
}

// No outcome is set, so this covers the SDK's defaults: an interactive ad with a five-second
// countdown.
TEST_F(HouseAdSdkTest, InteractiveRewardedGrantsAfterItsCountdownAndWaitsForTheClose) {
    Recorder rec;
    auto ad = loadRewarded(rec);
    ASSERT_TRUE(ad);
    ad->show([&](Reward r) { rec.add("reward:" + std::to_string(static_cast<int>(r.amount))); });
    EXPECT_FALSE(ad->canShow()) << "an ad is shown once";
    // After 4.5 of 5 seconds, half a second is left. The tolerance of 0.05 allows three frames of
    // drift.
    run(4.5f);
    AdOverlayState state = sdk.overlay();
    ASSERT_TRUE(state.visible);
    EXPECT_EQ(state.kind, AdKind::rewarded);
    EXPECT_FALSE(state.rewardGranted);
    EXPECT_NEAR(state.secondsLeft, 0.5f, 0.05f);
    EXPECT_TRUE(state.closeAvailable);
    // This brings the ad to 5.5 seconds, past the countdown, so secondsLeft must stop at exactly 0
    // and not run on to -0.5.
    run(1.0f);
    state = sdk.overlay();
    EXPECT_TRUE(state.visible) << "the player closes an interactive ad";
    EXPECT_TRUE(state.rewardGranted);
    EXPECT_EQ(state.secondsLeft, 0.0f);
    // The rectangle uses the same coordinates as press, so half its width and height added to its
    // corner gives the centre.
    OverlayRect close = state.closeControl;
    EXPECT_TRUE(sdk.press(close.x + close.w / 2, close.y + close.h / 2));
    sdk.waitForCallbacks();
    EXPECT_FALSE(sdk.overlay().visible);
    EXPECT_EQ(rec.snapshot(),
              (std::vector<std::string>{"loaded", "opened", "impression", "reward:1", "closed"}));
}

// The press comes at 2 of 5 seconds. Running 6 more passes the moment the reward would have been
// granted, so a late grant would show up in the list.
TEST_F(HouseAdSdkTest, ClosingARewardedAdEarlyForfeitsTheReward) {
    Recorder rec;
    auto ad = loadRewarded(rec);
    ASSERT_TRUE(ad);
    ad->show([&](Reward) { rec.add("reward"); });
    run(2.0f);
    OverlayRect close = sdk.overlay().closeControl;
    EXPECT_TRUE(sdk.press(close.x + 0.01f, close.y + 0.01f));
    run(6.0f);
    EXPECT_EQ(rec.snapshot(), (std::vector<std::string>{"loaded", "opened", "impression", "closed"}));
}

// Every press returns true while an ad is up, whether or not it does anything. The four presses
// made during this ad's load and show give one "clicked" and one "closed": the early press on the
// close control counts as neither.
TEST_F(HouseAdSdkTest, OverlayTakesEveryPressAndClosesOnlyOnTheAvailableControl) {
    Recorder rec;
    EXPECT_FALSE(sdk.press(0.5f, 0.5f)) << "nothing on screen: the scene gets the press";
    auto ad = loadInterstitial(rec);
    ASSERT_TRUE(ad);
    ad->show();
    sdk.waitForCallbacks();
    // The rectangle is already filled in while the close is not yet offered, which is what lets
    // the test press it too early.
    OverlayRect close = sdk.overlay().closeControl;
    float cu = close.x + close.w / 2, cv = close.y + close.h / 2;
    run(1.0f);
    EXPECT_FALSE(sdk.overlay().closeAvailable);
    EXPECT_TRUE(sdk.press(cu, cv)) << "a press on the close control before its countdown is swallowed";
    EXPECT_TRUE(sdk.press(0.5f, 0.5f));
    sdk.waitForCallbacks();
    EXPECT_TRUE(sdk.overlay().visible);
    // Brings the ad to 3.5 seconds, past the interstitial's countdown.
    run(2.5f);
    EXPECT_TRUE(sdk.overlay().closeAvailable);
    EXPECT_TRUE(sdk.press(cu, cv));
    sdk.waitForCallbacks();
    EXPECT_FALSE(sdk.overlay().visible);
    // The same spot is free again once the ad has gone, so the press is passed on.
    EXPECT_FALSE(sdk.press(cu, cv));
    EXPECT_EQ(rec.snapshot(),
              (std::vector<std::string>{"loaded", "opened", "impression", "clicked", "closed"}));
}

// Escape (the back button) is the close control's twin: nothing before the close is
// offered, the close once it is; a rewarded ad offers it from the start, so Escape there
// closes it without the reward.
TEST_F(HouseAdSdkTest, BackClosesTheAdOnlyOnceItsCloseIsOffered) {
    Recorder rec;
    EXPECT_FALSE(sdk.back()) << "nothing on screen: the scene gets the key";
    auto interstitial = loadInterstitial(rec);
    ASSERT_TRUE(interstitial);
    interstitial->show();
    run(1.0f);
    // True means that the key was taken, not that the ad closed; the overlay check below tells the
    // two apart.
    EXPECT_TRUE(sdk.back());
    sdk.waitForCallbacks();
    EXPECT_TRUE(sdk.overlay().visible) << "the close is not offered yet";
    run(2.5f);
    EXPECT_TRUE(sdk.back());
    sdk.waitForCallbacks();
    EXPECT_FALSE(sdk.overlay().visible);

    // A recorder of its own keeps the second ad's events out of the first list, so each sequence
    // is compared separately.
    Recorder rewarded;
    auto ad = loadRewarded(rewarded);
    ASSERT_TRUE(ad);
    ad->show([&](Reward) { rewarded.add("reward"); });
    run(0.5f);
    EXPECT_TRUE(sdk.back());
    run(6.0f);
    EXPECT_FALSE(sdk.overlay().visible);
    EXPECT_EQ(rec.snapshot(), (std::vector<std::string>{"loaded", "opened", "impression", "closed"}));
    EXPECT_EQ(rewarded.snapshot(), (std::vector<std::string>{"loaded", "opened", "impression", "closed"}));
}

// Covers destroy before and during a show. The first ad adds just "loaded", since show on a
// destroyed ad does not even report a failure. The second stops after "impression", as being taken
// off the screen this way sends no "closed".
TEST_F(HouseAdSdkTest, DestroyReleasesTheAdAndSilencesIt) {
    Recorder rec;
    auto loaded = loadInterstitial(rec);
    ASSERT_TRUE(loaded);
    loaded->destroy();
    EXPECT_FALSE(loaded->canShow());
    loaded->show();
    run(0.1f);
    EXPECT_FALSE(sdk.overlay().visible);

    auto shown = loadInterstitial(rec);
    ASSERT_TRUE(shown);
    shown->show();
    sdk.waitForCallbacks();
    EXPECT_TRUE(sdk.overlay().visible);
    shown->destroy();
    EXPECT_FALSE(sdk.overlay().visible) << "a destroyed ad leaves the screen";
    run(5.0f);
    EXPECT_EQ(rec.snapshot(), (std::vector<std::string>{"loaded", "loaded", "opened", "impression"}));
}

// Two refusals with different reasons: b fails because a holds the screen, and a fails because it
// was already used. Only the second is final; b keeps its one show.
TEST_F(HouseAdSdkTest, ASecondShowFailsWithAnError) {
    Recorder first, second;
    auto a = loadInterstitial(first);
    auto b = loadRewarded(second);
    ASSERT_TRUE(a && b);
    a->show();
    b->show([](Reward) {});
    a->show();
    // No update is needed: the opening events and the failures are due as soon as show is called.
    sdk.waitForCallbacks();
    EXPECT_EQ(sdk.overlay().kind, AdKind::interstitial);
    EXPECT_EQ(first.snapshot(), (std::vector<std::string>{"loaded", "opened", "impression",
                                                          "failed:The ad has already been shown."}));
    EXPECT_EQ(second.snapshot(), (std::vector<std::string>{"loaded", "failed:Another ad is on screen."}));
    EXPECT_TRUE(b->canShow()) << "the refused ad can be shown once the screen is free";
}

TEST_F(HouseAdSdkTest, SettingsOfALoadAreTakenWhenItStarts) {
    HouseAdSettings s = sdk.settings(AdKind::rewarded);
    s.fill = false;
    s.noFillError = "nothing today";
    s.loadDelaySeconds = 1.0f;
    sdk.setSettings(AdKind::rewarded, s);
    std::optional<AdError> error;
    sdk.loadRewarded("u", AdRequest{}, [&](auto, auto e) { error = e; });
    // The defaults are put back while the load is pending. The load must still use the delay of 1
    // second and the custom text: nothing at 0.9, the error by 1.1.
    sdk.setSettings(AdKind::rewarded, defaultSettings(AdKind::rewarded));
    run(0.9f);
    EXPECT_FALSE(error);
    run(0.2f);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "nothing today");
}

TEST(HouseAdShutdown, PendingCallbacksAreDroppedAndARunningOneIsJoined) {
    // Declared outside the block so that they outlive the SDK, whose destructor runs at the
    // closing brace and may still be finishing a callback that writes to them.
    std::atomic<int> calls{0};
    std::atomic<bool> started{false}, finished{false};
    {
        HouseAdSdk sdk;
        sdk.initialise([&](InitStatus) {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
        sdk.loadRewarded("u", AdRequest{}, [&](auto, auto) { ++calls; });
        sdk.update(0.31f);  // both due; the load waits behind the sleeping init
        while (!started) std::this_thread::yield();
    }
    EXPECT_TRUE(finished) << "the destructor joined the running callback";
    EXPECT_EQ(calls.load(), 0) << "a load pending at shutdown is dropped";
}

// A callback still running while the SDK is being destroyed may call back into it: the
// clock, the overlay and a press must stay usable until the worker has been joined.
TEST(HouseAdShutdown, ACallbackMayCallBackIntoTheSdkWhileItIsDestroyed) {
    using Call = std::function<void(HouseAdSdk&)>;
    // The last entry calls waitForCallbacks from the worker itself, so it must return although the
    // callback making the call has not finished.
    const std::pair<const char*, Call> calls[] = {
        {"clock", [](HouseAdSdk& s) { (void)s.clock(); }},
        {"overlay", [](HouseAdSdk& s) { (void)s.overlay(); }},
        {"press", [](HouseAdSdk& s) { (void)s.press(0.5f, 0.5f); }},
        {"waitForCallbacks", [](HouseAdSdk& s) { s.waitForCallbacks(); }},
    };
    for (const auto& [name, call] : calls) {
        std::atomic<bool> started{false}, destroying{false}, calledBack{false};
        auto sdk = std::make_unique<HouseAdSdk>();
        // Callbacks need this plain pointer because unique_ptr::reset clears itself before it runs
        // the destructor, so reading through sdk would give null by then.
        HouseAdSdk* raw = sdk.get();
        // The init-capture copies call, since lambdas before C++20 cannot capture a structured
        // binding directly.
        sdk->initialise([&, call = call](InitStatus) {
            started = true;
            while (!destroying) std::this_thread::yield();
            // Long enough for the destructor to reach the join.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            call(*raw);
            calledBack = true;
        });
        sdk->update(1.0f);
        while (!started) std::this_thread::yield();
        // Set immediately before the reset, so the callback stays blocked until destruction is
        // about to begin. Without this handshake it could finish first and the case would test
        // nothing.
        destroying = true;
        sdk.reset();
        EXPECT_TRUE(calledBack) << name;
    }
}

// A minimal other SDK, to check that the overlay functions only act on house ads.
class NoAds : public AdSdk {
public:
    // The callbacks are dropped without being called. The holder test needs nothing more from this
    // type than not being a HouseAdSdk.
    void initialise(InitCallback) override {}
    void loadInterstitial(const std::string&, const AdRequest&, InterstitialLoadCallback) override {}
    void loadRewarded(const std::string&, const AdRequest&, RewardedLoadCallback) override {}
};

TEST(AdSdkHolder, DefaultsToHouseAdsAndOverlayFunctionsFollowTheInstalledSdk) {
    // Installing null brings back the default house SDK, whatever an earlier test left in the
    // global holder.
    setSdk(nullptr);
    ASSERT_NE(houseAds(), nullptr);
    // An interactive ad stays up until it is closed, so the overlay checks below cannot race with
    // a scripted end.
    houseAds()->setOutcome(AdKind::interstitial, Outcome::interactive);
    std::atomic<bool> loaded{false};
    std::shared_ptr<InterstitialAd> ad;
    sdk().loadInterstitial("u", AdRequest{}, [&](auto a, auto) {
        ad = a;
        loaded = true;
    });
    updateAdOverlay(1.0f);
    houseAds()->waitForCallbacks();
    ASSERT_TRUE(loaded);
    ad->show();
    EXPECT_TRUE(currentAdOverlay().visible);
    EXPECT_TRUE(pressAdOverlay(0.5f, 0.5f));
    ad.reset();

    setSdk(std::make_unique<NoAds>());
    EXPECT_EQ(houseAds(), nullptr);
    EXPECT_FALSE(currentAdOverlay().visible);
    EXPECT_FALSE(pressAdOverlay(0.5f, 0.5f));
    // Restores the default, because the holder is global and later tests in the same program would
    // otherwise meet NoAds.
    setSdk(nullptr);
}

// 200 load-show-end cycles. Callbacks land on the worker and hand over through atomics;
// the main thread polls the flags and the overlay each frame, as the game does.
TEST_F(HouseAdSdkTest, StressLoadShowCloseCyclesHandOverThroughAtomics) {
    // The handle is published by a release store of `ready` (libstdc++'s
    // std::atomic<std::shared_ptr> locks in a way ThreadSanitizer cannot see).
    std::shared_ptr<RewardedAd> slot;
    std::atomic<bool> ready{false};
    std::atomic<bool> loadFailed{false}, adDone{false}, rewardGot{false};
    // Plain integers are enough, as only the test thread counts; the callbacks set nothing but
    // flags and the slot.
    int rewards = 0, closes = 0, failures = 0;
    const Outcome plan[] = {Outcome::reward, Outcome::close, Outcome::interactive, Outcome::failShow,
                            Outcome::failLoad};
    for (int cycle = 0; cycle < 200; ++cycle) {
        Outcome outcome = plan[cycle % 5];
        sdk.setOutcome(AdKind::rewarded, outcome);
        sdk.loadRewarded("u", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
            if (!ad || error) {
                loadFailed = true;
                return;
            }
            // Subscribed before the handle is published, so both handlers are in place by the time
            // the test thread can call show.
            ad->onFullScreenContentClosed([&] { adDone = true; });
            ad->onFullScreenContentFailed([&](AdError) { adDone = true; });
            slot = ad;
            ready.store(true, std::memory_order_release);
        });
        // Frames are far quicker than the worker here, so the bound is wall time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::shared_ptr<RewardedAd> ad;
        while (!ad && !loadFailed && std::chrono::steady_clock::now() < deadline) {
            clock += frame;
            sdk.update(clock);
            (void)sdk.overlay();
            // The acquire load pairs with the release store in the callback, making the write to
            // slot visible before it is moved out. Each cycle starts one load, so the worker does
            // not write slot again until ready has been cleared.
            if (ready.load(std::memory_order_acquire)) {
                ad = std::move(slot);
                ready = false;
            } else {
                std::this_thread::yield();
            }
        }
        // Tested before the assertion on ad, because a scripted load failure rightly leaves ad
        // null. The exchange also clears the flag for the next cycle.
        if (loadFailed.exchange(false)) {
            ++failures;
            continue;
        }
        ASSERT_TRUE(ad) << "cycle " << cycle;
        ad->show([&](Reward) {
            // Set before adDone, so a loop that ends because of the reward is certain to find
            // rewardGot set as well.
            rewardGot = true;
            adDone = true;
        });
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!adDone && std::chrono::steady_clock::now() < deadline) {
            clock += frame;
            sdk.update(clock);
            AdOverlayState state = sdk.overlay();
            // A rewarded ad offers its close from the start, so this press lands long before the
            // countdown ends and the interactive cycles count as closes, not rewards.
            if (outcome == Outcome::interactive && state.visible && state.closeAvailable)
                sdk.press(state.closeControl.x + 0.01f, state.closeControl.y + 0.01f);
            if (!adDone) std::this_thread::yield();
        }
        ASSERT_TRUE(adDone.exchange(false)) << "cycle " << cycle;
        // The reward and the close arrive separately; let both land before counting.
        sdk.waitForCallbacks();
        // Cleared a second time because a rewarded cycle sets it twice, for the reward and for the
        // close. A leftover true would end the next cycle's wait at once.
        adDone = false;
        if (rewardGot.exchange(false))
            ++rewards;
        else
            ++closes;
        ad->destroy();
    }
    // Five outcomes over 200 cycles give 40 each. Closes add up to 120, since close, interactive
    // and failShow all finish without a reward.
    EXPECT_EQ(failures, 40);
    EXPECT_EQ(rewards, 40);
    EXPECT_EQ(closes, 120);
}

}  // namespace
}  // namespace engine::ads
