// The data folder's lock: one holder at a time, free again as soon as the holder goes, and
// a folder where no lock file can be made held by nobody.
#include "engine/storage/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/TempDir.h"

namespace engine {
namespace {

TEST(DataFolderLock, OneHolderAtATimeAndFreeOnceItGoes) {
    testsupport::TempDir temp;
    std::string problem;
    auto first = std::make_unique<DataFolderLock>(temp.path(), problem);
    ASSERT_EQ(first->state(), DataFolderLock::State::held) << problem;
    // Another open of the lock file is another holder, as another process would be.
    DataFolderLock second(temp.path(), problem);
    EXPECT_EQ(second.state(), DataFolderLock::State::inUse);
    EXPECT_NE(problem.find("Marble Race is already running with this data folder"), std::string::npos)
        << problem;
    first.reset();
    problem.clear();
    DataFolderLock third(temp.path(), problem);
    EXPECT_EQ(third.state(), DataFolderLock::State::held) << problem;
}

TEST(DataFolderLock, AProcessThatDiesLeavesNoLock) {
    testsupport::TempDir temp;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string problem;
        DataFolderLock lock(temp.path(), problem);
        const char held = lock.state() == DataFolderLock::State::held ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        pause();  // killed while it holds the lock
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    std::string problem;
    EXPECT_EQ(DataFolderLock(temp.path(), problem).state(), DataFolderLock::State::inUse);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    problem.clear();
    EXPECT_EQ(DataFolderLock(temp.path(), problem).state(), DataFolderLock::State::held) << problem;
    close(ready[0]);
    close(ready[1]);
}

TEST(DataFolderLock, AFolderThatCannotHoldTheFileIsHeldByNobody) {
    testsupport::TempDir temp;
    std::string problem;
    DataFolderLock lock(temp.path() / "missing", problem);
    EXPECT_EQ(lock.state(), DataFolderLock::State::unlockable);
    EXPECT_NE(problem.find("missing"), std::string::npos) << problem;
}

}  // namespace
}  // namespace engine
