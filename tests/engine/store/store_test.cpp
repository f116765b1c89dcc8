// Tests of engine/store (SettingsStore): persistence, types, faults and crash durability.
#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tw::SettingsStore;

namespace {

// Tests SettingsStore mostly through its file: values are set in memory, written by save and read
// back by a second store on the same path. The fixture gives each test a fresh folder, and
// openStore logs into log_, so countLog and asideFiles can show what the store reported and which
// files it moved away. Tests usually drop the first store before reopening, so the second one can
// only know what reached the disk. Others damage the file with raw bytes or SQL, block writes with
// a file-size limit, or kill a forked child around a save.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tw_store_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = dir_ / "settings.db";
  }
  void TearDown() override {
    std::error_code ec;
    // Deleting entries needs write permission on the folder, so the owner's rights are added back
    // first; errors go to ec because a throw here would hide the test's own result.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  SettingsStore::LogFn logger() {
    // The function keeps a pointer to the fixture, so a store must not outlive its test. Lines
    // pile up over all stores opened in one test, and counts cover them together.
    return [this](const std::string& line) { log_.push_back(line); };
  }
  std::unique_ptr<SettingsStore> openStore() { return SettingsStore::open(file_, logger()); }

  // Files in the folder whose name starts with "settings.db.corrupt-" and have no journal suffix.
  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string n = e.path().filename().string();
      // rfind with position 0 matches only at the start of the name. A database set aside together
      // with its journals counts as one file.
      if (n.rfind("settings.db.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos &&
          n.find("-shm") == std::string::npos && n.find("-journal") == std::string::npos)
        out.push_back(e.path());
    }
    return out;
  }

  // Counts lines that contain the text, not occurrences: a line holding it twice adds one.
  int countLog(const std::string& needle) const {
    int n = 0;
    for (const auto& l : log_)
      if (l.find(needle) != std::string::npos) ++n;
    return n;
  }

  std::string logText() const {
    std::string s;
    for (const auto& l : log_) s += l + "\n";
    return s;
  }

  static std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs SQL on a database file directly, outside the store.
  static void rawSql(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it, and the handle is closed before the
    // assertion, which returns from this function when it fails.
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
  }

  // Needs the unusable file to be at file_ already, and no file set aside before. An empty
  // original skips the comparison of bytes, as for a directory, which has none to read.
  void expectSetAsideAndEmpty(const std::string& original) {
    auto s = openStore();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->has("Puntos"));
    EXPECT_EQ(s->getInt("Puntos", 7), 7);
    EXPECT_EQ(s->pendingCount(), 0u);
    auto aside = asideFiles();
    // Must be an ASSERT: the lines below index aside[0].
    ASSERT_EQ(aside.size(), 1u) << logText();
    if (!original.empty()) {
      EXPECT_EQ(readFile(aside[0]), original);
    }
    EXPECT_EQ(countLog("moved it aside to " + aside[0].string()), 1) << logText();
    // The fresh store works and persists.
    s->setInt("Puntos", 42);
    EXPECT_TRUE(s->save());
    s.reset();
    // The second open must accept the file the first one made; setting it aside again would raise
    // the count to two.
    auto again = openStore();
    EXPECT_EQ(again->getInt("Puntos", 0), 42);
    EXPECT_EQ(asideFiles().size(), 1u);
  }

  fs::path dir_;
  fs::path file_;
  std::vector<std::string> log_;
};

// ---------------------------------------------------------------------------------------------

TEST_F(StoreTest, FreshStoreIsEmptyAndCreatesParentFolders) {
  file_ = dir_ / "a" / "b" / "settings.db";
  auto s = openStore();
  EXPECT_TRUE(fs::exists(file_));
  EXPECT_FALSE(s->has("Puntos"));
  EXPECT_EQ(s->getInt("MdesBlo", 1), 1);
  EXPECT_FLOAT_EQ(s->getFloat("VRot", 6.0f), 6.0f);
  EXPECT_EQ(s->getText("name", ""), "");
  EXPECT_EQ(s->getText("name", "anon"), "anon");
  EXPECT_EQ(s->pendingCount(), 0u);
  EXPECT_EQ(s->file(), file_);
  EXPECT_TRUE(log_.empty()) << logText();
}

