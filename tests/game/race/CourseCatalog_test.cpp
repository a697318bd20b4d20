#include "game/race/CourseCatalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "game/race/CourseFile.h"
#include "game/store/PreferenceKeys.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

// An asset folder of its own: courses/ holds what each test writes there.
class CourseCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() / "courses");
        env_.set("MR_ASSETS", dir_.path().string());
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
    }
    void TearDown() override { engine::Preferences::reset(); }
    void write(const std::string& file, const std::string& text = "{}") {
        std::ofstream(dir_.path() / "courses" / file) << text;
    }
    std::filesystem::path folder() const { return dir_.path() / "courses"; }

    testsupport::TempDir dir_;
    testsupport::ScopedEnv env_;
};

TEST_F(CourseCatalogTest, ListsCourseFilesWithMarbleRunFirst) {
    for (const char* f : {"zig.json", "marble-run.json", "alpine-2.json", "notes.txt"}) write(f);
    std::filesystem::create_directories(folder() / "folder.json");
    std::filesystem::create_symlink(folder() / "folder.json", folder() / "linked.json");
    EXPECT_EQ(game::CourseNames(), (std::vector<std::string>{"marble-run", "alpine-2", "zig"}));
    EXPECT_EQ(game::CoursePathOf("zig"), folder() / "zig.json");
    for (const char* name : {"", "../courses/zig", "zig.json", "folder", "linked", "notes"})
        EXPECT_FALSE(game::IsKnownCourse(name)) << name;
}

TEST_F(CourseCatalogTest, TheStoredChoiceFallsBackToMarbleRun) {
    write("marble-run.json");
    write("sprint.json");
    struct Case {
        std::optional<std::string> stored;
        std::string chosen;
        std::size_t errors;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, "marble-run", 0},
                                           {"", "marble-run", 0},
                                           {"sprint", "sprint", 0},
                                           {"marble-run", "marble-run", 0},
                                           {"nowhere", "marble-run", 1},
                                           {"../../etc/passwd", "marble-run", 1},
                                           {"sprint\n", "marble-run", 1}}) {
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
        if (c.stored) engine::Preferences::get().setString(game::kSelectedCourseKey, *c.stored);
        engine::log::LogCapture log;
        EXPECT_EQ(game::SelectedCourseName(), c.chosen) << c.stored.value_or("(none)");
        EXPECT_EQ(log.errorCount(), c.errors) << c.stored.value_or("(none)");
    }
}

// Every course the game ships reads.
TEST(CourseCatalogGameTest, EveryCourseOfTheGameReads) {
    const std::vector<std::string> names = game::CourseNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "marble-run");
    for (const std::string& name : names) {
        game::CourseLoad load = game::LoadCourseFile(*game::CoursePathOf(name));
        EXPECT_TRUE(load.course) << load.error;
    }
}

}  // namespace
