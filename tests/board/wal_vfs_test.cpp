// The board database's WAL written a commit at a time: what a commit wrote is in the file, whole,
// as soon as the commit returns, for every size of commit.
#include <sqlite3.h>

#include "board/detail/wal_vfs.h"
#include "board_fixture.h"

namespace board::testing {
namespace {

class WalGathering : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!detail::walGatheringVfs()) GTEST_SKIP() << "this SQLite writes its WAL some other way";
    file_ = (dir_.path / "gathered.db").string();
    writer_ = open(detail::walGatheringVfs());
    exec(writer_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE t(k INTEGER PRIMARY KEY, v BLOB)");
    reader_ = open(nullptr);  // the system's own VFS: it sees only what reached the file
  }
  void TearDown() override {
    sqlite3_close(writer_);
    sqlite3_close(reader_);
  }

  sqlite3* open(const char* vfs) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs), SQLITE_OK);
    return db;
  }
  static void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  }
  static std::string one(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    std::string out;
    if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return out;
  }
  // Rows [from, to) in one transaction, each a blob of `bytes`.
  void insert(int from, int to, int bytes) {
    exec(writer_, "BEGIN");
    exec(writer_, "WITH RECURSIVE n(k) AS (SELECT " + std::to_string(from) +
                      " UNION ALL SELECT k + 1 FROM n WHERE k + 1 < " + std::to_string(to) +
                      ") INSERT INTO t SELECT k, randomblob(" + std::to_string(bytes) + ") FROM n");
    exec(writer_, "COMMIT");
  }
  // What the system's VFS reads of the table: its rows and the sum of their lengths.
  std::string seen() { return one(reader_, "SELECT count(*) || ' ' || total(length(v)) FROM t"); }

  TempDir dir_;
  std::string file_;
  sqlite3* writer_ = nullptr;
  sqlite3* reader_ = nullptr;
};

TEST_F(WalGathering, EveryCommitIsInTheFileWhenItReturns) {
  struct Case {
    int rows, bytes;
  };
  // One page, a few pages, past one write (64 KiB), past the gathered bound (4 MiB).
  const Case cases[] = {{1, 10}, {20, 300}, {200, 1000}, {3000, 3000}, {1, 10}};
  int total = 0;
  double length = 0;
  for (const auto& c : cases) {
    insert(total, total + c.rows, c.bytes);
    total += c.rows;
    length += static_cast<double>(c.rows) * c.bytes;
    EXPECT_EQ(seen(), std::to_string(total) + " " + std::to_string(static_cast<long long>(length)) + ".0")
        << c.rows << " rows of " << c.bytes;
  }
  sqlite3_close(writer_);
  writer_ = nullptr;
  EXPECT_EQ(one(reader_, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace board::testing
