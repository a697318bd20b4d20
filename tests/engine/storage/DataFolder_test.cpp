/*
 * Checks how the folder for the game's data is chosen from an override and two environment
 * variables, and that it is created on the way. A small guard sets each variable for one scope, so
 * the cases do not affect each other or later tests.
 */
#include "engine/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Empty means the variable was not set, which is restored with unsetenv and is not the same as
    // an empty value.
    std::optional<std::string> old_;
};

TEST(DataFolder, ChoosesOverrideThenXdgThenHomeAndCreatesTheFolder) {
    testsupport::TempDir temp;
    const fs::path home = temp.path() / "home";
    const fs::path xdg = temp.path() / "xdg";
    struct Case {
        const char* label;
        std::optional<std::string> override;
        const char* xdgValue;
        fs::path expected;
    };
    const std::string relativeXdg = "relative/xdg";
    const Case cases[] = {
        {"override wins", (temp.path() / "given" / "nested").string(), xdg.c_str(),
         temp.path() / "given" / "nested"},
        {"empty override is no override", std::string(), xdg.c_str(), xdg / "marble-race"},
        {"xdg data home", std::nullopt, xdg.c_str(), xdg / "marble-race"},
        {"empty xdg falls back to home", std::nullopt, "", home / ".local/share/marble-race"},
        {"relative xdg is ignored", std::nullopt, relativeXdg.c_str(), home / ".local/share/marble-race"},
        {"unset xdg falls back to home", std::nullopt, nullptr, home / ".local/share/marble-race"},
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
        // Several cases expect the same folder, so this also covers one that exists already.
        EXPECT_EQ(dataFolder(c.override), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    EXPECT_FALSE(fs::exists(relativeXdg));
}

TEST(DataFolder, AFolderThatCannotBeMadeIsOneErrorLine) {
    testsupport::TempDir temp;
    // A plain file in the place of the parent folder makes the creation fail.
    const fs::path blocker = temp.path() / "file";
    { std::ofstream(blocker) << "x"; }
    log::LogCapture capture;
    const fs::path folder = dataFolder((blocker / "data").string());
    // The chosen path comes back even though the folder could not be made.
    EXPECT_EQ(folder, blocker / "data");
    ASSERT_EQ(capture.errorCount(), 1u);
    EXPECT_TRUE(capture.contains("Cannot create the data folder " + folder.string()));
}

}  // namespace
}  // namespace engine
