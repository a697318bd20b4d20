/*
 * Drives the collection screen through a running scene: open() fills the store, starts the runtime
 * and builds the panels, and the helpers then press widgets and read back what is shown or stored.
 * Ad requests pile up in the fake SDK until a test answers them, and the answers arrive on worker
 * threads that have finished before the helper returns. open() must come before any helper that
 * touches the scene, and an ad load must have been requested before it can be filled or failed.
 */
#pragma once
// The collection screen as the lobby builds it (with the roster screen beside it), an
// in-memory store, and an advertising SDK whose every answer the test gives by hand.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/AdSdk.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleLook.h"
#include "game/collection/MarbleManager.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/scenes/LobbyRefs.h"
#include "game/scenes/MarblesPanel.h"
#include "game/scenes/PlayScreen.h"
#include "game/store/MarbleDocument.h"
#include "game/store/SaveSystem.h"

namespace collectiontest {

using game::MarbleList;
using game::MarbleRef;
using Names = std::vector<std::string>;

// A rewarded ad that does what the test tells it, on a thread of its own as the real SDK's
// callbacks may.
class FakeRewardedAd : public engine::ads::RewardedAd {
public:
    // Good for one showing: show() clears it, and destroy() rules out showing for good.
    bool showable = true;
    bool destroyed = false;
    int shows = 0;
    std::function<void(engine::ads::Reward)> onReward;

    bool canShow() const override { return showable && !destroyed; }
    void destroy() override {
        destroyed = true;
        dropHandlers();
    }
    std::optional<engine::ads::ResponseInfo> responseInfo() const override {
        return engine::ads::ResponseInfo("r1", "unit", "fake");
    }
    void show(std::function<void(engine::ads::Reward)> reward) override {
        ++shows;
        showable = false;
        // Held rather than called, so that a test decides whether the reward comes at all and
        // whether it comes before or after the close.
        onReward = std::move(reward);
    }
    // Each on another thread, joined before returning.
    void reward() {
        // Needs an earlier show(). Without one the function is empty, and the exception it throws
        // on the worker thread would end the whole test program.
        onWorker([this] { onReward(engine::ads::Reward{"coins", 1}); });
    }
    void close() {
        onWorker([this] { raiseClosed(); });
    }
    void failToOpen() {
        onWorker([this] { raiseFailed(engine::ads::AdError(3, "no fill")); });
    }
    void clicked() {
        onWorker([this] { raiseClicked(); });
    }

private:
    // Joining at once keeps the captured references valid and lets the test look at the results
    // without a race, while the callback still runs off the main thread.
    static void onWorker(const std::function<void()>& fn) { std::thread(fn).join(); }
};

class FakeAdSdk : public engine::ads::AdSdk {
public:
    struct Load {
        std::string adUnitId;
        engine::ads::AdRequest request;
        engine::ads::RewardedLoadCallback done;
    };
    // Answered loads stay in the list, so its size is the number of requests so far, and fill() or
    // failLoad() called twice answers the same one again.
    std::vector<Load> loads;

