// One game process per data folder: the lock file.
#include "engine/store/store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Takes the data folder's lock twice in one process, from a forked child that gets killed, and on
// a path that is no folder. Each test works in its own folder, which mkdtemp names by filling in
// the template in place, and removes it at the end. Held and busy are checked separately, because
// a lock can fail without another owner.
fs::path freshFolder() {
  std::string tmpl = (fs::temp_directory_path() / "tw_lock_test_XXXXXX").string();
  EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
  return tmpl;
}

TEST(DataFolderLock, ASecondOwnerIsRefusedUntilTheFirstLets) {
  const fs::path dir = freshFolder();
  {
    tw::DataFolderLock first(dir);
    EXPECT_TRUE(first.held()) << first.message();
    tw::DataFolderLock second(dir);
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.busy());
    EXPECT_NE(
        second.message().find("another Tiltway (process " + std::to_string(getpid()) + ") is using " + dir.string()),
        std::string::npos)
        << second.message();
  }
  tw::DataFolderLock later(dir);
  EXPECT_TRUE(later.held()) << later.message();
  fs::remove_all(dir);
}

TEST(DataFolderLock, AKilledOwnerLeavesNoStaleLock) {
  const fs::path dir = freshFolder();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child reports through the pipe once its lock attempt is over, so the parent can't probe
    // too early.
    tw::DataFolderLock mine(dir);
    char c = mine.held() ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(3);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_TRUE(tw::DataFolderLock(dir).busy());
  // SIGKILL lets no destructor run in the child, so the lock must come free without its owner's
  // help; waitpid makes sure the child is gone before the next attempt.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  tw::DataFolderLock after(dir);
  EXPECT_TRUE(after.held()) << after.message();
  close(ready[0]);
  close(ready[1]);
  fs::remove_all(dir);
}

TEST(DataFolderLock, AFolderThatCannotHoldALockIsNotBusy) {
  const fs::path dir = freshFolder();
  { std::ofstream(dir / "file") << "x"; }
  tw::DataFolderLock lock(dir / "file");  // a file where the folder should be
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(lock.busy()) << "the store copes with such a folder; only a second game is refused";
  EXPECT_FALSE(lock.message().empty());
  fs::remove_all(dir);
}

}  // namespace
