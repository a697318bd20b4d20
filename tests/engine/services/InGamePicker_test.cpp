#include "engine/services/InGamePicker.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/GalleryPicker.h"
#include "engine/ui/UiInput.h"
#include "support/TempDir.h"

namespace engine {
namespace {

class InGamePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        time::resetForTests();
        mainthread::drain();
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
        runtime->inputStep = [this] { updateInGamePicker(runtime->activeScene()); };
        runtime->start(0);
    }
    void TearDown() override {
        if (galleryPicker().hasPendingRequest()) galleryPicker().answerPending(std::nullopt);
        mainthread::drain();
        galleryPicker().setSettings(saved);
    }

    void frame() { runtime->runFrame(1.0f / 60); }
    GameObject* find(const char* name) { return runtime->activeScene().findActive(name); }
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
    frame();
    EXPECT_EQ(find(kInGamePickerName), nullptr);
}

TEST_F(InGamePickerTest, CancelAnswersNoneAndADropAlsoClosesIt) {
    galleryPicker().pickImage("Select an image", "image/*", record());
    frame();
    click(kInGamePickerCancelName);
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, std::nullopt);

    galleryPicker().pickImage("Select an image", "image/*", record());
    frame();
    ASSERT_NE(find(kInGamePickerName), nullptr);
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
    click(kInGamePickerCancelName);
    frame();
}

}  // namespace
}  // namespace engine
