#include "engine/services/AdSdk.h"

#include "engine/services/HouseAdSdk.h"

namespace engine::ads {

std::optional<AdKind> parseAdKind(std::string_view word) {
    if (word == "interstitial") return AdKind::interstitial;
    if (word == "rewarded") return AdKind::rewarded;
    return std::nullopt;
}

std::string_view toString(AdKind kind) {
    return kind == AdKind::interstitial ? "interstitial" : "rewarded";
}

std::string ResponseInfo::toString() const {
    return "{ResponseId: " + responseId_ + ", AdUnitId: " + adUnitId_ + ", Source: " + source_ + "}";
}

template <class Member>
auto FullScreenAd::handlerCopy(Member member) const {
    std::lock_guard lock(handlersMutex_);
    return handlers_.*member;
}

void FullScreenAd::onImpressionRecorded(std::function<void()> handler) {
    std::lock_guard lock(handlersMutex_);
    handlers_.impression = std::move(handler);
}

void FullScreenAd::onClicked(std::function<void()> handler) {
    std::lock_guard lock(handlersMutex_);
    handlers_.clicked = std::move(handler);
}

void FullScreenAd::onFullScreenContentOpened(std::function<void()> handler) {
    std::lock_guard lock(handlersMutex_);
    handlers_.opened = std::move(handler);
}

void FullScreenAd::onFullScreenContentClosed(std::function<void()> handler) {
    std::lock_guard lock(handlersMutex_);
    handlers_.closed = std::move(handler);
}

void FullScreenAd::onFullScreenContentFailed(std::function<void(AdError)> handler) {
    std::lock_guard lock(handlersMutex_);
    handlers_.failed = std::move(handler);
}

// Handlers are copied out and called without the lock, so that a handler may subscribe,
// destroy the ad or show another one without deadlocking.
void FullScreenAd::raiseImpressionRecorded() {
    if (auto h = handlerCopy(&Handlers::impression)) h();
}
void FullScreenAd::raiseClicked() {
    if (auto h = handlerCopy(&Handlers::clicked)) h();
}
void FullScreenAd::raiseOpened() {
    if (auto h = handlerCopy(&Handlers::opened)) h();
}
void FullScreenAd::raiseClosed() {
    if (auto h = handlerCopy(&Handlers::closed)) h();
}
void FullScreenAd::raiseFailed(const AdError& error) {
    if (auto h = handlerCopy(&Handlers::failed)) h(error);
}

void FullScreenAd::dropHandlers() {
    Handlers old;
    {
        std::lock_guard lock(handlersMutex_);
        std::swap(old, handlers_);
    }
    // `old` goes here, off the lock: its captures may own things whose destructors call back.
}

namespace {
std::mutex holderMutex;
std::unique_ptr<AdSdk> holder;
}  // namespace

AdSdk& sdk() {
    std::lock_guard lock(holderMutex);
    if (!holder) holder = std::make_unique<HouseAdSdk>();
    return *holder;
}

void setSdk(std::unique_ptr<AdSdk> replacement) {
    std::unique_ptr<AdSdk> old;
    {
        std::lock_guard lock(holderMutex);
        old = std::move(holder);
        holder = std::move(replacement);
    }
    // The old SDK joins its worker here, outside the lock, in case one of its callbacks
    // is reaching for sdk() right now.
}

}  // namespace engine::ads
