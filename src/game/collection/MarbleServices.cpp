// The collection screen's two outside services: the gallery picker that gives a marble its
// photo, and the rewarded ad that pays for a save.
#include <filesystem>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/image/HtmlColor.h"
#include "engine/services/GalleryPicker.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleLook.h"
#include "game/collection/MarbleManager.h"
#include "game/collection/MarblePicture.h"

namespace game {
namespace {

// The one keyword of every rewarded ad request.
constexpr const char* kRewardedKeyword = "marbles";

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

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

void MarbleManager::OnImageButtonClick() {
    PickImage();
}

void MarbleManager::PickImage() {
    std::weak_ptr<int> alive = life_;
    engine::galleryPicker().pickImage(kPickTitle, kPickMimeFilter,
                                      [this, alive](std::optional<std::string> path) {
                                          // The lobby may have been left while the picker was open.
                                          if (alive.expired()) return;
                                          onImagePicked(path);
                                      });
}

void MarbleManager::onImagePicked(const std::optional<std::string>& path) {
    if (!path) return;
    std::shared_ptr<engine::Picture> picture =
        LoadTextureFromFile(*path, pickedPictureMaxSide, pickedPictureFormat, pickedPictureMipmap);
    if (!picture) {
        // A file that is there but is no picture is a different trouble from a missing one.
        if (fileExists(*path))
            engine::log::error("Cannot read the picture at " + *path);
        else
            engine::log::error("Failed to load image at path: " + *path);
        return;
    }
    std::shared_ptr<engine::Sprite> sprite = engine::makeSprite(std::move(picture));
    engine::Image* image = bigPreviewImage();
    if (!image) return;
    image->sprite = sprite;
    saveSprite = sprite;
}

void MarbleManager::LoadRewardedAd() {
    adoptLoadedAd();
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    engine::log::info("Loading the rewarded ad.");
    engine::ads::AdRequest request;
    request.addKeyword(kRewardedKeyword);
    const std::uint64_t generation = handover_->loadGeneration.fetch_add(1) + 1;
    std::shared_ptr<AdHandover> handover = handover_;
    engine::ads::sdk().loadRewarded(
        _adUnitId, request,
        [handover, generation](std::shared_ptr<engine::ads::RewardedAd> ad,
                               std::optional<engine::ads::AdError> error) {
            if (!ad || error) {
                engine::log::error("Rewarded ad failed to load an ad with error : " +
                                   (error ? error->message() : std::string()));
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

void MarbleManager::adoptLoadedAd() {
    // Claimed by the exchange: the load callback may try to take back an ad it published
    // for a screen that has moved on.
    if (!handover_->loadedReady.exchange(false)) return;
    std::shared_ptr<engine::ads::RewardedAd> ad = std::move(handover_->loaded);
    if (rewardedAd && rewardedAd != ad) rewardedAd->destroy();
    rewardedAd = std::move(ad);
}

void MarbleManager::ShowRewardedAd() {
    adoptLoadedAd();
    if (!rewardedAd || !rewardedAd->canShow()) {
        engine::log::info("Rewarded ad is not ready to be shown yet ");
        return;
    }
    adScreenOff();
    std::shared_ptr<AdHandover> handover = handover_;
    rewardedAd->show([handover](engine::ads::Reward) {
        // rewardGot first: the frame tick reads it only after it has seen adDone.
        handover->rewardGot.store(true);
        handover->adDone.store(true);
    });
}

void MarbleManager::adScreenOn() {
    if (AdScreen) AdScreen->setActive(true);
    setAdMarblePreview();
}

void MarbleManager::setAdMarblePreview() {
    engine::Image* big = bigPreviewImage();
    if (!big) return;
    engine::log::info("marble color is " + engine::toHtmlColor(big->tint));
    engine::GameObject* child = bigMarbleImage2 ? bigMarbleImage2->findChild(kImageChild) : nullptr;
    if (!child) {
        engine::log::error("No big marble child object found with the specified name.");
        return;
    }
    auto* adImage = child->getComponent<engine::Image>();
    if (!adImage) {
        engine::log::error("No Image component found on big marble child object.");
        return;
    }
    adImage->sprite = big->sprite;
    adImage->tint = big->tint;
    engine::log::info("marble color is here " + engine::toHtmlColor(big->tint));
}

void MarbleManager::adScreenOff() {
    if (AdScreen) AdScreen->setActive(false);
    engine::log::info("ad screen off");
}

}  // namespace game
