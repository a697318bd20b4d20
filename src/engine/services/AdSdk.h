#pragma once
// The advertising SDK as the game sees it: initialise, load interstitial and rewarded ads
// by ad unit id with a request that carries keywords, ask whether a loaded ad can be shown,
// show it, destroy it, and subscribe to its events.
//
// Threads: every operation may be called from the main thread while the SDK runs callbacks
// on its own worker threads. Callbacks (initialisation, load completion, ad events, reward)
// may arrive on any thread; a handler must therefore touch only thread-safe state (atomics,
// the log) and hand scene work to the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine::ads {

enum class AdKind { interstitial, rewarded };

// "interstitial" / "rewarded" (the automation script's words); none for anything else.
std::optional<AdKind> parseAdKind(std::string_view word);
std::string_view toString(AdKind kind);

// Ad unit ids and the request keyword the game uses unless its settings say otherwise.
inline constexpr std::string_view defaultInterstitialUnitId = "house/interstitial/lobby";
inline constexpr std::string_view defaultRewardedUnitId = "house/rewarded/save";
inline constexpr std::string_view defaultRequestKeyword = "game";

// Result of initialise(); `ready` is false only when the SDK could not start.
struct InitStatus {
    bool ready = true;
    std::string description;
};

// What a load asks for. Keywords are a set: adding one twice keeps one.
struct AdRequest {
    std::set<std::string> keywords;
    AdRequest& addKeyword(std::string keyword) {
        keywords.insert(std::move(keyword));
        return *this;
    }
};

// A load or show error: a code of the implementation and a text for the log.
class AdError {
public:
    AdError(int code, std::string message) : code_(code), message_(std::move(message)) {}
    int code() const { return code_; }
    const std::string& message() const { return message_; }

private:
    int code_;
    std::string message_;
};

// Where a loaded ad came from, as text for the log.
class ResponseInfo {
public:
    ResponseInfo(std::string responseId, std::string adUnitId, std::string source)
        : responseId_(std::move(responseId)), adUnitId_(std::move(adUnitId)), source_(std::move(source)) {}
    const std::string& responseId() const { return responseId_; }
    const std::string& adUnitId() const { return adUnitId_; }
    // "{ResponseId: ..., AdUnitId: ..., Source: ...}"
    std::string toString() const;

private:
    std::string responseId_, adUnitId_, source_;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// The events shared by both kinds of full-screen ad. Subscribing replaces the previous
// handler of that event; an empty function unsubscribes. Subscribing is safe while the SDK
// raises events on a worker: a handler that is being called finishes, the next event uses
// the new one. After `destroy()` no handler call starts.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    void onImpressionRecorded(std::function<void()> handler);
    void onClicked(std::function<void()> handler);
    void onFullScreenContentOpened(std::function<void()> handler);
    void onFullScreenContentClosed(std::function<void()> handler);
    void onFullScreenContentFailed(std::function<void(AdError)> handler);

    // True while the ad is loaded, not yet shown and not destroyed.
    virtual bool canShow() const = 0;
    // Releases the ad: it can no longer be shown, its handlers are dropped and, if it is
    // on screen, it leaves the screen without further events.
    virtual void destroy() = 0;
    // None when the ad carries no response information.
    virtual std::optional<ResponseInfo> responseInfo() const = 0;

protected:
    FullScreenAd() = default;
    // For implementations: call the current handler, if any, on the calling thread.
    void raiseImpressionRecorded();
    void raiseClicked();
    void raiseOpened();
    void raiseClosed();
    void raiseFailed(const AdError& error);
    void dropHandlers();

private:
    struct Handlers {
        std::function<void()> impression, clicked, opened, closed;
        std::function<void(AdError)> failed;
    };
    template <class Member>
    auto handlerCopy(Member member) const;

    mutable std::mutex handlersMutex_;
    Handlers handlers_;
};

class InterstitialAd : public FullScreenAd {
public:
    // Puts the ad on screen; opened, impression and later closed (or failed) follow.
    virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    // Like an interstitial; `onReward` is called once when the player has earned the reward.
    virtual void show(std::function<void(Reward)> onReward) = 0;
};

using InitCallback = std::function<void(InitStatus)>;
using InterstitialLoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
using RewardedLoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

class AdSdk {
public:
    virtual ~AdSdk() = default;

    // `done` is called once when the SDK is ready.
    virtual void initialise(InitCallback done) = 0;
    // `done` is called exactly once per load: with the ad and no error, or with no ad and
    // an error. Pending loads are cancelled without a call when the SDK is destroyed.
    virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  InterstitialLoadCallback done) = 0;
    virtual void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                              RewardedLoadCallback done) = 0;
};

// The process-wide SDK. The first call makes the built-in house-ad SDK unless setSdk came
// first. setSdk is for start-up and tests on the main thread: references taken from sdk()
// before it no longer hold afterwards.
AdSdk& sdk();
void setSdk(std::unique_ptr<AdSdk> replacement);

}  // namespace engine::ads
