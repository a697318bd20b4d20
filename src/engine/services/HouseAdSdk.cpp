/*
 * Plays the part of an ad network without leaving the process: loads, shows and rewards are
 * settled from per-kind settings. State sits in one Core behind a mutex, which the SDK object and
 * its ads share. Public calls change that state under the lock and queue the resulting callbacks
 * on a ClockWorker, so app code runs on the worker and not inside the call. A load makes an ad,
 * showing it fills the single overlay slot, and update() moves the clock on, grants the reward and
 * ends scripted shows. Destruction first refuses new work, then joins the worker, then releases
 * the ad still on screen.
 */
#include "engine/services/HouseAdSdk.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/services/ClockWorker.h"

namespace engine::ads {
namespace {

constexpr int errorInvalidRequest = 1;
constexpr int errorNoFill = 3;
constexpr int errorShow = 4;
constexpr int errorAlreadyShown = 5;
constexpr int errorOverlayBusy = 6;

// Index into Core's two-element arrays, settings and lastRequest; both must keep the interstitial
// first.
std::size_t slot(AdKind kind) {
    return kind == AdKind::interstitial ? 0 : 1;
}

// What the SDK needs of an ad of either kind: the events it raises from the worker.
class HouseAdEvents {
public:
    // An ad goes from loaded to showing to done, or straight from loaded to done when its settings
    // make the show fail. Nothing leads back to loaded, so an ad is shown at most once. destroyed
    // can follow any state and is final.
    enum class State { loaded, showing, done, destroyed };
    virtual ~HouseAdEvents() = default;
    virtual void emitOpened() = 0;
    virtual void emitImpression() = 0;
    virtual void emitClicked() = 0;
    virtual void emitClosed() = 0;
    virtual void emitFailed(const AdError& error) = 0;
    virtual void emitReward(const Reward& reward) = 0;
    // Guarded by Core::mutex.
    State state = State::loaded;
    AdKind kind = AdKind::interstitial;
};

}  // namespace

struct HouseAdSdk::Core {
    mutable std::mutex mutex;
    std::array<HouseAdSettings, 2> settings{defaultSettings(AdKind::interstitial),
                                            defaultSettings(AdKind::rewarded)};
    std::array<std::optional<RequestRecord>, 2> lastRequest;
    float initDelay = 0.3f;
    std::uint64_t nextResponseId = 1;
    bool stopped = false;
    // Stopped (joined) by ~HouseAdSdk; the object lives as long as the core, so that a
    // callback finishing during shutdown still finds it.
    std::unique_ptr<ClockWorker> worker = std::make_unique<ClockWorker>();

    // The ad on screen and the terms of its show, copied from the settings at show time.
    std::shared_ptr<HouseAdEvents> showing;
    // A copy, so that changing the settings during a show does not alter the ad already on screen.
    HouseAdSettings shownSettings;
    double shownAt = 0;
    bool rewardGranted = false;

    // The following run with `mutex` held.
    bool scripted() const {
        return shownSettings.outcome == Outcome::reward || shownSettings.outcome == Outcome::close;
    }
    // Seconds from the start of the show to its end. Scripted outcomes are capped:
    // scriptedEndSeconds 0.5 gives 0.5, while 3 gives 0.95. Other outcomes use the full countdown.
    double span() const {
        return scripted() ? std::min(shownSettings.scriptedEndSeconds, 0.95f)
                          : shownSettings.countdownSeconds;
    }
    double elapsed() const { return worker->now() - shownAt; }
    // Needs a shown ad, as it dereferences showing. A rewarded ad can be closed at any moment, at
    // the price of the reward if its span has not passed; an interstitial must run its span first.
    bool closeAvailable() const { return showing->kind == AdKind::rewarded || elapsed() >= span(); }

    // Once stopped is set the task is dropped, so nothing is queued on a worker that is being
    // joined.
    void post(std::function<void()> task) {
        if (!stopped) worker->postNow(std::move(task));
    }
    // Empties the overlay slot before the closed event is queued, so a handler of that event can
    // already show another ad. The task's own reference keeps this ad alive until the event has
    // run.
    void closeShowing() {
        auto ad = std::move(showing);
        showing.reset();
        ad->state = HouseAdEvents::State::done;
        post([ad] { ad->emitClosed(); });
    }

