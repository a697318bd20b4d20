// Destroying the house-ad SDK at any moment of its life: loads and shows pending, a
// callback running on the worker, callbacks that call back into the SDK, ads that outlive
// it. Destruction must return promptly (it joins the running callback and drops the rest,
// never waiting for a load that is due later) and no callback may start once it has.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "engine/services/HouseAdSdk.h"

namespace engine::ads {
namespace {

using namespace std::chrono_literals;

// What the callbacks of one round did, from whichever thread.
struct Tally {
    std::atomic<int> inside{0};          // callbacks running now
    std::atomic<int> calls{0};           // callbacks started
    std::atomic<bool> destroyed{false};  // set once the SDK's destructor has returned
    std::atomic<int> late{0};            // callbacks started after that
    std::mutex adsMutex;
    std::vector<std::shared_ptr<FullScreenAd>> ads;  // kept beyond the SDK
};

// Marks one callback from its start to its end.
class InCallback {
public:
    explicit InCallback(Tally& t) : t_(t) {
        if (t_.destroyed) ++t_.late;
        ++t_.inside;
        ++t_.calls;
    }
    ~InCallback() { --t_.inside; }
    InCallback(const InCallback&) = delete;
    InCallback& operator=(const InCallback&) = delete;

private:
    Tally& t_;
};

// One round: an SDK with random settings, random loads and shows, random frames, then
// the destructor at a random point.
class Round {
public:
    Round(unsigned seed, Tally& tally) : rng_(seed), tally_(tally), sdk_(std::make_unique<HouseAdSdk>()) {}

    void play() {
        static const float delays[] = {0.0f, 0.05f, 0.2f, 1000.0f};
        static const Outcome outcomes[] = {Outcome::interactive, Outcome::reward, Outcome::close,
                                           Outcome::failShow, Outcome::failLoad};
        for (AdKind kind : {AdKind::interstitial, AdKind::rewarded}) {
            HouseAdSettings s = sdk_->settings(kind);
            s.loadDelaySeconds = delays[rng_() % 4];
            s.countdownSeconds = 0.1f;
            s.scriptedEndSeconds = 0.1f;
            s.outcome = outcomes[rng_() % 5];
            sdk_->setSettings(kind, s);
        }
        sdk_->setInitialiseDelay(delays[rng_() % 4]);
        sdk_->initialise([this](InitStatus) { busy(); });
        const int loads = 1 + static_cast<int>(rng_() % 6);
        for (int i = 0; i < loads; ++i) load(rng_() % 2 == 0, true);
        const int frames = static_cast<int>(rng_() % 8);
        for (int i = 0; i < frames; ++i) {
            clock_ += static_cast<float>(rng_() % 3) * 0.05f;
            sdk_->update(clock_);
            if (rng_() % 4 == 0) (void)sdk_->press(0.5f, 0.5f);
            if (rng_() % 4 == 0) (void)sdk_->press(0.9f, 0.05f);  // the close control
            if (rng_() % 8 == 0) std::this_thread::sleep_for(200us);
        }
    }

