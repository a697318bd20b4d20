/*
 * Checks how course names become files, choices and loaded courses. The fixture points the asset
 * folder at a temporary directory and keeps preferences in memory, so its tests see only what they
 * wrote themselves. Names come in two sorts, files in courses/ and "random:" with a seed, and both
 * go through the same loading call. The last test leaves the fixture out and reads the game's real
 * assets.
 */
#include "game/race/CourseCatalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "game/race/CourseFile.h"
#include "game/race/RandomCourse.h"
#include "game/store/PreferenceKeys.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

// An asset folder of its own: courses/ holds what each test writes there.
class CourseCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() / "courses");
        // Has to be set before any catalogue call, as the lookup of courses/ starts from this
        // folder.
        env_.set("MR_ASSETS", dir_.path().string());
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
    }
    void TearDown() override { engine::Preferences::reset(); }
    void write(const std::string& file, const std::string& text = "{}") {
        std::ofstream(dir_.path() / "courses" / file) << text;
    }
    std::filesystem::path folder() const { return dir_.path() / "courses"; }

    // Declared before env_ and so destroyed after it: the folder outlives the setting that points
    // to it.
    testsupport::TempDir dir_;
    testsupport::ScopedEnv env_;
};

TEST_F(CourseCatalogTest, ListsCourseFilesWithMarbleRunFirst) {
    // Written out of order, to show that marble-run leads and the others follow by alphabet.
    for (const char* f : {"zig.json", "marble-run.json", "alpine-2.json", "notes.txt"}) write(f);
    // A directory ending in .json, and a link to it, must not be listed: the ending alone does not
    // make a course.
    std::filesystem::create_directories(folder() / "folder.json");
    std::filesystem::create_symlink(folder() / "folder.json", folder() / "linked.json");
    EXPECT_EQ(game::CourseNames(), (std::vector<std::string>{"marble-run", "alpine-2", "zig"}));
    EXPECT_EQ(game::CoursePathOf("zig"), folder() / "zig.json");
    // "../courses/zig" would reach the real zig.json if it were simply joined to the folder, so a
    // name must match a listed course exactly.
    for (const char* name : {"", "../courses/zig", "zig.json", "folder", "linked", "notes"})
        EXPECT_FALSE(game::IsKnownCourse(name)) << name;
}

TEST_F(CourseCatalogTest, TheStoredChoiceFallsBackToMarbleRun) {
    write("marble-run.json");
    write("sprint.json");
    struct Case {
        // No value means that nothing was stored, which differs from a stored empty text. Both
        // fall back without an error.
        std::optional<std::string> stored;
        std::string chosen;
        std::size_t errors;
    };
    // The two long seeds straddle the limit of an unsigned 64-bit number: 2^64 - 1 is kept, 2^64
    // does not fit and falls back with one error.
    for (const Case& c : std::vector<Case>{{std::nullopt, "marble-run", 0},
                                           {"", "marble-run", 0},
                                           {"sprint", "sprint", 0},
                                           {"marble-run", "marble-run", 0},
                                           {"nowhere", "marble-run", 1},
                                           {"../../etc/passwd", "marble-run", 1},
                                           {"sprint\n", "marble-run", 1},
                                           // A random course is made again from its seed;
                                           // one that cannot be is no course.
                                           {"random:5", "random:5", 0},
                                           {"random:18446744073709551615", "random:18446744073709551615", 0},
                                           {"random:18446744073709551616", "marble-run", 1},
                                           {"random:abc", "marble-run", 1},
                                           {"random:", "marble-run", 1}}) {
        // A fresh store for each case, so no choice carries over from the one before.
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
        if (c.stored) engine::Preferences::get().setString(game::kSelectedCourseKey, *c.stored);
        engine::log::LogCapture log;
        EXPECT_EQ(game::SelectedCourseName(), c.chosen) << c.stored.value_or("(none)");
        EXPECT_EQ(log.errorCount(), c.errors) << c.stored.value_or("(none)");
    }
}

// A random course is read by its name as the race reads it, with the fingerprint of the
// text its seed makes; a course file's with its file's.
TEST_F(CourseCatalogTest, ACourseIsReadByItsName) {
    engine::log::LogCapture log;
    const game::NamedCourse random = game::LoadNamedCourse("random:5");
    ASSERT_TRUE(random.load.course) << random.load.error;
    EXPECT_EQ(random.hash, game::LoadRandomCourse(5).hash);
    EXPECT_EQ(random.hash, game::CourseContentHash(game::RandomCourseText(5)));
    EXPECT_NE(random.hash, game::LoadNamedCourse("random:6").hash);
    EXPECT_TRUE(game::NamesACourse("random:5"));
    EXPECT_FALSE(game::IsKnownCourse("random:5"));  // it has no file
    EXPECT_FALSE(game::CoursePathOf("random:5"));
    // Not valid JSON, so there is no course, yet the hash is still that of the file's text.
    write("sprint.json", "{");
    const game::NamedCourse file = game::LoadNamedCourse("sprint");
    EXPECT_FALSE(file.load.course);
    EXPECT_EQ(file.hash, game::CourseContentHash("{"));
    // The capture spans the whole test, so this also shows that the random courses logged no
    // error.
    EXPECT_EQ(log.errorCount(), 1u);
}

// Every course the game ships reads.
TEST(CourseCatalogGameTest, EveryCourseOfTheGameReads) {
    const std::vector<std::string> names = game::CourseNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "marble-run");
    for (const std::string& name : names) {
        // The path can be dereferenced because the name came from the listing.
        game::CourseLoad load = game::LoadCourseFile(*game::CoursePathOf(name));
        EXPECT_TRUE(load.course) << load.error;
    }
}

}  // namespace