    void show(const std::shared_ptr<HouseAdEvents>& ad) {
        std::lock_guard lock(mutex);
        if (stopped) return;
        using State = HouseAdEvents::State;
        if (ad->state == State::destroyed) {
            log::error("A destroyed ad was shown; load a new one instead.");
            return;
        }
        // Tested before the overlay slot, so showing the ad that is on screen a second time
        // reports "already shown" and not "another ad".
        if (ad->state != State::loaded) {
            post([ad] { ad->emitFailed(AdError(errorAlreadyShown, "The ad has already been shown.")); });
            return;
        }
        // The state stays loaded here: the refused ad can be shown again once the overlay is free.
        if (showing) {
            post([ad] { ad->emitFailed(AdError(errorOverlayBusy, "Another ad is on screen.")); });
            return;
        }
        const HouseAdSettings& s = settings[slot(ad->kind)];
        if (s.showFails || s.outcome == Outcome::failShow) {
            // A failed show uses the ad up; the next attempt reports that it has already been
            // shown.
            ad->state = State::done;
            post([ad, text = s.showError] { ad->emitFailed(AdError(errorShow, text)); });
            return;
        }
        ad->state = State::showing;
        showing = ad;
        shownSettings = s;
        shownAt = worker->now();
        rewardGranted = false;
        // Both events go in one task, so no other callback can come between them.
        post([ad] {
            ad->emitOpened();
            ad->emitImpression();
        });
    }

    // Takes the ad off the screen without a closed event.
    void destroy(HouseAdEvents* ad) {
        std::lock_guard lock(mutex);
        ad->state = HouseAdEvents::State::destroyed;
        if (showing.get() == ad) showing.reset();
    }

    // Says nothing about the overlay: it is true for a loaded ad even while another one is on
    // screen.
    bool canShow(const HouseAdEvents* ad) const {
        std::lock_guard lock(mutex);
        return !stopped && ad->state == HouseAdEvents::State::loaded;
    }
};

namespace {

// One class for both kinds: Base is InterstitialAd or RewardedAd.
template <class Base>
class HouseAd : public Base, public HouseAdEvents, public std::enable_shared_from_this<HouseAd<Base>> {
public:
    HouseAd(std::shared_ptr<HouseAdSdk::Core> core, AdKind adKind, ResponseInfo info)
        : core_(std::move(core)), info_(std::move(info)) {
        kind = adKind;
    }

    bool canShow() const override { return core_->canShow(this); }
    void destroy() override {
        core_->destroy(this);
        this->dropHandlers();
        std::lock_guard lock(rewardMutex_);
        onReward_ = nullptr;
    }
    std::optional<ResponseInfo> responseInfo() const override { return info_; }

    void emitOpened() override { this->raiseOpened(); }
    void emitImpression() override { this->raiseImpressionRecorded(); }
    void emitClicked() override { this->raiseClicked(); }
    void emitClosed() override { this->raiseClosed(); }
    void emitFailed(const AdError& error) override { this->raiseFailed(error); }
    void emitReward(const Reward& reward) override {
        std::function<void(Reward)> handler;
        {
            std::lock_guard lock(rewardMutex_);
            // Copied out so that the handler runs without the lock; a handler that destroys its
            // own ad takes rewardMutex_ again and would otherwise deadlock.
            handler = onReward_;
        }
        if (handler) handler(reward);
    }

protected:
    void showWith(std::function<void(Reward)> onReward) {
        {
            std::lock_guard lock(rewardMutex_);
            // Stored before the show starts, so the handler is in place when the reward event
            // reaches the worker.
            onReward_ = std::move(onReward);
        }
        core_->show(this->shared_from_this());
    }

private:
    std::shared_ptr<HouseAdSdk::Core> core_;
    ResponseInfo info_;
    std::mutex rewardMutex_;
    std::function<void(Reward)> onReward_;
};

class HouseInterstitial final : public HouseAd<InterstitialAd> {
public:
    using HouseAd::HouseAd;
    void show() override { showWith(nullptr); }
};

class HouseRewarded final : public HouseAd<RewardedAd> {
public:
    using HouseAd::HouseAd;
    void show(std::function<void(Reward)> onReward) override { showWith(std::move(onReward)); }
};

// Starts a load of ad class Ad; `done` is called on the worker after the load delay.
template <class Ad, class Callback>
void startLoad(const std::shared_ptr<HouseAdSdk::Core>& core, AdKind kind, const std::string& adUnitId,
               const AdRequest& request, Callback done) {
    std::lock_guard lock(core->mutex);
    // Recorded before the checks, so lastRequest() also reports loads that fail.
    core->lastRequest[slot(kind)] = HouseAdSdk::RequestRecord{adUnitId, request.keywords};
    if (core->stopped) return;
    const HouseAdSettings& s = core->settings[slot(kind)];
    // The result is fixed now and only delivered later: settings changed during the delay do not
    // affect this load. An empty unit id takes precedence over a missing fill.
    std::optional<AdError> error;
    if (adUnitId.empty())
        error = AdError(errorInvalidRequest, "Invalid request: the ad unit id is empty.");
    else if (!s.fill || s.outcome == Outcome::failLoad)
        error = AdError(errorNoFill, s.noFillError);
    ResponseInfo info("house-" + std::to_string(core->nextResponseId++), adUnitId, "HouseAdSdk");
    // A negative delay counts as zero: at clock 5, a delay of 1.5 is due at 6.5 and a delay of -1
    // at 5.
    double due = core->worker->now() + std::max(0.0f, s.loadDelaySeconds);
    // The task holds the core weakly: a load pending at shutdown must not keep it alive.
    std::weak_ptr<HouseAdSdk::Core> weak = core;
    core->worker->post(due, [weak, kind, error, info, done = std::move(done)] {
        auto alive = weak.lock();
        if (!alive) return;
        if (error) {
            done(nullptr, error);
            return;
        }
        // The ad holds the core strongly, so it stays usable after the SDK is gone, when canShow()
        // is false and show() does nothing. It must be owned by a shared_ptr, because showing it
        // calls shared_from_this().
        done(std::make_shared<Ad>(alive, kind, info), std::nullopt);
    });
}

}  // namespace

HouseAdSdk::HouseAdSdk() : core_(std::make_shared<Core>()) {}

HouseAdSdk::~HouseAdSdk() {
    {
        std::lock_guard lock(core_->mutex);
        // Set before the join, so that callbacks still running cannot queue more work.
        core_->stopped = true;
    }
    // Joined outside the lock, and the worker itself stays in place until the core goes:
    // a callback running now may still call into the SDK (clock(), overlay(), press()),
    // and those reach the worker.
    core_->worker->stop();
    // Declared outside the block so that the ad is released after the mutex is unlocked.
    std::shared_ptr<HouseAdEvents> shown;
    {
        std::lock_guard lock(core_->mutex);
        shown = std::move(core_->showing);  // breaks the ad -> core -> ad cycle of a shown ad
    }
}

void HouseAdSdk::initialise(InitCallback done) {
    std::lock_guard lock(core_->mutex);
    if (core_->stopped) return;
    double due = core_->worker->now() + std::max(0.0f, core_->initDelay);
    core_->worker->post(due, [done = std::move(done)] {
        done(InitStatus{true, "House ads ready (offline)."});
    });
}

void HouseAdSdk::loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  InterstitialLoadCallback done) {
    startLoad<HouseInterstitial>(core_, AdKind::interstitial, adUnitId, request, std::move(done));
}

void HouseAdSdk::loadRewarded(const std::string& adUnitId, const AdRequest& request,
                              RewardedLoadCallback done) {
    startLoad<HouseRewarded>(core_, AdKind::rewarded, adUnitId, request, std::move(done));
}

HouseAdSettings HouseAdSdk::settings(AdKind kind) const {
    std::lock_guard lock(core_->mutex);
    return core_->settings[slot(kind)];
}

void HouseAdSdk::setSettings(AdKind kind, HouseAdSettings settings) {
    std::lock_guard lock(core_->mutex);
    core_->settings[slot(kind)] = std::move(settings);
}

void HouseAdSdk::setOutcome(AdKind kind, Outcome outcome) {
    std::lock_guard lock(core_->mutex);
    core_->settings[slot(kind)].outcome = outcome;
}