TEST_F(StoreTest, RoundTripAcrossReopenAllTypes) {
  // The explicit length keeps the zero byte and the b; built from the bare literal, the string
  // would end after the a.
  const std::string withNul("a\0b", 3);
  {
    auto s = openStore();
    s->setInt("Puntos", 1234);
    s->setInt("min", std::numeric_limits<int>::min());
    s->setInt("max", std::numeric_limits<int>::max());
    s->setFloat("vBola", 1.5f);
    s->setFloat("Sensibilidad", -0.123456789f);
    s->setFloat("huge", std::numeric_limits<float>::max());
    s->setFloat("inf", -std::numeric_limits<float>::infinity());
    // SQLite stores a bound NaN as NULL, so this value is a case of its own. It is checked with
    // isnan below because NaN never equals itself.
    s->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s->setText("name", "Ñandú 🎱");
    s->setText("empty", "");
    s->setText("nul", withNul);
    // Three ints, five floats and three texts, all under different keys.
    EXPECT_EQ(s->pendingCount(), 11u);
    EXPECT_TRUE(s->save());
    EXPECT_EQ(s->pendingCount(), 0u);
  }
  auto s = openStore();
  EXPECT_EQ(s->getInt("Puntos", 0), 1234);
  EXPECT_EQ(s->getInt("min", 0), std::numeric_limits<int>::min());
  EXPECT_EQ(s->getInt("max", 0), std::numeric_limits<int>::max());
  EXPECT_EQ(s->getFloat("vBola", 0.f), 1.5f);
  EXPECT_EQ(s->getFloat("Sensibilidad", 0.f), -0.123456789f);  // exact: float -> double -> float
  EXPECT_EQ(s->getFloat("huge", 0.f), std::numeric_limits<float>::max());
  EXPECT_EQ(s->getFloat("inf", 0.f), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(s->getFloat("nan", 0.f)));
  EXPECT_EQ(s->getText("name", ""), "Ñandú 🎱");
  // A stored empty text is not an absent key: has says true, and the default "def" is not used.
  EXPECT_TRUE(s->has("empty"));
  EXPECT_EQ(s->getText("empty", "def"), "");
  EXPECT_EQ(s->getText("nul", ""), withNul);
  EXPECT_EQ(s->typeOf("Puntos"), tw::SettingType::Int);
  EXPECT_EQ(s->typeOf("vBola"), tw::SettingType::Float);
  EXPECT_EQ(s->typeOf("name"), tw::SettingType::Text);
  EXPECT_EQ(s->typeOf("absent"), std::nullopt);
  EXPECT_TRUE(log_.empty()) << logText();
}

TEST_F(StoreTest, WritesAreVisibleAtOnceAndPendingCountsKeys) {
  auto s = openStore();
  s->setInt("Puntos", 5);
  EXPECT_EQ(s->getInt("Puntos", 0), 5);
  s->setInt("Puntos", s->getInt("Puntos", 0) + 10);
  EXPECT_EQ(s->getInt("Puntos", 0), 15);
  EXPECT_EQ(s->pendingCount(), 1u);  // same key twice is one pending write
  s->setText("name", "x");
  EXPECT_EQ(s->pendingCount(), 2u);
  EXPECT_TRUE(s->save());
  EXPECT_EQ(s->pendingCount(), 0u);
  EXPECT_TRUE(s->save());  // nothing pending is a success
  s->setInt("Puntos", 20);
  // Overwriting a key that is already saved makes it pending again.
  EXPECT_EQ(s->pendingCount(), 1u);
  EXPECT_TRUE(s->save());
  s.reset();
  EXPECT_EQ(openStore()->getInt("Puntos", 0), 20);
}

TEST_F(StoreTest, TypeMismatchGivesDefault) {
  {
    auto s = openStore();
    s->setInt("i", 3);
    s->setFloat("f", 2.5f);
    s->setText("t", "7");
    s->setInt("changed", 1);
    s->setFloat("changed", 9.0f);  // a write replaces value and type
    // Reading through a const reference also holds the getters to being const.
    const SettingsStore& r = *s;
    EXPECT_EQ(r.getFloat("i", -1.f), -1.f);
    EXPECT_EQ(r.getText("i", "d"), "d");
    EXPECT_EQ(r.getInt("f", -1), -1);
    EXPECT_EQ(r.getText("f", "d"), "d");
    EXPECT_EQ(r.getInt("t", -1), -1);  // no conversion of "7"
    EXPECT_EQ(r.getFloat("t", -1.f), -1.f);
    // The key was an int first; had the old value survived beside the new one, this would give 1
    // and not the default.
    EXPECT_EQ(r.getInt("changed", -1), -1);
    EXPECT_EQ(r.getFloat("changed", 0.f), 9.0f);
    EXPECT_TRUE(s->save());
  }
  auto s = openStore();
  EXPECT_EQ(s->getInt("i", 0), 3);
  EXPECT_EQ(s->getFloat("i", -1.f), -1.f);
  EXPECT_EQ(s->getInt("t", -1), -1);
  EXPECT_EQ(s->getText("t", ""), "7");
  EXPECT_EQ(s->getInt("changed", -1), -1);
  EXPECT_EQ(s->getFloat("changed", 0.f), 9.0f);
  EXPECT_TRUE(s->has("i"));
}

