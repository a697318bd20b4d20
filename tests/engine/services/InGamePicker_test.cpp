/*
 * Checks the picker that is drawn inside the game when the system chooser is turned off. A Runtime
 * with a one-object scene calls updateInGamePicker in each frame's input step, so a request made
 * through galleryPicker() becomes visible objects on the next frame, and the tests find and click
 * those by name. Answers come back through the callback from record(). The gallery picker is
 * global, so its settings are saved before each test and restored after it. The second fixture
 * adds a temporary home folder to test moving between folders.
 */
#include "engine/services/InGamePicker.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/GalleryPicker.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Widgets.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace engine {
namespace {

class InGamePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        time::reset();
        // Runs off whatever an earlier test left queued for the main thread, so it cannot act on
        // this one.
        mainthread::drain();
        // The contents are one letter, not real images, so these files can only be listed by their
        // names.
        for (const char* name : {"beach.png", "cat.jpg", "notes.txt"})
            std::ofstream(folder.file(name)) << "x";
        saved = galleryPicker().settings();
        GalleryPicker::Settings s = saved;
        s.useSystemChooser = false;
        s.extraFolder = folder.path();
        galleryPicker().setSettings(s);
        std::vector<SceneSetup> list{
            {"Screen", [](Scene& sc, ScenePreparation*) { sc.createObject("screen"); }, {}}};
        runtime = std::make_unique<Runtime>(std::move(list));
        // This hook is what makes the picker follow requests: without it, a pending request would
        // never appear in the scene.
        runtime->inputStep = [this] { updateInGamePicker(runtime->activeScene()); };
        runtime->start(0);
    }
    void TearDown() override {
        // The callback from record() holds a pointer to this fixture, so a request left open is
        // answered here while the fixture still exists.
        if (galleryPicker().hasPendingRequest()) galleryPicker().answerPending(std::nullopt);
        mainthread::drain();
        galleryPicker().setSettings(saved);
    }

    void frame() { runtime->runFrame(1.0f / 60); }
    GameObject* find(const char* name) { return runtime->activeScene().findActive(name); }
    // Presses and releases at the middle of the named object. ASSERT_NE leaves only this helper,
    // so after a missing name the test itself goes on.
    void click(const char* name) {
        GameObject* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        Vec2 p = UiInput::middleOf(*o);
        input.pointerDown(runtime->activeScene(), p);
        input.pointerUp(runtime->activeScene(), p);
    }

    testsupport::TempDir folder;
    GalleryPicker::Settings saved;
    std::unique_ptr<Runtime> runtime;
    UiInput input;
    int calls = 0;
    std::optional<std::string> answer;
    // Counts calls as well as keeping the last answer, because a cancel and "never called" both
    // leave answer empty.
    GalleryPicker::Callback record() {
        return [this](std::optional<std::string> path) {
            ++calls;
            answer = std::move(path);
        };
    }
};

TEST_F(InGamePickerTest, ListsThePicturesAndAnswersWithThePressedOne) {
    frame();
    EXPECT_EQ(find(kInGamePickerName), nullptr);  // nothing waits yet
    galleryPicker().pickImage("Select an image", "image/*", record());
    frame();
    ASSERT_NE(find(kInGamePickerName), nullptr);
    EXPECT_NE(find("galleryPickerList/beach.png"), nullptr);
    EXPECT_NE(find("galleryPickerList/cat.jpg"), nullptr);
    EXPECT_EQ(find("galleryPickerList/notes.txt"), nullptr);
    click("cat.jpg");
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, folder.file("cat.jpg"));
    // One further frame passes between the answer and the check that the picker has gone.
    frame();
    EXPECT_EQ(find(kInGamePickerName), nullptr);
}

TEST_F(InGamePickerTest, CancelAnswersNoneAndADropAlsoClosesIt) {
    galleryPicker().pickImage("Select an image", "image/*", record());
    frame();
    click(kInGamePickerCancelName);
    frame();
    // The count is the real proof here, since answer was already nullopt before the cancel.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, std::nullopt);

    galleryPicker().pickImage("Select an image", "image/*", record());
    frame();
    ASSERT_NE(find(kInGamePickerName), nullptr);
    // A dropped file answers the waiting request without any click, and the open picker then has
    // to close by itself.
    galleryPicker().fileDropped(folder.file("beach.png"));
    frame();
    frame();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(answer, folder.file("beach.png"));
    EXPECT_EQ(find(kInGamePickerName), nullptr);
}

TEST_F(InGamePickerTest, APressOnThePickerNeverReachesTheScreenBeneath) {
    galleryPicker().pickImage("Select an image", "image/*", record());
    frame();
    // The point hits the picker's root object and not one of its rows, so its bare area catches
    // presses too.
    GameObject* hit = UiInput::hitTest(runtime->activeScene(), {540, 60});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), kInGamePickerName);
}