void HouseAdSdk::setHeadlessDefaults() {
    std::lock_guard lock(core_->mutex);
    for (auto& s : core_->settings) s.outcome = Outcome::reward;
}

float HouseAdSdk::initialiseDelay() const {
    std::lock_guard lock(core_->mutex);
    return core_->initDelay;
}

void HouseAdSdk::setInitialiseDelay(float seconds) {
    std::lock_guard lock(core_->mutex);
    core_->initDelay = seconds;
}

std::optional<HouseAdSdk::RequestRecord> HouseAdSdk::lastRequest(AdKind kind) const {
    std::lock_guard lock(core_->mutex);
    return core_->lastRequest[slot(kind)];
}

AdOverlayState HouseAdSdk::overlay() const {
    std::lock_guard lock(core_->mutex);
    AdOverlayState state;
    if (!core_->showing) return state;
    const Core& c = *core_;
    state.visible = true;
    state.kind = c.showing->kind;
    state.title = c.shownSettings.title;
    state.body = c.shownSettings.body;
    // Clamped, as an unscripted ad stays up past its countdown: a span of 5 with 6 elapsed shows
    // 0.
    state.secondsLeft = static_cast<float>(std::max(0.0, c.span() - c.elapsed()));
    state.rewardGranted = c.rewardGranted;
    state.closeAvailable = c.closeAvailable();
    return state;
}

void HouseAdSdk::update(float clockSeconds) {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    if (c.stopped) return;
    c.worker->advance(clockSeconds);
    if (!c.showing) return;
    bool reachedEnd = c.elapsed() >= c.span();
    // rewardGranted keeps later frames from granting again. An unscripted ad earns its reward here
    // but stays up until the player closes it.
    if (reachedEnd && c.showing->kind == AdKind::rewarded && !c.rewardGranted &&
        c.shownSettings.outcome != Outcome::close) {
        c.rewardGranted = true;
        c.post([ad = c.showing, reward = c.shownSettings.reward] { ad->emitReward(reward); });
    }
    // Comes after the reward, since closing empties showing. With a show at clock 10 and a
    // scripted end of 0.5, update(10.4) changes nothing and update(10.5) queues the reward and
    // then the closing.
    if (reachedEnd && c.scripted()) c.closeShowing();
}

bool HouseAdSdk::press(float u, float v) {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    if (!c.showing) return false;
    // overlay() leaves closeControl at its default, so a fresh state has the same rectangle as the
    // drawn one.
    AdOverlayState geometry;
    if (geometry.closeControl.contains(u, v)) {
        // A press on the control before closing is allowed is swallowed, and does not count as a
        // click on the ad.
        if (c.closeAvailable()) c.closeShowing();
        return true;
    }
    c.post([ad = c.showing] { ad->emitClicked(); });
    return true;
}

bool HouseAdSdk::back() {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    if (!c.showing) return false;
    if (c.closeAvailable()) c.closeShowing();
    return true;
}

void HouseAdSdk::waitForCallbacks() {
    // The wait happens without the mutex, because callbacks may need it to finish, for example to
    // show the ad just loaded.
    ClockWorker* worker;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->stopped) return;
        worker = core_->worker.get();
    }
    // From one of its own callbacks the worker would wait for itself.
    if (worker->onWorker()) return;
    // The worker outlives this call: only the destructor, on the owning thread, resets it.
    worker->waitIdle();
}

float HouseAdSdk::clock() const {
    std::lock_guard lock(core_->mutex);
    return static_cast<float>(core_->worker->now());
}

HouseAdSdk* houseAds() {
    return dynamic_cast<HouseAdSdk*>(&sdk());
}

AdOverlayState currentAdOverlay() {
    HouseAdSdk* house = houseAds();
    return house ? house->overlay() : AdOverlayState{};
}

void updateAdOverlay(float clockSeconds) {
    if (HouseAdSdk* house = houseAds()) house->update(clockSeconds);
}

bool pressAdOverlay(float u, float v) {
    HouseAdSdk* house = houseAds();
    return house && house->press(u, v);
}

bool backAdOverlay() {
    HouseAdSdk* house = houseAds();
    return house && house->back();
}

}  // namespace engine::ads
