/*
 * Drives the ad controller through a load, a show and each way these can end, and checks that the
 * overlay is revealed whenever there is no ad left to wait for. Time is in the tests' hands:
 * frame() moves the SDK's clock, waits for its callbacks and then runs a runtime frame, while
 * deliverWithoutAFrame() leaves the last step out. That gap separates what a callback does from
 * what the next frame does with it. The last test replaces the house SDK with a scripted one that
 * answers at once.
 */
#include "game/shell/Interstitial.h"

#include <gtest/gtest.h>

#include <memory>

#include "ShellTestKit.h"
#include "engine/services/HouseAdSdk.h"

namespace {

using engine::ads::AdKind;
using engine::ads::HouseAdSdk;
using engine::ads::Outcome;
using engine::log::LogCapture;

// A lobby reduced to the controller and the object it reveals; the SDK is a fresh house-ad
// SDK whose clock the test moves with the frames.
class InterstitialTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        auto sdk = std::make_unique<HouseAdSdk>();
        // The raw pointer is taken before ownership moves to the ads module, and is valid only
        // while this SDK stays installed.
        house = sdk.get();
        engine::ads::setSdk(std::move(sdk));
    }
    void TearDown() override {
        // The base class tears down first, while an SDK is still installed, and only then is the
        // SDK removed.
        ShellTest::TearDown();
        engine::ads::setSdk(nullptr);
    }

    void startLobby(bool overlayShownBySetUp = false) {
        start({shelltest::setup("Lobby",
                                [this, overlayShownBySetUp](engine::Scene& s) {
                                    overlay = &s.createObject("loadingImage");
                                    overlay->setActive(overlayShownBySetUp);
                                    // The controller gets its overlay right after it is created,
                                    // still inside the scene's set-up and so before its first
                                    // frame.
                                    controller =
                                        &s.createObject("Interstitial").addComponent<game::Interstitial>();
                                    controller->loadingImage = overlay;
                                }),
               shelltest::setup("Race", nullptr)});
    }

    // One frame: the SDK's clock moves first and its due callbacks land, as in the app.
    void frame() {
        clock += shelltest::kFrame;
        house->update(clock);
        // Callbacks run on the SDK's worker; without this wait the frame below could run before
        // they land, and the results would vary from run to run.
        house->waitForCallbacks();
        frames(1);
    }
    void run(float seconds) {
        // Rounds up to whole frames; with 0 seconds no frame runs and the SDK's clock stays put.
        for (float t = 0; t < seconds; t += shelltest::kFrame) frame();
    }
    // Moves the SDK's clock in one jump and lets what is due land, while the scene stands still.
    void deliverWithoutAFrame(float seconds) {
        clock += seconds;
        house->update(clock);
        house->waitForCallbacks();
    }

    HouseAdSdk* house = nullptr;
    engine::GameObject* overlay = nullptr;
    game::Interstitial* controller = nullptr;
    float clock = 0;
};

TEST_F(InterstitialTest, HidesTheOverlayAtStartEvenIfTheSetUpShowedIt) {
    startLobby(true);
    frame();
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(InterstitialTest, LoadsOneAdWithTheFixedKeywordOnceTheSdkIsReady) {
    LogCapture log;
    startLobby();
    run(1.0f);
    // The count is taken after a full second of frames, so a load repeated in each frame would
    // show.
    EXPECT_EQ(log.count("Loading the interstitial ad."), 1u);
    auto request = house->lastRequest(AdKind::interstitial);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->adUnitId, engine::ads::defaultInterstitialUnitId);
    // Comparing whole sets also rules out extra keywords.
    EXPECT_EQ(request->keywords, (std::set<std::string>{std::string(game::Interstitial::requestKeyword)}));
    EXPECT_TRUE(log.contains("Interstitial ad loaded with response : {ResponseId: "));
}

TEST_F(InterstitialTest, AClosedAdRevealsTheOverlayOnTheNextFrameTickNotInTheCallback) {
    house->setOutcome(AdKind::interstitial, Outcome::close);
    LogCapture log;
    startLobby();
    run(1.0f);
    controller->ShowAd();
    EXPECT_TRUE(log.contains("Showing interstitial ad."));
    EXPECT_FALSE(overlay->activeSelf()) << "the ad is on screen; the overlay waits for its close";
    EXPECT_TRUE(house->overlay().visible);
    deliverWithoutAFrame(1.0f);  // the close event has run on the worker
    EXPECT_FALSE(house->overlay().visible);
    // The close arrives on another thread, so it may only leave word for the controller; the
    // overlay itself changes in the next runtime frame.
    EXPECT_FALSE(overlay->activeSelf()) << "revealed from the SDK's thread";
    frames(1);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(log.contains("Interstitial ad full screen content opened."));
    EXPECT_TRUE(log.contains("Interstitial ad recorded an impression."));
}

