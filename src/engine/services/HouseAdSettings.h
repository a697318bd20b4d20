#pragma once
// The knobs of the offline house-ad SDK, one set per kind of ad, and the state of its
// full-screen overlay that the runtime draws.
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/AdSdk.h"

namespace engine::ads {

// How loads and shows of one kind of ad go.
enum class Outcome {
    interactive,  // the player closes the ad (the close control); no ending by itself
    reward,       // watched to the end: a rewarded ad grants its reward, then the ad closes
    close,        // closed before the reward: no reward
    failLoad,     // every load fails with the no-fill error
    failShow,     // loads succeed, every show fails to open with the show error
};

// The automation script's words: "interactive", "reward", "close", "fail-load", "fail-show".
std::optional<Outcome> parseOutcome(std::string_view word);
std::string_view toString(Outcome outcome);

// All times are in seconds of clock time as fed to the SDK's update (ads do not follow
// the game's time scale). Loads read the settings when they start; shows when they start.
struct HouseAdSettings {
    float loadDelaySeconds = 0.3f;
    // False: loads fail with `noFillError` (as does Outcome::failLoad).
    bool fill = true;
    std::string noFillError = "No fill: no house ad is available.";
    // True: shows fail to open with `showError` (as does Outcome::failShow).
    bool showFails = false;
    std::string showError = "The house ad could not be shown.";
    // Interstitial: time until the close control is available. Rewarded: time the player
    // watches before the reward is granted; the close control is there from the start and
    // closing earlier forfeits the reward.
    float countdownSeconds = 5.0f;
    // Under Outcome::reward and Outcome::close a shown ad ends by itself this long after it
    // opened (kept below one second), its countdown compressed to the same span.
    float scriptedEndSeconds = 0.5f;
    Outcome outcome = Outcome::interactive;
    std::string title;
    std::string body;
    Reward reward{"reward", 1.0};
};

// The defaults of each kind: an interstitial's close control comes after 3 s, a rewarded
// ad grants its reward after 5 s.
HouseAdSettings defaultSettings(AdKind kind);

// A rectangle in screen coordinates 0..1, origin top-left, v downwards.
struct OverlayRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float u, float v) const { return u >= x && u <= x + w && v >= y && v <= y + h; }
};

// A snapshot of the full-screen ad, taken under the SDK's lock. While `visible` the
// runtime draws it above every scene and routes presses to it.
struct AdOverlayState {
    bool visible = false;
    AdKind kind = AdKind::interstitial;
    std::string title, body;
    // Countdown left: until the close control (interstitial) or the reward (rewarded).
    float secondsLeft = 0;
    bool rewardGranted = false;
    bool closeAvailable = false;
    OverlayRect closeControl{0.84f, 0.02f, 0.14f, 0.08f};
};

}  // namespace engine::ads