TEST_F(StoreTest, UnsavedWritesAreAbsentAfterReopen) {
  {
    auto s = openStore();
    s->setInt("Puntos", 100);
    s->setText("name", "Ana");
    ASSERT_TRUE(s->save());
    s->setInt("Puntos", 999);   // overwrite of a saved key, unsaved
    s->setInt("billetes", 3);   // new key, unsaved
    s->setFloat("VRot", 2.0f);  // new key, unsaved
    // One overwritten key and two new ones; the save before them emptied the count.
    EXPECT_EQ(s->pendingCount(), 3u);
  }  // the destructor does not save
  auto s = openStore();
  EXPECT_EQ(s->getInt("Puntos", 0), 100);
  EXPECT_EQ(s->getText("name", ""), "Ana");
  EXPECT_FALSE(s->has("billetes"));
  EXPECT_FALSE(s->has("VRot"));
}

TEST_F(StoreTest, RandomBytesFileIsSetAside) {
  // The fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  std::string bytes(8192, '\0');
  for (auto& c : bytes) c = static_cast<char>(rng());
  {
    std::ofstream out(file_, std::ios::binary);
    out << bytes;
  }
  expectSetAsideAndEmpty(bytes);
}

TEST_F(StoreTest, TextFileIsSetAside) {
  // Shorter than the 100-byte header of an SQLite file, unlike the random bytes above, which fill
  // 8192.
  const std::string text = "Puntos=100\nthis is not a database\n";
  {
    std::ofstream out(file_, std::ios::binary);
    out << text;
  }
  expectSetAsideAndEmpty(text);
}

// One valid database the store must still refuse. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct SchemaCase {
  const char* name;
  const char* sql;
  const char* reason;  // what the log line gives as the cause
};
// GoogleTest finds this by its name and argument type; without it, a failure would show the struct
// as raw bytes.
void PrintTo(const SchemaCase& c, std::ostream* os) { *os << c.name; }

class WrongSchemaTest : public StoreTest, public ::testing::WithParamInterface<SchemaCase> {};

TEST_P(WrongSchemaTest, ValidSqliteDatabaseWithWrongSchemaIsSetAside) {
  // rawSql has closed the database when it returns, so the bytes read next are the whole file that
  // must turn up under the new name.
  rawSql(file_, GetParam().sql);
  expectSetAsideAndEmpty(readFile(file_));
  EXPECT_EQ(countLog(GetParam().reason), 1) << logText();
}