TEST_F(InGamePickerTest, OffersOnlyTheFilesOfTheRequestsFilterEachWithAPreviewSlot) {
    galleryPicker().pickImage("Select an image", "image/png", record());
    frame();
    ASSERT_NE(find(kInGamePickerName), nullptr);
    EXPECT_NE(find("galleryPickerList/beach.png"), nullptr);
    EXPECT_EQ(find("galleryPickerList/cat.jpg"), nullptr);
    EXPECT_NE(find("beach.png/thumbnail"), nullptr);
    // Answers the request, so that none is left pending for the teardown.
    click(kInGamePickerCancelName);
    frame();
}

// A home folder of its own: Pictures with a subfolder (and a hidden one), and Downloads.
class BrowsingTest : public InGamePickerTest {
protected:
    // The folders and variables must be ready before the base SetUp, which starts the runtime.
    // XDG_CONFIG_HOME is redirected as well, so the machine's own folder configuration cannot
    // change where Pictures is.
    void SetUp() override {
        for (const char* file : {"Pictures/Holidays/sea.png", "Pictures/.cache/x.png", "Downloads/dl.jpg"}) {
            std::filesystem::create_directories((home.path() / file).parent_path());
            std::ofstream(home.path() / file) << "x";
        }
        std::filesystem::create_directories(home.path() / "Pictures/Holidays/Day2");
        env.set("HOME", home.path().string());
        env.set("XDG_CONFIG_HOME", (home.path() / ".config").string());
        InGamePickerTest::SetUp();
    }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        if (GameObject* list = find(kInGamePickerListName))
            for (GameObject* row : list->children())
                if (!row->isBeingDestroyed()) out.push_back(row->name());
        return out;
    }
    // Needs an open picker: the result of find is used without a null check.
    std::string shownFolder() { return find("galleryPickerFolder")->getComponent<TextLabel>()->text; }

    testsupport::TempDir home;
    testsupport::ScopedEnv env;
};

// The extra folder's pictures are listed beside those of Pictures and nowhere else: neither
// Holidays nor the home folder shows beach.png.
TEST_F(BrowsingTest, OpensInThePicturesFolderAndBrowsesDownAndUpToHomeButNoFurther) {
    const std::string pictures = (home.path() / "Pictures").string();
    galleryPicker().pickImage("Select an image", "image/*", record());
    frame();
    EXPECT_EQ(shownFolder(), pictures);
    // Folders first, then the pictures (here those of the extra folder); hidden ones never.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Holidays", "beach.png", "cat.jpg"}));
    EXPECT_NE(find(kInGamePickerUpName), nullptr);

    click("Holidays");
    frame();
    EXPECT_EQ(shownFolder(), pictures + "/Holidays");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Day2", "sea.png"}));
    EXPECT_NE(find("sea.png/thumbnail"), nullptr);
    click("Day2");
    frame();
    EXPECT_TRUE(rows().empty());
    EXPECT_NE(find("galleryPickerEmpty"), nullptr);

    // Three presses lead from Day2 through Holidays and Pictures to the home folder, and the shown
    // path is checked at each step.
    for (const std::string& expected : {pictures + "/Holidays", pictures, home.path().string()}) {
        click(kInGamePickerUpName);
        frame();
        EXPECT_EQ(shownFolder(), expected);
    }
    EXPECT_EQ(find(kInGamePickerUpName), nullptr);  // the home folder is the top
    EXPECT_EQ(find("galleryPickerEmpty"), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Downloads", "Pictures"}));
    click("Downloads");
    frame();
    click("dl.jpg");
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, (home.path() / "Downloads/dl.jpg").string());
}

TEST_F(BrowsingTest, AFolderGoneSinceItWasListedIsRefusedWithItsLineAndTheViewStays) {
    log::LogCapture logs;
    // Keeps the expected message out of the test output while the capture still receives it. It is
    // turned on again before the checks, so their result cannot leave it off.
    log::setStderrEnabled(false);
    galleryPicker().pickImage("Select an image", "image/*", record());
    frame();
    std::filesystem::remove_all(home.path() / "Pictures/Holidays");
    click("Holidays");
    frame();
    log::setStderrEnabled(true);
    EXPECT_TRUE(logs.contains("Cannot open the folder " + (home.path() / "Pictures/Holidays").string()));
    EXPECT_EQ(shownFolder(), (home.path() / "Pictures").string());
    // The vanished folder keeps its row, because a refused move does not list the current folder
    // again. The request stays open too, with no call made.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Holidays", "beach.png", "cat.jpg"}));
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine
