/*
 * Turns ad outcomes into script words and back, and fills in the starting settings for a kind of
 * ad. The two word functions mirror each other, so a new outcome needs its word in both or it
 * won't survive a round trip.
 */
#include "engine/services/HouseAdSettings.h"

namespace engine::ads {

std::optional<Outcome> parseOutcome(std::string_view word) {
    if (word == "interactive") return Outcome::interactive;
    if (word == "reward") return Outcome::reward;
    if (word == "close") return Outcome::close;
    if (word == "fail-load") return Outcome::failLoad;
    if (word == "fail-show") return Outcome::failShow;
    // Matching is exact, so "Close" with a capital is unknown too.
    return std::nullopt;
}

std::string_view toString(Outcome outcome) {
    switch (outcome) {
        case Outcome::interactive:
            return "interactive";
        case Outcome::reward:
            return "reward";
        case Outcome::close:
            return "close";
        case Outcome::failLoad:
            return "fail-load";
        case Outcome::failShow:
            return "fail-show";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "interactive";
}

HouseAdSettings defaultSettings(AdKind kind) {
    HouseAdSettings s;
    if (kind == AdKind::interstitial) {
        s.countdownSeconds = 3.0f;
        s.title = "Thanks for playing";
        s.body = "A word from the house. You can close this in a moment.";
    } else {
        s.countdownSeconds = 5.0f;
        s.title = "A reward for watching";
        s.body = "Watch to the end to earn your reward. Closing early forfeits it.";
    }
    return s;
}

}  // namespace engine::ads
