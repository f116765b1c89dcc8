// The settings store against damaged files and hostile surroundings: a full disk at start, a
// read-only folder, files it cannot use as its own. Progress that was saved is never lost.
#include "engine/store/store.h"
#include "tests/engine/store/small_disk.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tw::SettingsStore;
using tw::testing::SmallDisk;

namespace {

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A saved game worth keeping: 500 coins, track 9 unlocked.
void writeGoodGame(const fs::path& file) {
  auto s = SettingsStore::open(file, {});
  s->setInt("Puntos", 500);
  s->setInt("MdesBlo", 9);
  ASSERT_TRUE(s->save());
}

class StoreFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tw_store_faults_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = dir_ / "settings.db";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  SettingsStore::LogFn logger() {
    return [this](const std::string& line) { log_.push_back(line); };
  }
  std::string logText() const {
    std::string s;
    for (const auto& l : log_) s += l + "\n";
    return s;
  }
  std::vector<fs::path> asideFiles(const fs::path& dir) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string n = e.path().filename().string();
      if (n.rfind("settings.db.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos &&
          n.find("-shm") == std::string::npos)
        out.push_back(e.path());
    }
    return out;
  }

  fs::path dir_, file_;
  std::vector<std::string> log_;
};

// A full disk at start: the saved game is still read and shown, saves wait, and the first save
// that succeeds adds to the saved game instead of replacing it with a fresh one.
TEST_F(StoreFaults, AFullDiskAtStartKeepsTheSavedGameAndSavesLater) {
  SmallDisk disk(dir_ / "disk");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const fs::path file = dir_ / "disk" / "settings.db";
  writeGoodGame(file);
  ASSERT_TRUE(disk.fill());

  auto s = SettingsStore::open(file, logger());
  EXPECT_EQ(s->getInt("Puntos", 0), 500) << logText();
  EXPECT_EQ(s->getInt("MdesBlo", 1), 9);
  EXPECT_TRUE(s->savesFailing()) << "the player must hear that progress cannot be saved";
  s->setInt("Puntos", s->getInt("Puntos", 0) + 190);  // a won track
  s->setInt("MdesBlo", 10);
  EXPECT_FALSE(s->save());
  EXPECT_EQ(s->pendingCount(), 2u);

  disk.free();
  EXPECT_TRUE(s->save()) << logText();
  EXPECT_FALSE(s->savesFailing());
  s.reset();
  auto again = SettingsStore::open(file, {});
  EXPECT_EQ(again->getInt("Puntos", 0), 690);
  EXPECT_EQ(again->getInt("MdesBlo", 1), 10);
}

// A read-only folder holding a good file: the progress shows, no save can overwrite it, and once
// the folder is writable again the saves go through.
TEST_F(StoreFaults, AReadOnlyFolderShowsTheSavedGame) {
  SmallDisk disk(dir_ / "disk");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const fs::path file = dir_ / "disk" / "settings.db";
  writeGoodGame(file);
  ASSERT_TRUE(disk.remount(true));
  const std::string before = readBytes(file);

  auto s = SettingsStore::open(file, logger());
  EXPECT_EQ(s->getInt("Puntos", 0), 500) << logText();
  EXPECT_EQ(s->getInt("MdesBlo", 1), 9);
  EXPECT_TRUE(s->savesFailing());
  EXPECT_NE(logText().find("cannot be written"), std::string::npos) << logText();
  s->setInt("Puntos", 700);
  EXPECT_FALSE(s->save());
  EXPECT_EQ(readBytes(file), before);
  EXPECT_TRUE(asideFiles(dir_ / "disk").empty());

  ASSERT_TRUE(disk.remount(false));
  EXPECT_TRUE(s->save()) << logText();
  s.reset();
  auto again = SettingsStore::open(file, {});
  EXPECT_EQ(again->getInt("Puntos", 0), 700);
  EXPECT_EQ(again->getInt("MdesBlo", 1), 9);
}

// A saved game that could not even be read (its journal waits, the folder is read-only) is
// never replaced by the values of a run that did not see it.
TEST_F(StoreFaults, AFileThatWasNotLoadedIsNeverWrittenOver) {
  SmallDisk disk(dir_ / "disk");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const fs::path file = dir_ / "disk" / "settings.db";
  writeGoodGame(file);
  {
    // Leave committed writes in the WAL, as a game killed right after a save does.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; UPDATE settings SET value=600 WHERE key='Puntos';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  fs::remove(file.string() + "-shm");
  ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
  ASSERT_TRUE(disk.remount(true));

  auto s = SettingsStore::open(file, logger());
  EXPECT_TRUE(s->savesFailing()) << logText();
  s->setInt("Puntos", 190);  // a run that saw no coins wins one track
  EXPECT_FALSE(s->save());
  ASSERT_TRUE(disk.remount(false));
  EXPECT_FALSE(s->save()) << "the file holds progress this run never read";
  EXPECT_NE(logText().find("was not loaded"), std::string::npos) << logText();
  s.reset();
  auto again = SettingsStore::open(file, {});
  EXPECT_EQ(again->getInt("Puntos", 0), 600);
  EXPECT_EQ(again->getInt("MdesBlo", 1), 9);
}

// Every kind of file the store cannot use as its own is set aside whole, a fresh store is made
// and saves work again; nothing stored in the file runs.
struct DamagedCase {
  const char* file;
  const char* reason;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.file; }

class DamagedFile : public StoreFaults, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, IsSetAsideAndAFreshStoreSaves) {
  const fs::path fixture = fs::path(DAMAGED_FILES) / GetParam().file;
  const std::string original = readBytes(fixture);
  ASSERT_FALSE(original.empty()) << fixture;
  fs::copy_file(fixture, file_);

  auto s = SettingsStore::open(file_, logger());
  EXPECT_FALSE(s->has("Puntos"));
  auto aside = asideFiles(dir_);
  ASSERT_EQ(aside.size(), 1u) << logText();
  EXPECT_EQ(readBytes(aside[0]), original);
  EXPECT_NE(logText().find(GetParam().reason), std::string::npos) << logText();
  EXPECT_NE(logText().find("moved it aside"), std::string::npos) << logText();

  s->setInt("Puntos", 42);
  EXPECT_TRUE(s->save()) << logText();
  EXPECT_FALSE(s->savesFailing());
  s.reset();
  auto again = SettingsStore::open(file_, {});
  EXPECT_EQ(again->getInt("Puntos", 0), 42);
  EXPECT_EQ(asideFiles(dir_).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedFile,
    ::testing::Values(DamagedCase{"unsupported_format.db", "unsupported file format (header byte 18 is 3)"},
                      DamagedCase{"write_version.db", "unsupported file format (header byte 19 is 3)"},
                      DamagedCase{"unknown_function.db", "schema objects of its own (index|coins)"},
                      DamagedCase{"view.db", "schema objects of its own (view|settings)"},
                      DamagedCase{"trigger.db", "schema objects of its own (trigger|guarda)"},
                      DamagedCase{"update_trigger.db", "schema objects of its own (trigger|copia)"}),
    [](const auto& info) {
      std::string n = info.param.file;
      return n.substr(0, n.find('.'));
    });

}  // namespace
