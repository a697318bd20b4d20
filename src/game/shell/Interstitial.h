#pragma once
// The full-screen advertisement between the lobby and the race. When its object first
// becomes active it hides the loading overlay, starts the ad SDK and, once the SDK is
// ready, loads one interstitial. ShowAd shows that ad when it can be shown and reveals the
// overlay on the frame tick after the ad has closed or failed to open; with no ad to show
// it reveals the overlay at once. Revealing the overlay starts the load of the race.
//
// Threads: the SDK calls back on its own thread. The closed and failed handlers only set
// an atomic flag that the frame tick consumes; the loaded ad is handed over through a plain
// handle that the load callback writes before it publishes `adLoaded` (release), and that
// the main thread reads only after seeing the flag (acquire). One ad is loaded per life of
// the controller, so the handle is written once before anyone reads it.
//
// Lifetime: every callback given to the SDK goes through a CallbackScope that onDestroy
// closes, so a load or an ad event that arrives after the lobby is gone (a scene change
// while a load is pending) calls nothing of this component.
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/services/AdSdk.h"
#include "engine/services/CallbackScope.h"

namespace engine {
class GameObject;
}

namespace game {

class Interstitial : public engine::Component {
public:
    // Set with the scene set-up: the loading overlay.
    engine::GameObject* loadingImage = nullptr;

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    // Bound to a lobby control.
    void ShowAd();
    // Called by the SDK's initialisation callback.
    void LoadInterstitialAd();

    // The fixed keyword of the ad request.
    static constexpr std::string_view requestKeyword = engine::ads::defaultRequestKeyword;

private:
    void RegisterEventHandlers(engine::ads::InterstitialAd& ad);
    void revealLoadingImage();

    std::string _adUnitId{engine::ads::defaultInterstitialUnitId};
    // Written by the load callback before `adLoaded` is published; read after it.
    std::shared_ptr<engine::ads::InterstitialAd> interstitialAd;
    std::atomic<bool> adLoaded{false};
    std::atomic<bool> adClosed{false};
    std::atomic<bool> adFailed{false};
    engine::ads::CallbackScope callbacks_;
};

}  // namespace game