// Each case isolates one check. The second and fourth carry the application id 1416195188, so they
// get past that check and fail on the columns or on version 9; the third has the expected columns
// but the id 77.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongSchemaTest,
    ::testing::Values(
        SchemaCase{"OtherTable", "CREATE TABLE foo(x); INSERT INTO foo VALUES(1);", "wrong application id"},
        SchemaCase{"SettingsTableOtherColumns",
                   "CREATE TABLE settings(k TEXT, v); PRAGMA application_id=1416195188; PRAGMA user_version=1;",
                   "the settings table has the wrong schema"},
        SchemaCase{"OtherApplication",
                   "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT, value); PRAGMA application_id=77;",
                   "wrong application id"},
        SchemaCase{"FutureVersion",
                   "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT, value); "
                   "PRAGMA application_id=1416195188; PRAGMA user_version=9;",
                   "unsupported settings schema version 9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, DamagedPagesAreSetAside) {
  {
    auto s = openStore();
    // 400 values of 200 characters are 80000 bytes, far more than one page of 4096, so the data
    // must spread over many pages.
    for (int i = 0; i < 400; ++i) s->setText("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    ASSERT_TRUE(s->save());
  }
  ASSERT_FALSE(fs::exists(file_.string() + "-wal"));  // closing checkpointed everything
  std::string bytes = readFile(file_);
  ASSERT_GT(bytes.size(), 3u * 4096);
  // Page 1, with the file header and the schema, stays intact. The file still looks like a
  // settings store at first, and the damage shows only when page 2, at offset 4096, is read.
  for (std::size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\xff';  // page 2's b-tree header
  {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  expectSetAsideAndEmpty(bytes);
}

TEST_F(StoreTest, DirectoryInPlaceOfTheFileIsSetAside) {
  // The inner folder makes the directory non-empty, so it can't be replaced as an empty one could;
  // below it must be found inside the directory set aside.
  fs::create_directories(file_ / "inner");
  expectSetAsideAndEmpty("");
  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(fs::is_directory(aside[0] / "inner"));
}

TEST_F(StoreTest, TwoSetAsidesInTheSameSecondKeepBothFiles) {
  for (int round = 0; round < 2; ++round) {
    {
      // From the second round on, this overwrites the fresh store that the round before left at
      // file_.
      std::ofstream out(file_, std::ios::binary | std::ios::trunc);
      out << "garbage " << round << std::string(600, 'x');
    }
    // The returned store is a temporary and closes at once, leaving the path free for the next
    // round. If both rounds chose the same name for the file set aside, one would be lost and the
    // count would be 1.
    openStore();
  }
  EXPECT_EQ(asideFiles().size(), 2u) << logText();
}

TEST_F(StoreTest, EntriesWithBadValuesAreSkippedAndTheRestLoads) {
  {
    auto s = openStore();
    s->setInt("good", 1);
    s->setText("name", "Ana");
    ASSERT_TRUE(s->save());
  }
  // The setters can't produce such rows, so they go in by SQL: a text under the type int, and
  // 99999999999, which is above the int maximum of 2147483647.
  rawSql(file_,
         "INSERT INTO settings VALUES('badint','int','abc');"
         "INSERT INTO settings VALUES('toobig','int',99999999999);");
  auto s = openStore();
  EXPECT_EQ(s->getInt("good", 0), 1);
  EXPECT_EQ(s->getText("name", ""), "Ana");
  EXPECT_FALSE(s->has("badint"));
  EXPECT_FALSE(s->has("toobig"));
  // Both rows are reported in a single line that gives their number.
  EXPECT_EQ(countLog("ignored 2 entries"), 1) << logText();
  EXPECT_TRUE(asideFiles().empty());
}

// Saves fail with EFBIG while the file-size limit is 0 (RLIMIT_FSIZE binds root too).
class FileSizeLimit {
 public:
  FileSizeLimit() {
    // By default SIGXFSZ kills the process that writes past the limit. Ignored, it lets the write
    // fail with an error, so this must come before the limit is set.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    // Only the soft limit drops; the hard one stays as it was, so the old value can be put back
    // without privileges.
    lim.rlim_cur = 0;
    ok_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
  }
  ~FileSizeLimit() { lift(); }
  void lift() {
    // The destructor calls this too, so a second call must do nothing.
    if (lifted_) return;
    lifted_ = true;
    // The limit goes back up before the signal handler returns, so no write can meet the limit
    // with the default action in place.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  sighandler_t oldHandler_{};
  bool ok_ = false;
  bool lifted_ = false;
};

// A failed save must neither drop the pending writes nor lose them from memory. The inner scope
// ends the limit, and the same three writes then go through without being set again.
TEST_F(StoreTest, FailedSaveKeepsPendingWritesAndALaterSaveSucceeds) {
  auto s = openStore();
  s->setInt("Puntos", 10);
  ASSERT_TRUE(s->save());

  s->setInt("Puntos", 20);
  s->setFloat("VRot", 3.0f);
  s->setText("name", "Bea");
  {
    FileSizeLimit limit;
    ASSERT_TRUE(limit.ok());
    EXPECT_FALSE(s->save());
    EXPECT_EQ(s->pendingCount(), 3u);
    // Checked after the first failure, before the second adds its own line.
    EXPECT_EQ(countLog("failed"), 1) << logText();
    EXPECT_FALSE(s->save());  // still failing: still pending, logged again
    EXPECT_EQ(s->pendingCount(), 3u);
    EXPECT_EQ(s->getInt("Puntos", 0), 20);  // memory keeps the new values meanwhile
  }
  EXPECT_TRUE(s->save());
  EXPECT_EQ(s->pendingCount(), 0u);
  s.reset();
  auto r = openStore();
  EXPECT_EQ(r->getInt("Puntos", 0), 20);
  EXPECT_EQ(r->getFloat("VRot", 0.f), 3.0f);
  EXPECT_EQ(r->getText("name", ""), "Bea");
  EXPECT_TRUE(asideFiles().empty());
}

TEST_F(StoreTest, FailedSaveDoesNotApplyPartOfTheTransaction) {
  auto s = openStore();
  s->setInt("a", 1);
  s->setInt("b", 1);
  ASSERT_TRUE(s->save());
  // Both keys change together, so a file with one 2 and one 1 would betray a save applied in part.
  s->setInt("a", 2);
  s->setInt("b", 2);
  {
    FileSizeLimit limit;
    ASSERT_TRUE(limit.ok());
    ASSERT_FALSE(s->save());
  }
  // Another process reading the file now sees the old values, both of them.
  auto other = SettingsStore::open(file_, {});
  // The first store is still open and holds 2 for both keys in memory; only the file can give 1.
  EXPECT_EQ(other->getInt("a", 0), 1);
  EXPECT_EQ(other->getInt("b", 0), 1);
}

TEST_F(StoreTest, StoreThatCouldNotOpenItsFileRetriesAtSave) {
  // A plain file where the folder should be: the folder cannot be created, so the store runs
  // from memory; once the obstacle is gone, save() creates the file with every value.
  fs::path blocker = dir_ / "data";
  { std::ofstream(blocker) << "x"; }
  file_ = blocker / "settings.db";
  auto s = openStore();
  EXPECT_GE(countLog("kept in memory"), 1) << logText();
  s->setInt("Puntos", 5);
  EXPECT_EQ(s->getInt("Puntos", 0), 5);
  // The obstacle is still there, so this attempt fails as well and the write stays pending.
  EXPECT_FALSE(s->save());
  EXPECT_EQ(s->pendingCount(), 1u);
  fs::remove(blocker);
  s->setText("name", "Cai");
  // This save has to create the folder and the file first, then write both the value kept from the
  // failed save and the new one.
  EXPECT_TRUE(s->save()) << logText();
  EXPECT_EQ(s->pendingCount(), 0u);
  s.reset();
  auto r = openStore();
  EXPECT_EQ(r->getInt("Puntos", 0), 5);
  EXPECT_EQ(r->getText("name", ""), "Cai");
}

TEST_F(StoreTest, FileRemovedWhileOpenIsRewrittenWithEverySetting) {
  auto s = openStore();
  s->setInt("Puntos", 50);
  s->setInt("MdesBlo", 7);
  ASSERT_TRUE(s->save());
  // On Linux the open store still has its deleted file and could go on writing to it with no
  // error, yet nothing would be found at the path. The save has to notice that.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix);
  s->setInt("billetes", 2);
  EXPECT_TRUE(s->save()) << logText();
  EXPECT_EQ(countLog("removed or replaced"), 1) << logText();
  s.reset();
  auto r = openStore();
  // Puntos and MdesBlo were not pending at the last save, so they are here only if it wrote every
  // setting and not just billetes.
  EXPECT_EQ(r->getInt("Puntos", 0), 50);
  EXPECT_EQ(r->getInt("MdesBlo", 1), 7);
  EXPECT_EQ(r->getInt("billetes", 0), 2);
}

// The crash test: a child writes and saves, writes one more key without saving, and is killed
// with SIGKILL at once. The saved values survive, the unsaved one does not.
TEST_F(StoreTest, KillNineRightAfterSaveKeepsSavedData) {
  {
    auto s = openStore();
    s->setInt("Puntos", 1);  // an older saved value, overwritten by the child
    ASSERT_TRUE(s->save());
  }
  // The parent's store is closed before the fork, because an SQLite connection must not be carried
  // into a child process.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto s = SettingsStore::open(file_, {});
    s->setInt("Puntos", 777);
    s->setFloat("vBola", 2.0f);
    s->setText("name", "Kai");
    // _exit leaves without running destructors or the test framework's own ending in the child;
    // the code 3 then shows in the parent's failure message.
    if (!s->save()) _exit(3);
    s->setInt("billetes", 55);  // never saved
    s->setInt("Puntos", 1000);  // overwrite never saved
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  auto s = openStore();
  // 1 would mean the child's save was lost, and 1000 that an unsaved write got through.
  EXPECT_EQ(s->getInt("Puntos", 0), 777);
  EXPECT_EQ(s->getFloat("vBola", 0.f), 2.0f);
  EXPECT_EQ(s->getText("name", ""), "Kai");
  EXPECT_FALSE(s->has("billetes"));
  EXPECT_TRUE(asideFiles().empty()) << logText();
}

// A child saves batches of ten keys in a loop, reporting each save that returned; it is killed
// at a random moment, often in the middle of a save. Each save is all or nothing, and every save
// that returned is there.
TEST_F(StoreTest, KillDuringSavesLosesNoReturnedSaveAndNeverHalfASave) {
  std::mt19937 rng(42);
  for (int round = 0; round < 6; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto s = SettingsStore::open(file_, {});
      // Goes on from the value the previous round left, so the numbers keep rising and an old
      // value can't pass for a new one.
      int start = s->getInt("k0", 0);
      for (int i = start + 1;; ++i) {
        // All ten keys get the same number, so keys that differ afterwards reveal half a save.
        for (int k = 0; k < 10; ++k) s->setInt("k" + std::to_string(k), i);
        if (!s->save()) _exit(3);
        // Sent only after save returned, so each number in the pipe stands for a finished save. A
        // write this small to a pipe is not split, and the parent reads whole numbers.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
      }
    }
    // The parent must drop its copy of the write end, or the draining loop below would never see
    // the end of the pipe and would hang.
    close(fds[1]);
    int acked = 0, got = 0;
    // Waits for 3 to 12 reported saves, then up to 2999 microseconds more, so that the kill lands
    // at varying points of the child's loop.
    int want = 3 + static_cast<int>(rng() % 10);
    while (got < want && read(fds[0], &acked, sizeof acked) == sizeof acked) ++got;
    usleep(rng() % 3000);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    // Saves reported between the last read and the kill are still in the pipe; draining it leaves
    // acked at the last one.
    int v = 0;
    while (read(fds[0], &v, sizeof v) == sizeof v) acked = v;
    close(fds[0]);

    auto s = openStore();
    int k0 = s->getInt("k0", -1);
    for (int k = 1; k < 10; ++k) ASSERT_EQ(s->getInt("k" + std::to_string(k), -1), k0) << "round " << round;
    // The child may die after a save is committed but before its number is sent. With acked at 12,
    // k0 may be 12 or 13: 11 would be a lost save, and 14 can't occur, since 13 would have been
    // reported first.
    EXPECT_GE(k0, acked) << "round " << round;
    EXPECT_LE(k0, acked + 1) << "round " << round;
  }
  EXPECT_TRUE(asideFiles().empty()) << logText();
}

TEST(StoreInMemory, WorksAndSaves) {
  std::vector<std::string> log;
  // The log is declared before the store, so it outlives the function that refers to it.
  auto s = SettingsStore::inMemory([&](const std::string& l) { log.push_back(l); });
  EXPECT_TRUE(s->file().empty());
  EXPECT_EQ(s->getInt("Puntos", 3), 3);
  s->setInt("Puntos", 9);
  s->setFloat("VRot", 1.0f);
  s->setText("name", "x");
  EXPECT_EQ(s->pendingCount(), 3u);
  // With no file to write, save still succeeds and clears the pending count.
  EXPECT_TRUE(s->save());
  EXPECT_EQ(s->pendingCount(), 0u);
  EXPECT_EQ(s->getInt("Puntos", 0), 9);
  EXPECT_TRUE(log.empty());
  auto quiet = SettingsStore::inMemory();  // no log function
  quiet->setInt("a", 1);
  EXPECT_TRUE(quiet->save());
}

// Puts an environment variable back when the scope ends, also after a failed assertion. The
// optional tells a variable that was unset, and is removed again, from one that was set but empty.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    // Copied into a string, because the pointer from getenv may not stay valid once the variable
    // is changed.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(StoreDataDir, FollowsXdgThenHome) {
  EnvGuard g1("XDG_DATA_HOME"), g2("HOME");
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(tw::defaultDataDir(), fs::path("/xdg/data/tiltway"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(tw::defaultDataDir(), fs::path("/home/player/.local/share/tiltway"));
  // An empty value counts as unset; otherwise the result would be a path without its base folder.
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(tw::defaultDataDir(), fs::path("/home/player/.local/share/tiltway"));
  setenv("XDG_DATA_HOME", "relative/dir", 1);  // ignored, as XDG says
  EXPECT_EQ(tw::defaultDataDir(), fs::path("/home/player/.local/share/tiltway"));
  unsetenv("HOME");
  // With neither variable usable the fallback may depend on the machine, so the test asks only for
  // an absolute path.
  EXPECT_TRUE(fs::path(tw::defaultDataDir()).is_absolute());
  EXPECT_EQ(tw::settingsFile("/d"), fs::path("/d/settings.db"));
}

}  // namespace
