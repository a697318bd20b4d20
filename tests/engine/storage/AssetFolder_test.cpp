/*
 * Checks which folder is chosen for the assets: an override first, then the share folder of the
 * install prefix, then a folder beside the program, then the source tree. The candidates are
 * created from the weakest to the strongest, so each new one must displace the one before.
 */
#include "engine/storage/AssetFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

TEST(AssetFolder, TheInstalledShareFolderComesBeforeACopyBesideTheProgramAndTheSourceTree) {
    testsupport::TempDir root;
    const fs::path prefix = root.path() / "usr";
    const fs::path program = prefix / "bin" / "marble-race";
    const fs::path source = root.path() / "src" / "assets";
    // The program file itself is not created; its path is enough to derive the candidates.
    fs::create_directories(program.parent_path());
    fs::create_directories(source);

    EXPECT_EQ(assetFolderFor(program, "", source), source) << "nothing installed: the source tree";
    fs::create_directories(prefix / "bin" / "assets");
    EXPECT_EQ(assetFolderFor(program, "", source), prefix / "bin" / "assets");
    fs::create_directories(prefix / "share" / "marble-race");
    EXPECT_EQ(assetFolderFor(program, "", source), prefix / "share" / "marble-race");
    // The override is returned although this test does not create it.
    EXPECT_EQ(assetFolderFor(program, "/elsewhere", source), fs::path("/elsewhere")) << "the variable wins";
}

TEST(AssetFolder, EmptyWhenNoCandidateExists) {
    testsupport::TempDir root;
    EXPECT_TRUE(assetFolderFor(root.path() / "bin" / "marble-race", "", root.path() / "missing").empty());
    EXPECT_TRUE(assetFolderFor({}, "", {}).empty());
}

TEST(AssetFolder, ProgramPathIsThisTestProgram) {
    EXPECT_EQ(programPath().filename(), "test_engine_storage");
}

}  // namespace
}  // namespace engine
