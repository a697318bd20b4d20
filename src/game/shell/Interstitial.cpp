/*
 * Carries one ad from SDK start-up to the loading overlay. onStart initialises the SDK, whose
 * callback requests the ad; the load callback stores it, attaches its handlers and then sets
 * `adLoaded`, which ShowAd checks. Once an ad has been shown, its closed or failed handler raises
 * a flag, and onFrame turns that flag into the overlay on the main thread. Without a usable ad,
 * ShowAd takes the short way and reveals the overlay itself.
 */
#include "game/shell/Interstitial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

namespace ads = engine::ads;

void Interstitial::onStart() {
    if (loadingImage) loadingImage->setActive(false);
    ads::sdk().initialise(callbacks_.wrap([this](ads::InitStatus) { LoadInterstitialAd(); }));
}

void Interstitial::LoadInterstitialAd() {
    // Taking the flag first means no reader can reach the handle while it is released.
    if (adLoaded.exchange(false, std::memory_order_acq_rel)) {
        // A set flag implies a handle that is not null, because the load callback stores the
        // handle before it sets the flag. No separate null check is needed here, in ShowAd or in
        // onDestroy.
        interstitialAd->destroy();
        interstitialAd.reset();
    }
    engine::log::info("Loading the interstitial ad.");
    ads::AdRequest request;
    request.addKeyword(std::string(requestKeyword));
    ads::sdk().loadInterstitial(
        _adUnitId, request,
        callbacks_.wrap([this](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
            if (!ad || error) {
                engine::log::error("Interstitial ad failed to load an ad with error : " +
                                   (error ? error->message() : std::string()));
                // `adLoaded` stays false after a failed load, and nothing here tries again, so
                // ShowAd will go straight to the overlay.
                return;
            }
            const auto info = ad->responseInfo();
            engine::log::info("Interstitial ad loaded with response : " +
                              (info ? info->toString() : std::string()));
            interstitialAd = std::move(ad);
            // Handlers are attached before the flag is set, so an ad that ShowAd can see already
            // reports its closing. If the flag came first, an ad could be shown and closed
            // unnoticed, and the overlay would never appear.
            RegisterEventHandlers(*interstitialAd);
            adLoaded.store(true, std::memory_order_release);
        }));
}

// These handlers run on the SDK's thread, so they only log or set an atomic flag and leave scene
// objects to onFrame.
void Interstitial::RegisterEventHandlers(ads::InterstitialAd& ad) {
    ad.onImpressionRecorded(
        callbacks_.wrap([] { engine::log::info("Interstitial ad recorded an impression."); }));
    ad.onClicked(callbacks_.wrap([] { engine::log::info("Interstitial ad was clicked."); }));
    ad.onFullScreenContentOpened(
        callbacks_.wrap([] { engine::log::info("Interstitial ad full screen content opened."); }));
    ad.onFullScreenContentClosed(
        callbacks_.wrap([this] { adClosed.store(true, std::memory_order_release); }));
    ad.onFullScreenContentFailed(callbacks_.wrap([this](ads::AdError error) {
        adFailed.store(true, std::memory_order_release);
        engine::log::error("Interstitial ad failed to open full screen content with error : " +
                           error.message());
    }));
}

void Interstitial::ShowAd() {
    const bool held = adLoaded.load(std::memory_order_acquire);
    // The order of the test matters: the handle is touched only once the flag has been seen set.
    // canShow() is asked as well, since a loaded ad may no longer be showable.
    const bool canShow = held && interstitialAd->canShow();
    if (canShow) {
        engine::log::info("Showing interstitial ad.");
        interstitialAd->show();
        // The overlay stays hidden for now; the closed or failed flag brings it up later.
        return;
    }
    engine::log::info("Interstitial ad is not ready yet.False");
    revealLoadingImage();
}

void Interstitial::onFrame() {
    // Looked at before they are taken: an exchange is a locked write of the line every
    // frame, and the flags are nearly always clear.
    if (adClosed.load(std::memory_order_acquire) && adClosed.exchange(false, std::memory_order_acq_rel))
        revealLoadingImage();
    if (adFailed.load(std::memory_order_acquire) && adFailed.exchange(false, std::memory_order_acq_rel))
        revealLoadingImage();
}

void Interstitial::onDestroy() {
    // After close() no callback of this component runs or is still running.
    callbacks_.close();
    // Must follow close(): a load finishing after this check would otherwise store an ad that
    // nobody here destroys.
    if (adLoaded.exchange(false, std::memory_order_acq_rel)) {
        interstitialAd->destroy();
        interstitialAd.reset();
    }
}

void Interstitial::revealLoadingImage() {
    if (loadingImage) loadingImage->setActive(true);
}

}  // namespace game