    // Makes sure a callback is running when the destructor starts: one that is due at
    // once and lasts long enough for the destructor to reach the join.
    bool waitForARunningCallback() {
        sdk_->setInitialiseDelay(0.0f);
        sdk_->initialise([this](InitStatus) {
            InCallback in(tally_);
            started_ = true;
            std::this_thread::sleep_for(5ms);
            (void)sdk_raw_->clock();
        });
        clock_ += 0.01f;
        sdk_->update(clock_);
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (!started_ && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        return started_;
    }

    // Destroys the SDK; the program stops with a line if that does not return in time.
    void destroy(int round) {
        std::atomic<bool> returned{false};
        std::thread watchdog([&] {
            const auto until = std::chrono::steady_clock::now() + 10s;
            while (!returned && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
            if (returned) return;
            std::fprintf(stderr, "round %d: destroying the ad SDK did not return within 10 s\n", round);
            std::_Exit(1);
        });
        sdk_.reset();
        returned = true;
        tally_.destroyed = true;
        watchdog.join();
    }

    // What is left to a game that kept its ads: none of this may reach a callback.
    void useAdsAfterwards() {
        std::lock_guard lock(tally_.adsMutex);
        for (auto& ad : tally_.ads) {
            (void)ad->canShow();
            if (auto* i = dynamic_cast<InterstitialAd*>(ad.get())) i->show();
            if (auto* r = dynamic_cast<RewardedAd*>(ad.get()))
                r->show([this](Reward) { InCallback in(tally_); });
            ad->destroy();
        }
    }

private:
    // The body of every callback: a little work, during which the destructor may start,
    // and calls back into the SDK as a game's handler might.
    void busy() {
        InCallback in(tally_);
        std::this_thread::sleep_for(100us);
        (void)sdk_raw_->clock();
        (void)sdk_raw_->overlay();
    }

    void subscribe(FullScreenAd& ad) {
        ad.onFullScreenContentOpened([this] { busy(); });
        ad.onImpressionRecorded([this] { busy(); });
        ad.onClicked([this] { busy(); });
        ad.onFullScreenContentClosed([this] { busy(); });
        ad.onFullScreenContentFailed([this](AdError) { busy(); });
    }

    // A load whose callback shows the ad at once; a first-level load may start another
    // one from its callback, on the worker.
    void load(bool rewarded, bool mayChain) {
        const bool chain = mayChain && rng_() % 3 == 0;
        if (rewarded) {
            sdk_->loadRewarded("stress/rewarded", AdRequest{},
                               [this, chain](std::shared_ptr<RewardedAd> ad, auto) {
                                   busy();
                                   if (ad) {
                                       keep(ad);
                                       subscribe(*ad);
                                       ad->show([this](Reward) { busy(); });
                                   }
                                   if (chain)
                                       sdk_raw_->loadInterstitial("stress/chained", AdRequest{},
                                                                  [this](auto, auto) { busy(); });
                               });
        } else {
            sdk_->loadInterstitial(
                "stress/interstitial", AdRequest{}, [this, chain](std::shared_ptr<InterstitialAd> ad, auto) {
                    busy();
                    if (ad) {
                        keep(ad);
                        subscribe(*ad);
                        ad->show();
                    }
                    if (chain)
                        sdk_raw_->loadRewarded("stress/chained", AdRequest{}, [this](auto, auto) { busy(); });
                });
        }
    }

    void keep(std::shared_ptr<FullScreenAd> ad) {
        std::lock_guard lock(tally_.adsMutex);
        tally_.ads.push_back(std::move(ad));
    }

    std::mt19937 rng_;  // used on the main thread only
    Tally& tally_;
    std::unique_ptr<HouseAdSdk> sdk_;
    HouseAdSdk* const sdk_raw_ = sdk_.get();  // what the callbacks call into
    float clock_ = 0;
    std::atomic<bool> started_{false};
};

TEST(HouseAdShutdownStress, DestroyedDuringPendingLoadsAndShowsItReturnsAndNothingRunsAfter) {
    constexpr int kRounds = 300;
    int metRunning = 0, callbacks = 0;
    for (int round = 0; round < kRounds; ++round) {
        Tally tally;
        Round r(static_cast<unsigned>(round), tally);
        r.play();
        // Every third round waits for a callback to be running, so that the join is met
        // for certain; the others destroy wherever the round stands.
        if (round % 3 == 0 && r.waitForARunningCallback()) ++metRunning;
        r.destroy(round);
        ASSERT_EQ(tally.inside.load(), 0) << "round " << round << ": a callback still runs after destruction";
        r.useAdsAfterwards();
        std::this_thread::sleep_for(1ms);
        ASSERT_EQ(tally.late.load(), 0) << "round " << round << ": a callback started after destruction";
        callbacks += tally.calls;
    }
    EXPECT_GT(metRunning, kRounds / 6) << "destruction met a running callback too seldom to test the join";
    EXPECT_GT(callbacks, kRounds) << "too few callbacks ran to stress anything";
}

}  // namespace
}  // namespace engine::ads
