// The headless session: the store of a data folder, the runtime and the virtual clock,
// and the reset that makes a new session behave as a new process.
#include "engine/app/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerCollision.h"
#include "engine/services/GalleryPicker.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using testsupport::setup;

class HeadlessSessionTest : public ::testing::Test {
protected:
    void SetUp() override { log::setStderrEnabled(false); }
    void TearDown() override {
        // Sessions are locals of the test bodies, so their runtimes are already gone here. That
        // order matters, because resetProcessState refuses while a runtime is alive.
        resetProcessState();
        log::setStderrEnabled(true);
    }

    HeadlessSession::Options folderOptions() {
        HeadlessSession::Options options;
        options.dataDir = dir.path().string();
        options.ads = false;
        return options;
    }

    testsupport::TempDir dir;
};

TEST_F(HeadlessSessionTest, RunsFramesOnTheVirtualClockAgainstTheDataFoldersStore) {
    {
        // The inner scope ends the session before the checks below, which need its store closed
        // and the file free to be opened again.
        HeadlessSession session(folderOptions(), {setup("A", [](Scene& s) { s.createObject("thing"); })});
        ASSERT_TRUE(session.open());
        ASSERT_TRUE(session.start(0));
        session.runFrames(90);
        // The clock has to match the frame count times the frame length, computed in double, so
        // error must not build up frame by frame. At a sixtieth of a second, 90 frames make the
        // 1.5 s checked below with a looser tolerance.
        EXPECT_DOUBLE_EQ(session.clock(), 90 * static_cast<double>(HeadlessSession::kFrameSeconds));
        EXPECT_EQ(time::frameCount(), 90u);
        EXPECT_NEAR(time::now(), 1.5, 1e-4);
        EXPECT_NE(session.runtime().activeScene().findActive("thing"), nullptr);
        Preferences::get().setString("k", "v");
        session.flush();
    }
    // The session closed the store it opened; the value is in the folder's file.
    EXPECT_FALSE(Preferences::isSet());
    std::string problem;
    auto store = HeadlessSession::openStore(dir.path().string(), HeadlessSession::StoreUse::read, problem);
    ASSERT_NE(store, nullptr) << problem;
    EXPECT_EQ(store->getString("k", ""), "v");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / kPreferencesFileName));
}

TEST_F(HeadlessSessionTest, ReadingAMissingFolderCreatesNothing) {
    const std::filesystem::path missing = dir.path() / "not" / "there";
    std::string problem;
    // Opening for reading a folder that does not exist still yields a usable, empty store and no
    // error. Only the opening for writing further down may create the folder, parents included.
    auto store = HeadlessSession::openStore(missing.string(), HeadlessSession::StoreUse::read, problem);
    ASSERT_NE(store, nullptr) << problem;
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
    store = HeadlessSession::openStore(missing.string(), HeadlessSession::StoreUse::write, problem);
    ASSERT_NE(store, nullptr) << problem;
    EXPECT_TRUE(std::filesystem::exists(missing));
}

TEST_F(HeadlessSessionTest, ANewSessionStartsFromANewProcessState) {
    // A first session leaves behind everything a race may change that outlives a scene.
    auto leaveMarks = [](Scene&) {
        // Each mark differs from the default that the second session is checked for, so a setting
        // the reset missed would show up there.
        time::setTimeScale(3.0f);
        physics::setLayerCollision(2, 5, false);
        GalleryPicker::Settings settings;
        settings.useSystemChooser = false;
        galleryPicker().setSettings(settings);
        galleryPicker().setScriptedAnswer(std::string("a.png"));
        log::narrowHistoryTo({});
    };
    {
        HeadlessSession first(folderOptions(), {setup("A", leaveMarks)});
        first.start(0);
        first.runFrames(10);
        EXPECT_EQ(time::timeScale(), 3.0f);
    }
    // The second session is never started, so frame count and time must be zero from construction
    // alone and not from a first frame.
    HeadlessSession second(folderOptions(), {setup("A", nullptr)});
    EXPECT_EQ(time::timeScale(), 1.0f);
    EXPECT_EQ(time::frameCount(), 0u);
    EXPECT_EQ(time::now(), 0.0);
    EXPECT_TRUE(physics::layersCollide(2, 5));
    EXPECT_FALSE(galleryPicker().hasScriptedAnswer());
    EXPECT_TRUE(galleryPicker().settings().useSystemChooser);
    // The first session narrowed the log history to an empty list, so finding this line again
    // shows that the narrowing did not carry over.
    log::info("A line after the reset");
    EXPECT_TRUE(log::historyContains("A line after the reset"));
    EXPECT_EQ(&Runtime::current(), &second.runtime());
}

TEST_F(HeadlessSessionTest, TheResetRefusesWhileARuntimeIsAlive) {
    // This local is destroyed at the end of the body, before TearDown, whose own reset can then go
    // through.
    Runtime alive({setup("A", nullptr)});
    alive.start(0);
    alive.runFrame(HeadlessSession::kFrameSeconds);
    time::setTimeScale(2.0f);
    // The capture begins after the frame has run, so the one error counted comes from the refusal.
    // The time scale and frame count below must then be untouched, as a refused reset may not stop
    // halfway.
    log::LogCapture logs;
    EXPECT_FALSE(resetProcessState());
    EXPECT_EQ(logs.errorCount(), 1u);
    EXPECT_TRUE(logs.contains("a runtime is still alive"));
    EXPECT_EQ(time::timeScale(), 2.0f);
    EXPECT_EQ(time::frameCount(), 1u);
}

}  // namespace
}  // namespace engine
