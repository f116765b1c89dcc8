// Files of the data folder are their owner's only: the saved game, the lock, the folders made
// for them, whatever the process's umask lets through.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/store/store.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Checks the permission bits that the lock, the store and the folder helpers leave on disk, read
// back with stat. The fixture gives each test a root folder of its own at 0755 under a fixed
// umask, so a result of 0600 or 0700 can't be owed to a strict umask in the caller's shell. modeOf
// keeps the low nine mode bits and answers 01000 when stat fails, a value those bits can't form,
// so a missing file fails the comparison.
unsigned modeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

struct FileModes : ::testing::Test {
  fs::path root = fs::temp_directory_path() / ("tw-modes-" + std::to_string(::getpid()));
  mode_t umaskBefore = 0;
  void SetUp() override {
    umaskBefore = ::umask(022);  // the usual one: files 0644, folders 0755 unless made otherwise
    fs::create_directories(root);
    // Set explicitly, since the first test later expects this folder to be 0755 still.
    fs::permissions(root, fs::perms(0755));
  }
  // The umask belongs to the whole process, so tests that run later would inherit the changed one.
  void TearDown() override {
    ::umask(umaskBefore);
    fs::remove_all(root);
  }
};

TEST_F(FileModes, AFreshDataFolderAndItsFilesAreTheOwnersOnly) {
  const fs::path data = root / "share" / "tiltway";
  DataFolderLock lock(data.string());
  ASSERT_TRUE(lock.held()) << lock.message();
  auto store = SettingsStore::open(settingsFile(data.string()), [](const std::string&) {});
  store->setInt("Puntos", 5);
  ASSERT_TRUE(store->save());
  EXPECT_EQ(modeOf(root), 0755u) << "a folder that was there is left as it is";
  EXPECT_EQ(modeOf(root / "share"), 0700u);
  EXPECT_EQ(modeOf(data), 0700u);
  EXPECT_EQ(modeOf(data / "tiltway.lock"), 0600u);
  EXPECT_EQ(modeOf(data / "settings.db"), 0600u);
  // Which side files exist depends on SQLite's journal mode and on the moment, so only those
  // present are checked.
  for (const char* side : {"settings.db-wal", "settings.db-shm", "settings.db-journal"})
    if (fs::exists(data / side)) {
      EXPECT_EQ(modeOf(data / side), 0600u) << side;
    }
}

TEST_F(FileModes, ASavedGameLeftReadableByAnOlderGameBecomesTheOwnersOnly) {
  const fs::path data = root / "tiltway";
  {
    auto store = SettingsStore::open(settingsFile(data.string()), [](const std::string&) {});
    store->setInt("Puntos", 7);
    ASSERT_TRUE(store->save());
  }
  // The store above is closed by now, so the next open meets an existing file with loose
  // permissions.
  fs::permissions(data / "settings.db", fs::perms(0644));
  auto store = SettingsStore::open(settingsFile(data.string()), [](const std::string&) {});
  EXPECT_EQ(store->getInt("Puntos", 0), 7);
  EXPECT_EQ(modeOf(data / "settings.db"), 0600u);
}

TEST_F(FileModes, FolderHelpersMakeWhatIsMissing) {
  EXPECT_TRUE(makeOwnerOnlyFolders((root / "a" / "b" / "c").string()));
  for (const char* p : {"a", "a/b", "a/b/c"}) EXPECT_EQ(modeOf(root / p), 0700u) << p;
  std::ofstream(root / "plain") << "x";
  EXPECT_FALSE(makeOwnerOnlyFolders((root / "plain" / "sub").string())) << "a file where a folder should be";
  makeOwnerOnlyFile((root / "a" / "f").string());
  EXPECT_EQ(modeOf(root / "a" / "f"), 0600u);
  EXPECT_EQ(fs::file_size(root / "a" / "f"), 0u);
}

}  // namespace
}  // namespace tw
