// The collection's rewarded ad: the load with its callback, the handlers, the show.
#include "game/collection/RewardedAdSlot.h"

#include <optional>
#include <utility>

#include "engine/core/Log.h"

namespace game {
namespace {

// The one keyword of every rewarded ad request.
constexpr const char* kRewardedKeyword = "marbles";

// Subscribes the closed, failed and clicked handlers, in that order. They run on the
// SDK's worker and touch only the handover and the log.
void RegisterEventHandlers(engine::ads::RewardedAd& ad, const std::shared_ptr<AdHandover>& handover) {
    ad.onFullScreenContentClosed([handover] {
        engine::log::info("Rewarded Ad full screen content closed.");
        handover->adDone.store(true);
    });
    ad.onFullScreenContentFailed([handover](engine::ads::AdError error) {
        engine::log::error("Rewarded ad failed to open full screen content with error : " + error.message());
        handover->adDone.store(true);
    });
    // Hiding the ad screen touches a scene object: the frame tick does it.
    ad.onClicked([handover] { handover->adClicked.store(true); });
}

}  // namespace

void RewardedAdSlot::load(const std::string& adUnitId) {
    adoptLoadedAd();
    if (rewardedAd_) {
        rewardedAd_->destroy();
        rewardedAd_.reset();
    }
    engine::log::info("Loading the rewarded ad.");
    engine::ads::AdRequest request;
    request.addKeyword(kRewardedKeyword);
    const std::uint64_t generation = handover_->loadGeneration.fetch_add(1) + 1;
    loading_ = true;
    std::shared_ptr<AdHandover> handover = handover_;
    engine::ads::sdk().loadRewarded(
        adUnitId, request,
        [handover, generation](std::shared_ptr<engine::ads::RewardedAd> ad,
                               std::optional<engine::ads::AdError> error) {
            if (!ad || error) {
                engine::log::error("Rewarded ad failed to load an ad with error : " +
                                   (error ? error->message() : std::string()));
                handover->failedGeneration.store(generation);
                return;
            }
            const auto info = ad->responseInfo();
            engine::log::info("Rewarded ad loaded with response : " +
                              (info ? info->toString() : std::string()));
            // An ad of a load that was superseded (or of a screen that is gone) is released
            // unseen, so that at most one ad is held.
            if (handover->loadGeneration.load() != generation || handover->loadedReady.load()) {
                ad->destroy();
                return;
            }
            RegisterEventHandlers(*ad, handover);
            handover->loaded = std::move(ad);
            handover->loadedReady.store(true);
            // The screen may have gone, or asked for a newer ad, since the check above: then
            // nobody takes this one, and whichever side claims it first deals with it.
            if (handover->loadGeneration.load() != generation && handover->loadedReady.exchange(false)) {
                std::shared_ptr<engine::ads::RewardedAd> unclaimed = std::move(handover->loaded);
                unclaimed->destroy();
            }
        });
}

void RewardedAdSlot::adoptLoadedAd() {
    // Claimed by the exchange: the load callback may try to take back an ad it published
    // for a screen that has moved on.
    if (!handover_->loadedReady.exchange(false)) return;
    loading_ = false;
    std::shared_ptr<engine::ads::RewardedAd> ad = std::move(handover_->loaded);
    if (rewardedAd_ && rewardedAd_ != ad) rewardedAd_->destroy();
    rewardedAd_ = std::move(ad);
}

bool RewardedAdSlot::ready() {
    adoptLoadedAd();
    return rewardedAd_ && rewardedAd_->canShow();
}

void RewardedAdSlot::show() {
    if (!rewardedAd_) return;
    std::shared_ptr<AdHandover> handover = handover_;
    rewardedAd_->show([handover](engine::ads::Reward) {
        // rewardGot first: the frame tick reads it only after it has seen adDone.
        handover->rewardGot.store(true);
        handover->adDone.store(true);
    });
}

bool RewardedAdSlot::takeLoadFailed() {
    if (!loading_ || handover_->failedGeneration.load() != handover_->loadGeneration.load()) return false;
    loading_ = false;
    return true;
}

bool RewardedAdSlot::takeClicked() {
    return handover_->adClicked.exchange(false);
}

bool RewardedAdSlot::takeDone() {
    return handover_->adDone.exchange(false);
}

bool RewardedAdSlot::takeReward() {
    return handover_->rewardGot.exchange(false);
}

void RewardedAdSlot::release() {
    adoptLoadedAd();
    // A newer load may still answer; moving the generation on makes it drop its ad.
    handover_->loadGeneration.fetch_add(1);
    loading_ = false;
    if (rewardedAd_) rewardedAd_->destroy();
    rewardedAd_.reset();
}

}  // namespace game
