#include "engine/services/GalleryPicker.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/services/PictureFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using testsupport::ScopedEnv;

void writeFile(const fs::path& path, const std::string& text = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Records the answers a request receives and on which thread.
struct Answers {
    std::vector<std::optional<std::string>> paths;
    bool allOnMain = true;
    GalleryPicker::Callback callback() {
        return [this](std::optional<std::string> path) {
            paths.push_back(std::move(path));
            allOnMain = allOnMain && mainthread::isMain();
        };
    }
};

class GalleryPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mainthread::drain();
        GalleryPicker::Settings s;
        s.useSystemChooser = false;
        picker.setSettings(s);
    }
    // A request left waiting would be answered by the picker's destructor, into a test
    // whose recorder is gone.
    void TearDown() override {
        ASSERT_FALSE(picker.hasPendingRequest()) << "answer every request in the test";
    }
    // Drains the main-thread queue until `answers` holds `count` answers or 5 s pass.
    void drainUntil(const Answers& answers, std::size_t count) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (answers.paths.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (mainthread::drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    testsupport::TempDir dir;
    ScopedEnv env;
    GalleryPicker picker;
};

TEST_F(GalleryPickerTest, ScriptedAnswerAnswersTheNextRequestOnceOnTheMainThread) {
    const std::optional<std::string> cases[] = {std::string("pics/one.png"), std::nullopt};
    for (const auto& scripted : cases) {
        Answers answers;
        picker.setScriptedAnswer(scripted);
        picker.pickImage("Select an image", "image/*", answers.callback());
        EXPECT_TRUE(answers.paths.empty()) << "the callback is posted, never called inside pickImage";
        EXPECT_FALSE(picker.hasPendingRequest());
        mainthread::drain();
        mainthread::drain();
        ASSERT_EQ(answers.paths.size(), 1u);
        EXPECT_EQ(answers.paths[0], scripted);
        EXPECT_TRUE(answers.allOnMain);
    }
    Answers later;
    picker.pickImage("Select an image", "image/*", later.callback());
    mainthread::drain();
    EXPECT_TRUE(later.paths.empty()) << "a scripted answer serves one request only";
    EXPECT_TRUE(picker.hasPendingRequest());
    picker.answerPending(std::nullopt);
    mainthread::drain();
}

TEST_F(GalleryPickerTest, ScriptedAnswerGivenWhileARequestWaitsAnswersIt) {
    Answers answers;
    picker.pickImage("Select an image", "image/*", answers.callback());
    picker.setScriptedAnswer(std::string("late.png"));
    EXPECT_FALSE(picker.hasScriptedAnswer());
    mainthread::drain();
    EXPECT_EQ(answers.paths, (std::vector<std::optional<std::string>>{std::string("late.png")}));
}

TEST_F(GalleryPickerTest, ANewRequestAnswersTheWaitingOneWithNoneFirst) {
    Answers first, second;
    picker.pickImage("first", "image/*", first.callback());
    ASSERT_TRUE(picker.pendingRequest());
    EXPECT_EQ(picker.pendingRequest()->title, "first");
    EXPECT_FALSE(picker.pendingRequest()->chooserOpen);
    picker.pickImage("second", "image/png", second.callback());
    mainthread::drain();
    EXPECT_EQ(first.paths, (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_TRUE(second.paths.empty());
    EXPECT_EQ(picker.pendingRequest()->mimeFilter, "image/png");

    EXPECT_TRUE(picker.answerPending(std::string("chosen.png")));
    EXPECT_FALSE(picker.answerPending(std::string("again.png"))) << "nothing waits any more";
    mainthread::drain();
    EXPECT_EQ(first.paths.size(), 1u);
    EXPECT_EQ(second.paths, (std::vector<std::optional<std::string>>{std::string("chosen.png")}));
}

TEST_F(GalleryPickerTest, ADroppedImageAnswersAWaitingRequestAndOtherFilesAreIgnored) {
    writeFile(dir.path() / "notes.txt");
    writeFile(dir.path() / "photo.JPG");
    log::LogCapture capture;
    EXPECT_FALSE(picker.fileDropped(dir.file("photo.JPG"))) << "no request waits";

    Answers answers;
    picker.pickImage("Select an image", "image/*", answers.callback());
    EXPECT_FALSE(picker.fileDropped(dir.file("notes.txt")));
    EXPECT_FALSE(picker.fileDropped(dir.file("missing.png")));
    EXPECT_TRUE(picker.hasPendingRequest());
    EXPECT_TRUE(capture.contains("The dropped file is not a picture: "));
    EXPECT_TRUE(picker.fileDropped(dir.file("photo.JPG")));
    mainthread::drain();
    EXPECT_EQ(answers.paths, (std::vector<std::optional<std::string>>{dir.file("photo.JPG")}));
}

// With no request waiting a drop goes to the drop receiver, through the same filter; a
// waiting request still comes first, and an empty receiver takes nothing.
TEST_F(GalleryPickerTest, WithNoRequestWaitingADroppedPictureGoesToTheDropReceiver) {
    writeFile(dir.path() / "notes.txt");
    writeFile(dir.path() / "photo.png");
    Answers dropped;
    picker.setDropReceiver("image/png", dropped.callback());
    EXPECT_FALSE(picker.fileDropped(dir.file("notes.txt")));
    EXPECT_TRUE(picker.fileDropped(dir.file("photo.png")));
    EXPECT_TRUE(dropped.paths.empty()) << "posted, like an answer";
    mainthread::drain();
    EXPECT_EQ(dropped.paths, (std::vector<std::optional<std::string>>{dir.file("photo.png")}));

    Answers answers;
    picker.pickImage("Select an image", "image/*", answers.callback());
    EXPECT_TRUE(picker.fileDropped(dir.file("photo.png")));
    mainthread::drain();
    EXPECT_EQ(answers.paths.size(), 1u);
    EXPECT_EQ(dropped.paths.size(), 1u);

    picker.setDropReceiver("", {});
    EXPECT_FALSE(picker.fileDropped(dir.file("photo.png")));
}

TEST_F(GalleryPickerTest, CandidatesAreTheImagesOfThePicturesAndExtraFoldersSorted) {
    fs::path pictures = dir.path() / "My Pictures";
    fs::path extra = dir.path() / "extra";
    writeFile(dir.path() / "config" / "user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_PICTURES_DIR=\"$HOME/My Pictures\"\n");
    env.set("HOME", dir.path().string());
    env.set("XDG_CONFIG_HOME", (dir.path() / "config").string());
    for (const char* name :
         {"b.png", "A.JPG", "c.jpeg", "d.webp", "e.bmp", "f.gif", "readme.txt", "png", "g.png.bak"})
        writeFile(pictures / name);
    writeFile(pictures / "sub" / "deep.png");
    fs::create_directories(pictures / "folder.png");
    writeFile(extra / "z.gif");
    writeFile(extra / "y.tiff");

    GalleryPicker::Settings s = picker.settings();
    s.extraFolder = extra;
    picker.setSettings(s);
    std::vector<std::string> expected;
    for (const char* name : {"A.JPG", "b.png", "c.jpeg", "d.webp", "e.bmp", "f.gif"})
        expected.push_back((pictures / name).string());
    expected.push_back((extra / "z.gif").string());
    EXPECT_EQ(picker.listPictureCandidates(), expected);

    EXPECT_EQ(picker.listPictureCandidates("image/png"),
              (std::vector<std::string>{(pictures / "b.png").string()}));
    EXPECT_EQ(picker.listPictureCandidates("image/gif"),
              (std::vector<std::string>{(pictures / "f.gif").string(), (extra / "z.gif").string()}));

    s.candidateLimit = 3;
    picker.setSettings(s);
    EXPECT_EQ(picker.listPictureCandidates(),
              std::vector<std::string>(expected.begin(), expected.begin() + 3));
}

TEST(PicturesDir, ReadsTheUserDirsEntry) {
    const std::pair<const char*, const char*> cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
        {"  XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"# XDG_PICTURES_DIR=\"/commented\"\n", ""},
        {"XDG_PICTURES_DIR=relative/path\n", ""},
        {"XDG_PICTURES_DIR=\"relative\"\n", ""},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/u"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parsePicturesDir(text, "/home/u").string(), expected) << text;
}

TEST(BrowseTop, HomeWhenThePicturesFolderLiesInsideItElseThePicturesFolder) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/home/u/Pictures", "/home/u", "/home/u"},
        {"/home/u/Pictures/", "/home/u/", "/home/u"},
        {"/home/u", "/home/u", "/home/u"},
        {"/home/u/a/../Pictures", "/home/u", "/home/u"},
        {"/srv/photos", "/home/u", "/srv/photos"},
        {"/home/user2/Pictures", "/home/u", "/home/user2/Pictures"},
        {"/home/u/../v/Pictures", "/home/u", "/home/v/Pictures"},
        {"/home/u/Pictures", "", "/home/u/Pictures"},
        {"/home/u/Pictures", "relative", "/home/u/Pictures"},
    };
    for (const auto& [pictures, home, top] : cases)
        EXPECT_EQ(browseTop(pictures, home).string(), top) << pictures << " in " << home;
}

TEST(ListSubfolders, OffersVisibleFoldersThatStayWithinTheTops) {
    testsupport::TempDir dir;
    const fs::path home = dir.path() / "home";
    const fs::path outside = dir.path() / "outside";
    for (const char* sub : {"Pictures/b", "Pictures/A", "Pictures/.hidden", "Downloads", "Pictures/b/deep"})
        fs::create_directories(home / sub);
    fs::create_directories(outside);
    fs::create_directories(dir.path() / "homework");
    writeFile(home / "Pictures" / "photo.png");
    fs::create_directory_symlink(outside, home / "Pictures" / "escape");
    fs::create_directory_symlink(home / "Downloads", home / "Pictures" / "downloads");
    fs::create_directory_symlink(dir.path() / "gone", home / "Pictures" / "dangling");

    const fs::path pictures = home / "Pictures";
    auto names = [](const std::vector<fs::path>& paths) {
        std::vector<std::string> out;
        for (const auto& p : paths) out.push_back(p.filename().string());
        return out;
    };
    EXPECT_EQ(names(listSubfolders(pictures, {home}, 100)),
              (std::vector<std::string>{"A", "b", "downloads"}));
    // With the pictures folder as the only top, the link to Downloads leads out of it.
    EXPECT_EQ(names(listSubfolders(pictures, {pictures}, 100)), (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(names(listSubfolders(pictures, {outside, home}, 1)), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(listSubfolders(dir.path() / "missing", {home}, 100).empty());

    EXPECT_TRUE(isWithin(pictures / "b" / "deep", home));
    EXPECT_TRUE(isWithin(home, home));
    EXPECT_FALSE(isWithin(pictures / "escape", home));
    EXPECT_FALSE(isWithin(pictures / "b" / ".." / ".." / "..", home));
    EXPECT_FALSE(isWithin(dir.path() / "homework", home));  // a shared prefix of letters is not inside
    EXPECT_FALSE(isWithin(pictures / "missing", home));
}

// The system chooser, faked by scripts first on PATH: a real child process, a real
// argument vector and a real pipe.
class FakeChooserTest : public GalleryPickerTest {
protected:
    void SetUp() override {
        GalleryPickerTest::SetUp();
        GalleryPicker::Settings s;
        s.useSystemChooser = true;
        picker.setSettings(s);
        fs::create_directories(dir.path() / "bin");
        const char* path = std::getenv("PATH");
        env.set("PATH", (dir.path() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
        env.set("DISPLAY", ":77");
        env.set("WAYLAND_DISPLAY", std::nullopt);
        env.set("HOME", dir.path().string());
        env.set("XDG_CONFIG_HOME", (dir.path() / "config").string());
        fs::create_directories(pictures);
    }
    const fs::path pictures = dir.path() / "Pictures";
    void fakeZenity(const std::string& body) {
        fs::path script = dir.path() / "bin" / "zenity";
        writeFile(script, "#!/bin/sh\n" + body);
        fs::permissions(script, fs::perms::owner_all);
    }
};

TEST_F(FakeChooserTest, ChooserGetsItsArgumentsVerbatimAndItsOutputAnswers) {
    writeFile(dir.path() / "picked photo.png");
    fakeZenity("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir.file("args") + "'\n" +
               "printf '%s\\n' '" + dir.file("picked photo.png") + "'\n");
    const std::string title = "Select an image; $(touch " + dir.file("pwned") + ") \"quoted\" `x`";
    Answers answers;
    picker.pickImage(title, "image/*", answers.callback());
    drainUntil(answers, 1);
    ASSERT_EQ(answers.paths.size(), 1u);
    EXPECT_EQ(answers.paths[0], dir.file("picked photo.png"));
    EXPECT_TRUE(answers.allOnMain);
    EXPECT_EQ(readFile(dir.path() / "args"),
              "--file-selection\n--title=" + title +
                  "\n--file-filter=Images | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.webp *.WEBP *.bmp *.BMP "
                  "*.gif *.GIF\n--filename=" +
                  pictures.string() + "/\n");
    EXPECT_FALSE(fs::exists(dir.path() / "pwned")) << "no shell read the title";
}

TEST_F(FakeChooserTest, CancelledOrNonImageChoicesAnswerNone) {
    writeFile(dir.path() / "doc.txt");
    const std::string bodies[] = {
        "exit 1\n",                                                // cancelled: nothing printed
        "printf '%s\\n' '" + dir.file("doc.txt") + "'\n",          // not a picture
        "printf '%s\\n' '" + dir.file("gone.png") + "'\n",         // no such file
        "printf '%s\\n' '" + dir.file("doc.txt") + "'; exit 1\n",  // printed, but cancelled
    };
    for (const std::string& body : bodies) {
        fakeZenity(body);
        Answers answers;
        picker.pickImage("Select an image", "image/*", answers.callback());
        drainUntil(answers, 1);
        EXPECT_EQ(answers.paths, (std::vector<std::optional<std::string>>{std::nullopt})) << body;
        EXPECT_FALSE(picker.hasPendingRequest());
    }
}

TEST_F(FakeChooserTest, ADropWhileTheChooserIsOpenAnswersAndEndsTheChooser) {
    writeFile(dir.path() / "dropped.gif");
    fakeZenity("echo $$ > '" + dir.file("pid") + "'\nexec sleep 30\n");
    Answers answers;
    picker.pickImage("Select an image", "image/*", answers.callback());
    ASSERT_TRUE(picker.pendingRequest());
    EXPECT_TRUE(picker.pendingRequest()->chooserOpen);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (readFile(dir.path() / "pid").empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pid_t child = std::stoi(readFile(dir.path() / "pid"));

    EXPECT_TRUE(picker.fileDropped(dir.file("dropped.gif")));
    mainthread::drain();
    EXPECT_EQ(answers.paths, (std::vector<std::optional<std::string>>{dir.file("dropped.gif")}));
    EXPECT_EQ(::kill(child, 0), -1) << "the chooser was ended and reaped";
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(FakeChooserTest, WithoutADisplayTheRequestWaitsForTheInGamePicker) {
    env.set("DISPLAY", std::nullopt);
    fakeZenity("touch '" + dir.file("started") + "'\n");
    Answers answers;
    picker.pickImage("Select an image", "image/*", answers.callback());
    ASSERT_TRUE(picker.pendingRequest());
    EXPECT_FALSE(picker.pendingRequest()->chooserOpen);
    EXPECT_TRUE(picker.answerPending(std::nullopt));
    mainthread::drain();
    EXPECT_EQ(answers.paths, (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_FALSE(fs::exists(dir.path() / "started"));
}

TEST_F(FakeChooserTest, TheChooserRunsInThePicturesFolderAndOffersOnlyTheFilterTypes) {
    fakeZenity("pwd > '" + dir.file("cwd") + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
               dir.file("args") + "'\nexit 1\n");
    Answers answers;
    picker.pickImage("Select an image", "image/png", answers.callback());
    drainUntil(answers, 1);
    EXPECT_EQ(answers.paths, (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_EQ(readFile(dir.path() / "cwd"), fs::canonical(pictures).string() + "\n");
    EXPECT_NE(readFile(dir.path() / "args").find("--file-filter=Images | *.png *.PNG\n"), std::string::npos);
}

// A chooser that breaks (an error status, a signal) is not the player's cancel: the
// request stays for the in-game picker instead of coming back empty.
TEST_F(FakeChooserTest, AChooserThatFailsHandsTheRequestToTheInGamePicker) {
    for (const std::string body : {"exit 255\n", "exit 2\n", "kill -9 $$\n"}) {
        SCOPED_TRACE(body);
        fakeZenity(body);
        log::LogCapture capture;
        Answers answers;
        picker.pickImage("Select an image", "image/*", answers.callback());
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (picker.pendingRequest() && picker.pendingRequest()->chooserOpen &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        mainthread::drain();
        ASSERT_TRUE(picker.pendingRequest());
        EXPECT_FALSE(picker.pendingRequest()->chooserOpen);
        EXPECT_TRUE(answers.paths.empty());
        EXPECT_TRUE(capture.contains("the in-game picker takes over"));
        writeFile(pictures / "beach.png");
        EXPECT_TRUE(picker.answerPending((pictures / "beach.png").string()));
        mainthread::drain();
        EXPECT_EQ(answers.paths,
                  (std::vector<std::optional<std::string>>{(pictures / "beach.png").string()}));
    }
}

TEST_F(FakeChooserTest, AChooserThatCannotStartLeavesTheRequestToTheInGamePicker) {
    fs::path script = dir.path() / "bin" / "zenity";
    writeFile(script, "#!/nonexistent/interpreter\n");
    fs::permissions(script, fs::perms::owner_all);
    Answers answers;
    picker.pickImage("Select an image", "image/*", answers.callback());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (picker.pendingRequest() && picker.pendingRequest()->chooserOpen &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(picker.pendingRequest());
    EXPECT_FALSE(picker.pendingRequest()->chooserOpen);
    EXPECT_TRUE(picker.answerPending(std::nullopt));
    mainthread::drain();
    EXPECT_EQ(answers.paths, (std::vector<std::optional<std::string>>{std::nullopt}));
}

}  // namespace
}  // namespace engine