    // Completes at once, on the caller's own thread.
    void initialise(engine::ads::InitCallback done) override { done({}); }
    // Interstitial requests are dropped and their callback is never run.
    void loadInterstitial(const std::string&, const engine::ads::AdRequest&,
                          engine::ads::InterstitialLoadCallback) override {}
    void loadRewarded(const std::string& adUnitId, const engine::ads::AdRequest& request,
                      engine::ads::RewardedLoadCallback done) override {
        loads.push_back({adUnitId, request, std::move(done)});
    }
    // Answers the last load with a new ad (on a worker thread) and returns it.
    std::shared_ptr<FakeRewardedAd> fill() {
        auto ad = std::make_shared<FakeRewardedAd>();
        // Copied out first, because the callback may request another load, and growing the vector
        // would move the entry while it is running.
        auto done = loads.back().done;
        std::thread([done, ad] { done(ad, std::nullopt); }).join();
        return ad;
    }
    void failLoad() {
        auto done = loads.back().done;
        // A failure carries no ad but an error; fill() passes the reverse.
        std::thread([done] { done(nullptr, engine::ads::AdError(2, "no network")); }).join();
    }
};

inline MarbleRef marble(const std::string& name, const std::string& color = "#FF0000",
                        const std::string& picture = "") {
    auto m = std::make_shared<game::Marble>();
    m->name = name;
    m->color = color;
    m->imageBase64 = picture;
    return m;
}

inline Names namesOf(const MarbleList& list) {
    Names out;
    for (const auto& m : list) out.push_back(m->name);
    return out;
}

inline MarbleList numbered(int count) {
    MarbleList out;
    for (int i = 1; i <= count; ++i) out.push_back(marble("M" + std::to_string(i)));
    return out;
}

// The stored collection, read back.
inline MarbleList stored() {
    // Builds new marbles from the stored text, so compare names or fields with the manager's
    // marbles, not pointers. An unreadable document gives an empty list.
    auto& prefs = engine::Preferences::get();
    auto doc = game::readMarbleDocument(prefs.getString(game::kMarblesKey, ""));
    return doc ? doc->items : MarbleList{};
}

class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
        engine::log::setStderrEnabled(false);
        engine::time::reset();
        // The test's own thread plays the main thread. Draining afterwards empties the queue of
        // work an earlier test may have left, before this test's SDK is installed.
        engine::mainthread::markCurrentAsMain();
        engine::mainthread::drain();
        auto fake = std::make_unique<FakeAdSdk>();
        // Taken before the move, since the SDK's ownership passes on in the next line. The pointer
        // must not be used after TearDown() replaces the SDK.
        ads = fake.get();
        engine::ads::setSdk(std::move(fake));
    }
    void TearDown() override {
        // Goes first, so that scene objects are destroyed while the SDK and the store they may use
        // are still there.
        runtime.reset();
        engine::ads::setSdk(nullptr);
        engine::time::reset();
        engine::Preferences::reset();
        engine::log::setStderrEnabled(true);
    }

    // Stores the collection (and a roster, when given), builds the lobby with the marbles
    // panel shown and runs one frame.
    void open(const MarbleList& collection, const MarbleList* roster = nullptr) {
        game::SaveSystem::SaveMarbles(collection);
        // Without a roster nothing is written, so a test can tell a missing roster from an empty
        // one.
        if (roster) game::SaveSystem::SaveRacingMarbles(*roster);
        std::vector<engine::SceneSetup> scenes;
        scenes.push_back(
            {"Lobby", [this](engine::Scene& s, engine::ScenePreparation*) { build(s); }, nullptr});
        // The scene's build callback holds this fixture, so the runtime must not outlive it;
        // TearDown() sees to that.
        runtime = std::make_unique<engine::Runtime>(std::move(scenes));
        runtime->start(0);
        frame();
    }

    void build(engine::Scene& s) {
        engine::GameObject& canvas = s.createObject("canvas");
        canvas.addComponent<engine::RectTransform>().stretch();
        // Each panel fills the canvas, and only the marbles panel starts active.
        auto panel = [&](const char* name, bool active) -> engine::GameObject& {
            engine::GameObject& o = s.createObject(name, &canvas);
            o.addComponent<engine::RectTransform>().stretch();
            o.setActive(active);
            return o;
        };
        refs.canvas = &canvas;
        refs.lobbyPanel = &panel("lobbyPanel", false);
        refs.playScreenPanel = &panel("playScreenPanel", false);
        refs.marblesPanel = &panel("marblesPanel", true);
        refs.loadingOverlay = &panel("loadingImage", false);
        // The panels must be in refs before these calls. They work on the same refs, from which
        // roster() later takes its manager.
        game::BuildPlayScreen(s, refs);
        game::BuildMarblesPanel(s, refs);
    }

    void frame() { runtime->runFrame(1.0f / 60); }
    engine::Scene& scene() { return runtime->activeScene(); }
    game::MarbleManager& manager() {
        return *scene().findActive("marbleManager")->getComponent<game::MarbleManager>();
    }
    game::RacingMarblesManager& roster() { return *refs.racingMarblesManager; }

    // Searches only below marblesPanel, because the lobby's other panels may use the same names,
    // and skips objects already marked for destruction. The first match wins.
    engine::GameObject& named(const std::string& name) {
        for (engine::GameObject* o : scene().hierarchy())
            if (o->name() == name && !o->isPendingDestroy() &&
                o->path().find("marblesPanel") != std::string::npos)
                return *o;
        ADD_FAILURE() << "no object " << name;
        // The failure is recorded, but the test goes on, so some valid object has to be returned.
        return *scene().hierarchy().front();
    }
    // Names of the live children of a container of the collection screen.
    Names tiles(const char* container) {
        // Judges each child by its own active flag, so the tiles are listed even while the
        // container itself is hidden.
        Names out;
        for (engine::GameObject* t : named(container).children())
            if (!t->isPendingDestroy() && t->activeSelf()) out.push_back(t->name());
        return out;
    }
    engine::GameObject& tile(const char* container, const std::string& name) {
        for (engine::GameObject* t : named(container).children())
            if (t->name() == name && !t->isPendingDestroy()) return *t;
        ADD_FAILURE() << "no tile " << name << " in " << container;
        return named(container);
    }
    void press(engine::GameObject& o) {
        // Only a position is passed on, not the object, so something lying over its middle could
        // receive the press instead.
        input.pointerDown(scene(), engine::UiInput::middleOf(o));
        input.pointerUp(scene(), engine::UiInput::middleOf(o));
    }
    void click(const std::string& name) {
        engine::GameObject& o = named(name);
        // A failed assertion leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(o.activeInHierarchy()) << name << " is hidden";
        press(o);
    }
    bool shown(const std::string& name) { return named(name).activeInHierarchy(); }
    engine::Image& imageOf(const std::string& view) {
        return *named(view).findChild(game::kImageChild)->getComponent<engine::Image>();
    }
    engine::Image& imageOf(engine::GameObject& view) {
        return *view.findChild(game::kImageChild)->getComponent<engine::Image>();
    }
    std::string nameField() { return manager().bigMarbleNameInputField->text(); }
    void typeName(const std::string& text) { manager().bigMarbleNameInputField->setText(text); }
    std::string label() { return manager().bigMarbleName->text; }

    // The save button, the ad filled and shown, and the reward (then the close).
    void saveThroughAd() {
        // Expects the add or edit screen to be open with the name typed in. The save click
        // requests the ad that fill() then answers.
        click("saveButton");
        auto ad = ads->fill();
        click("showRewardedAdButton");
        ad->reward();
        ad->close();
        // Reward and close have both been delivered by now, so these frames act on the two
        // together.
        frame();
        frame();
    }

    FakeAdSdk* ads = nullptr;
    // Holds plain pointers into the scene that build() made, valid only as long as the runtime
    // lives.
    game::LobbyRefs refs;
    std::unique_ptr<engine::Runtime> runtime;
    engine::UiInput input;
    engine::log::LogCapture logs;
};

}  // namespace collectiontest