TEST_F(InterstitialTest, WithoutAnAdTheOverlayIsRevealedAtOnce) {
    struct Case {
        const char* name;
        bool loadFails;
        float secondsBeforeShow;  // 0: before the SDK has even initialised
    };
    const Case cases[] = {{"load failed", true, 1.0f}, {"SDK not initialised yet", false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        house->setOutcome(AdKind::interstitial, c.loadFails ? Outcome::failLoad : Outcome::reward);
        // A new capture for each case keeps the counts apart; one shared by both would hold two
        // "not ready" lines at the second check.
        LogCapture log;
        startLobby();
        // Starts the controller without moving the SDK's clock. In the second case run() adds
        // nothing either, so no callback falls due before the show and the outcome chosen above
        // plays no part.
        frames(1);
        run(c.secondsBeforeShow);
        if (c.loadFails) {
            EXPECT_TRUE(log.contains("Interstitial ad failed to load an ad with error : No fill"));
        }
        controller->ShowAd();
        EXPECT_EQ(log.count("Interstitial ad is not ready yet.False"), 1u);
        // No callback is involved on this path: ShowAd() runs on the game's own thread and can
        // reveal the overlay directly.
        EXPECT_TRUE(overlay->activeSelf()) << "revealed in the call, not a frame later";
        EXPECT_FALSE(log.contains("Showing interstitial ad."));
    }
}

TEST_F(InterstitialTest, AnAdThatFailsToOpenRevealsTheOverlayOnTheNextFrameTick) {
    house->setOutcome(AdKind::interstitial, Outcome::failShow);
    LogCapture log;
    startLobby();
    run(1.0f);
    controller->ShowAd();
    EXPECT_TRUE(log.contains("Showing interstitial ad."));
    // The ad had loaded, so the show was attempted and its failure comes back as a callback. It
    // takes the same route as a close: noted now, acted on in the next frame.
    deliverWithoutAFrame(0.1f);
    EXPECT_TRUE(
        log.contains("Interstitial ad failed to open full screen content with error : "
                     "The house ad could not be shown."));
    EXPECT_FALSE(overlay->activeSelf());
    frames(1);
    EXPECT_TRUE(overlay->activeSelf());
}

TEST_F(InterstitialTest, ASecondShowInTheSameVisitTakesTheNotReadyPath) {
    house->setOutcome(AdKind::interstitial, Outcome::close);
    LogCapture log;
    startLobby();
    run(1.0f);
    controller->ShowAd();
    run(1.0f);
    // The first ad's close has already revealed the overlay. Hiding it by hand makes the last
    // check depend on the second ShowAd() alone.
    overlay->setActive(false);
    controller->ShowAd();
    EXPECT_EQ(log.count("Showing interstitial ad."), 1u);
    EXPECT_EQ(log.count("Interstitial ad is not ready yet.False"), 1u);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(log.count("Loading the interstitial ad."), 1u) << "one ad per visit";
}

// A scene change while the load is pending: the load completes after the lobby (and the
// controller) are gone, and must call nothing of it.
TEST_F(InterstitialTest, ALoadCompletingAfterTheLobbyWentCallsNothingOfIt) {
    LogCapture log;
    startLobby();
    frames(1);
    // The step has to fall between two events: long enough for the SDK to become ready and the
    // load to begin, short enough that the load does not finish while the lobby still exists.
    deliverWithoutAFrame(0.35f);  // the SDK is ready; the load has started on the worker
    ASSERT_EQ(log.count("Loading the interstitial ad."), 1u);
    runtime->loadScene("Race");
    frames(1);
    // Gives the pending load ample time to complete, so a missing log line means its callback was
    // dropped, not that it is still to come.
    run(1.0f);
    EXPECT_FALSE(log.contains("Interstitial ad loaded with response"));
    EXPECT_FALSE(house->overlay().visible);
}

}  // namespace

// Closed and failed raised in the same frame need an SDK that can raise both at will.
namespace {

// An ad whose show() only records the call. Nothing is raised until the test asks for it, and
// after one show canShow() is false.
class ScriptedAd : public engine::ads::InterstitialAd {
public:
    bool canShow() const override { return !shown; }
    // With the handlers dropped, a later raise reaches nobody.
    void destroy() override { dropHandlers(); }
    std::optional<engine::ads::ResponseInfo> responseInfo() const override { return std::nullopt; }
    void show() override { shown = true; }
    // Raises both events on the calling thread with no frame between them, closed first.
    void closeAndFail() {
        raiseClosed();
        raiseFailed(engine::ads::AdError(1, "late"));
    }
    bool shown = false;
};

// Answers initialisation and the interstitial load inside the calls themselves, so the controller
// can have its ad after one frame with no clock or worker involved. Rewarded loads get no answer.
class ScriptedSdk : public engine::ads::AdSdk {
public:
    void initialise(engine::ads::InitCallback done) override { done({}); }
    void loadInterstitial(const std::string&, const engine::ads::AdRequest&,
                          engine::ads::InterstitialLoadCallback done) override {
        done(ad, std::nullopt);
    }
    void loadRewarded(const std::string&, const engine::ads::AdRequest&,
                      engine::ads::RewardedLoadCallback) override {}
    // Shared ownership lets the test hold the same ad that the controller receives.
    std::shared_ptr<ScriptedAd> ad = std::make_shared<ScriptedAd>();
};

TEST_F(InterstitialTest, ClosedAndFailedInOneFrameRevealTheOverlayAndBothFlagsEndCleared) {
    auto sdk = std::make_unique<ScriptedSdk>();
    // Copied before the move below, which leaves `sdk` empty.
    auto ad = sdk->ad;
    // This replaces the fixture's house SDK, so `house` must not be used from here on: the test
    // steps with frames(), not with frame() or run().
    engine::ads::setSdk(std::move(sdk));
    LogCapture log;
    startLobby();
    frames(1);
    EXPECT_TRUE(log.contains("Interstitial ad loaded with response : "));
    controller->ShowAd();
    ASSERT_TRUE(ad->shown);
    ad->closeAndFail();
    EXPECT_FALSE(overlay->activeSelf());
    // One frame has to consume both flags. If it took only one, the other would reveal the overlay
    // again in the three frames after it is hidden.
    frames(1);
    EXPECT_TRUE(overlay->activeSelf());
    // Both flags were consumed: hiding the overlay again, nothing brings it back.
    overlay->setActive(false);
    frames(3);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(log.contains("Interstitial ad failed to open full screen content with error : late"));
}

}  // namespace
