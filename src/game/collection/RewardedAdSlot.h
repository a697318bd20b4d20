#pragma once
// The one rewarded ad the collection screen holds to pay for a save: loading it, taking
// over a loaded one, showing it, and the flags by which the SDK's handlers hand their news
// to the frame tick.
//
// Threads: the advertising SDK calls its handlers on its own worker. They touch only the
// AdHandover (atomic flags, and the loaded ad published by a flag) and the log; the main
// thread takes over in adoptLoadedAd() and the take...() calls. The handover is shared
// with the handlers and outlives the slot, so a callback that arrives after a scene change
// reaches live memory and does nothing.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/services/AdSdk.h"

namespace game {

// Shared between the ad SDK's worker threads and the frame tick.
struct AdHandover {
    std::atomic<bool> adDone{false};
    std::atomic<bool> rewardGot{false};
    // The clicked handler's request to hide the ad screen.
    std::atomic<bool> adClicked{false};
    // A loaded ad waits in `loaded` while this is set. The load callback writes it and then
    // sets the flag; whoever clears the flag with an exchange (the main thread taking it, or
    // the callback taking back an ad nobody wants any more) alone reads it afterwards.
    std::atomic<bool> loadedReady{false};
    std::shared_ptr<engine::ads::RewardedAd> loaded;
    // The load whose callback may still publish; older loads' ads are destroyed unseen.
    std::atomic<std::uint64_t> loadGeneration{0};
    // The last load that came back without an ad (0: none); it counts only while it is
    // still the current one.
    std::atomic<std::uint64_t> failedGeneration{0};
};

class RewardedAdSlot {
public:
    RewardedAdSlot() = default;
    RewardedAdSlot(const RewardedAdSlot&) = delete;
    RewardedAdSlot& operator=(const RewardedAdSlot&) = delete;

    // Releases the held ad and asks the SDK for a new one of `adUnitId`; an ad of an older
    // load that still arrives is released unseen.
    void load(const std::string& adUnitId);
    // Takes over an ad that the load callback has published. Main thread.
    void adoptLoadedAd();
    // A load was asked for and has not answered yet: at most one is under way at a time.
    bool loading() const { return loading_; }
    // The current load's failure, taken once (it ends the load).
    bool takeLoadFailed();
    // An ad is held and can be shown (after taking over a loaded one).
    bool ready();
    // Shows the held ad (ready() first); the reward and the close reach the flags.
    void show();
    // The handlers' news, each taken once: a click, and the end of a showing (closed or
    // failed to open) with whether the reward was earned first.
    bool takeClicked();
    bool takeDone();
    bool takeReward();
    // Releases the held ad, so that none of its handlers runs any more, and makes a load
    // still on its way release its ad.
    void release();

    // ---- inspection and testing ----
    const std::shared_ptr<engine::ads::RewardedAd>& held() const { return rewardedAd_; }
    const std::shared_ptr<AdHandover>& handover() const { return handover_; }

private:
    std::shared_ptr<engine::ads::RewardedAd> rewardedAd_;  // the held ad, main thread only
    bool loading_ = false;                                 // main thread only
    std::shared_ptr<AdHandover> handover_ = std::make_shared<AdHandover>();
};

}  // namespace game
