#pragma once
// The built-in, offline advertising SDK: "house ads". No network. Initialisation and loads
// complete after a simulated delay; a shown ad becomes the one full-screen overlay that the
// runtime draws above every scene (it survives scene changes, as it lives here and not in
// a scene).
//
// Time: the SDK's clock is the app's clock time, fed once per frame through update() (the
// ads ignore the game's time scale). Delays, countdowns and scripted endings are measured
// on it, so a headless run on the virtual clock sees the same ad timings as a windowed one.
//
// Threads: every callback (initialisation, load completion, ad events, reward) arrives on
// the SDK's worker thread, by design. All public operations are safe from any thread.
// Event order of a show: opened, impression, then (rewarded) the reward when earned, then
// closed; a show that fails raises only the failed event and puts nothing on screen.
// Destroying the SDK drops the callbacks not yet started and joins the worker.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/services/AdSdk.h"
#include "engine/services/HouseAdSettings.h"

namespace engine::ads {

class HouseAdSdk : public AdSdk {
public:
    HouseAdSdk();
    ~HouseAdSdk() override;
    HouseAdSdk(const HouseAdSdk&) = delete;
    HouseAdSdk& operator=(const HouseAdSdk&) = delete;

    void initialise(InitCallback done) override;
    void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          InterstitialLoadCallback done) override;
    void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                      RewardedLoadCallback done) override;

    // Settings, per kind; read by a load when it starts and by a show when it starts.
    HouseAdSettings settings(AdKind kind) const;
    void setSettings(AdKind kind, HouseAdSettings settings);
    void setOutcome(AdKind kind, Outcome outcome);
    // Headless runs: every shown ad is watched to the end and ends by itself (the outcome
    // `reward` for both kinds). A later setOutcome overrides it per kind.
    void setHeadlessDefaults();
    float initialiseDelay() const;
    void setInitialiseDelay(float seconds);

    // The unit id and keywords of the last load of a kind; none before the first.
    struct RequestRecord {
        std::string adUnitId;
        std::set<std::string> keywords;
    };
    std::optional<RequestRecord> lastRequest(AdKind kind) const;

    // The overlay: a snapshot for drawing.
    AdOverlayState overlay() const;
    // Once per frame with the frame's clock time in seconds (monotonic; an earlier value
    // is ignored). Runs due loads, counts the shown ad down, grants rewards, ends ads
    // under a scripted outcome.
    void update(float clockSeconds);
    // A press at (u, v) in screen coordinates 0..1. True when the overlay took it: any
    // press while an ad is visible. On the available close control it closes the ad; on
    // the ad's body it raises the clicked event.
    bool press(float u, float v);
    // The back button (Escape) while an ad is visible: it closes the ad as the close
    // control does once that is offered, and does nothing before. True when an ad is
    // visible (it takes the key either way).
    bool back();

    // Blocks until every callback due at the current clock has run (tests, shutdown order).
    // Returns at once when called from one of the SDK's callbacks.
    void waitForCallbacks();
    // The clock time last fed through update().
    float clock() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

// The process-wide SDK when it is the house-ad one, else null.
HouseAdSdk* houseAds();

// For the app, acting on the process-wide SDK; with another SDK installed the overlay is
// never visible, updating does nothing and no press is taken.
AdOverlayState currentAdOverlay();
void updateAdOverlay(float clockSeconds);
bool pressAdOverlay(float u, float v);
bool backAdOverlay();

}  // namespace engine::ads
