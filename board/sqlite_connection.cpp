// The SQLite backend: WAL journal, one connection per worker, statements prepared once.
#include <algorithm>
#include <array>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "board/detail/sql.h"
#include "board/detail/wal_vfs.h"
#include "engine/store/sqlite_faults.h"
#include "engine/store/store.h"

namespace board::detail {
namespace {

constexpr const char* kSqliteSchema = R"(
CREATE TABLE IF NOT EXISTS boards(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  private_digest TEXT NOT NULL UNIQUE,
  public_code TEXT NOT NULL UNIQUE,
  version INTEGER NOT NULL DEFAULT 0,
  entry_count INTEGER NOT NULL DEFAULT 0,
  secret INTEGER NOT NULL DEFAULT 0,
  max_score INTEGER NOT NULL DEFAULT 0,
  max_seconds INTEGER NOT NULL DEFAULT 0,
  verified INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS entries(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  board INTEGER NOT NULL REFERENCES boards(id),
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  seconds INTEGER NOT NULL,
  text TEXT NOT NULL,
  date INTEGER NOT NULL,
  UNIQUE(board, name));
CREATE INDEX IF NOT EXISTS entries_by_seconds ON entries(board, seconds, date, id);
CREATE TABLE IF NOT EXISTS redeemed(
  board INTEGER NOT NULL REFERENCES boards(id),
  name TEXT NOT NULL,
  redeemer TEXT NOT NULL,
  date INTEGER NOT NULL,
  PRIMARY KEY(board, name));
CREATE INDEX IF NOT EXISTS redeemed_by_date ON redeemed(board, date);
CREATE TABLE IF NOT EXISTS bans(
  board INTEGER NOT NULL REFERENCES boards(id),
  name TEXT NOT NULL,
  PRIMARY KEY(board, name));
)";

// Columns of the boards table that databases of earlier versions lack.
constexpr std::pair<const char*, const char*> kLaterBoardColumns[] = {
    {"secret", "INTEGER NOT NULL DEFAULT 0"},
    {"max_score", "INTEGER NOT NULL DEFAULT 0"},
    {"max_seconds", "INTEGER NOT NULL DEFAULT 0"},
    {"verified", "INTEGER NOT NULL DEFAULT 0"},
};

// SQLite numbers its placeholders ?1, ?2, ...
std::string sqliteSql(const char* sql) {
  std::string s = sql;
  for (char& c : s) {
    if (c == '$') c = '?';
  }
  return s;
}

// What the connections of one database file share. The write turn: writers of this process queue
// on a mutex (SQLite has one write lock per file, and its busy handler would make a waiting writer
// sleep for milliseconds). The checkpointer: copies the WAL back into the database on a thread of
// its own, so that requests rarely wait for that copy and its fsync; commits ask for it once the
// WAL holds kPages pages. A board's pages change again and again: the more commits one copy
// serves, the fewer times each page is copied and synced (at 1,000 pages the copying took a
// fifth of the service's processor time under a stream of adds).
class SharedFile {
 public:
  static constexpr int kPages = 8000;          // about 32 MB
  static constexpr int kRestartPages = 20000;  // about 80 MB

  explicit SharedFile(std::string file) : file_(std::move(file)) {}
  ~SharedFile() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  std::mutex& writeTurn() { return write_; }

  // The WAL hook of every connection: called after each commit with the WAL's size in pages.
  static int onCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages >= kPages) static_cast<SharedFile*>(self)->ask(pages);
    return SQLITE_OK;
  }

 private:
  void ask(int pages) {
    {
      std::lock_guard lock(m_);
      asked_ = true;
      walPages_ = pages;
      if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    cv_.notify_one();
  }

  void loop() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 1000);
      // A connection learns that the file is in WAL mode on its first read.
      sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
      std::unique_lock lock(m_);
      while (true) {
        cv_.wait(lock, [&] { return asked_ || stop_; });
        if (stop_) break;
        asked_ = false;
        bool restart = walPages_ >= kRestartPages;
        lock.unlock();
        // PASSIVE never blocks a reader or a writer. But the WAL only starts afresh once it
        // is copied whole, which a steady stream of writes never lets happen: past
        // kRestartPages, the pages written meanwhile are copied with writers held back.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (restart) {
          std::lock_guard turn(write_);
          sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        lock.lock();
      }
    }
    sqlite3_close(db);
  }

  std::string file_;
  std::mutex write_;
  std::mutex m_;
  std::condition_variable cv_;
  bool asked_ = false, stop_ = false;
  int walPages_ = 0;
  std::thread thread_;
};

class SqliteConnection final : public SqlConnection {
 public:
  SqliteConnection(const std::string& file, bool inMemory, std::shared_ptr<SharedFile> shared)
      : shared_(std::move(shared)) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const char* vfs = inMemory ? nullptr : walGatheringVfs();
    if (sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &db_, flags, vfs) != SQLITE_OK) {
      int rc = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throwError(rc, "cannot open the board database " + file + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    try {
      // NORMAL is the usual pairing with WAL: a commit survives a crash of the service; only
      // a power loss can take the last commits.
      exec(inMemory ? "PRAGMA synchronous=OFF" : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
      if (shared_) sqlite3_wal_hook(db_, &SharedFile::onCommit, shared_.get());
      exec(kSqliteSchema);
      addMissingColumns();
      for (int i = 0; i < static_cast<int>(Stmt::Count_); ++i) {
        std::string sql = sqliteSql(statementSql(static_cast<Stmt>(i)));
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr) != SQLITE_OK)
          fail("prepare");
      }
    } catch (...) {
      close();
      throw;
    }
  }

  ~SqliteConnection() override { close(); }

  Result run(Stmt which, const std::vector<Param>& params) override {
    sqlite3_stmt* s = stmts_[static_cast<int>(which)];
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (std::size_t i = 0; i < params.size(); ++i) {
      int at = static_cast<int>(i) + 1;
      if (auto* n = std::get_if<std::int64_t>(&params[i])) {
        sqlite3_bind_int64(s, at, *n);
      } else {
        const auto& t = std::get<std::string>(params[i]);
        sqlite3_bind_text(s, at, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
    }
    Result r;
    int columns = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      auto& row = r.rows.emplace_back();
      row.reserve(columns);
      for (int c = 0; c < columns; ++c) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        row.emplace_back(text ? std::string(text, sqlite3_column_bytes(s, c)) : std::string());
      }
    }
    if (rc != SQLITE_DONE) {
      sqlite3_reset(s);
      fail("step");
    }
    r.changes = sqlite3_changes64(db_);
    sqlite3_reset(s);
    return r;
  }

  void begin() override {
    if (shared_) turn_ = std::unique_lock(shared_->writeTurn());
    try {
      exec("BEGIN IMMEDIATE");
    } catch (...) {
      if (turn_.owns_lock()) turn_.unlock();
      throw;
    }
  }
  void commit() override {
    exec("COMMIT");
    if (turn_.owns_lock()) turn_.unlock();
  }
  void rollback() noexcept override {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (turn_.owns_lock()) turn_.unlock();
  }
  bool healthy() const override { return true; }

  // SQLite's online backup: one step copies every page inside one read transaction, so the copy
  // is the database as it was at one moment, while the service's writers go on (WAL).
  void backup(const std::string& to) override {
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(to.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_backup* b = sqlite3_backup_init(dest, "main", db_, "main");
      if (b) {
        while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(10);
        sqlite3_backup_finish(b);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
      } else {
        rc = sqlite3_extended_errcode(dest);
      }
    }
    std::string why = dest ? sqlite3_errmsg(dest) : "out of memory";
    sqlite3_close(dest);
    if (rc != SQLITE_OK) throwError(rc, "cannot back the board database up into " + to + ": " + why);
  }

 private:
  void close() {
    for (auto* s : stmts_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("exec");
  }
  // SQLite has no ADD COLUMN IF NOT EXISTS: look, then add under the write lock, looking again.
  void addMissingColumns() {
    auto missing = [&] {
      std::vector<std::string> have;
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('boards')", -1, &st, nullptr) != SQLITE_OK)
        fail("upgrade");
      while (sqlite3_step(st) == SQLITE_ROW)
        have.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      sqlite3_finalize(st);
      std::vector<std::string> out;
      for (auto [name, type] : kLaterBoardColumns) {
        if (std::find(have.begin(), have.end(), name) == have.end()) out.push_back(std::string(name) + " " + type);
      }
      return out;
    };
    if (missing().empty()) return;
    exec("BEGIN IMMEDIATE");
    try {
      for (const auto& column : missing()) exec(("ALTER TABLE boards ADD COLUMN " + column).c_str());
      exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  [[noreturn]] void fail(const char* what) {
    throwError(sqlite3_extended_errcode(db_), std::string("board database (") + what + "): " + sqlite3_errmsg(db_));
  }
  // A fault of the surroundings (space, permissions, locks) is Unavailable: the file is sound.
  [[noreturn]] static void throwError(int rc, const std::string& what) {
    if (tw::surroundingsFault(rc)) throw Unavailable(what);
    throw Error(what);
  }

  std::shared_ptr<SharedFile> shared_;
  std::unique_lock<std::mutex> turn_;  // held from begin() to commit() or rollback()
  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, static_cast<int>(Stmt::Count_)> stmts_{};
};

}  // namespace

// Folders made for the file are owner-only, and so is the file (SQLite gives its WAL and
// shared-memory files the database file's mode).
static void makeOwnerOnly(const std::filesystem::path& file) {
  tw::makeOwnerOnlyFolders(file.parent_path());
  tw::makeOwnerOnlyFile(file);
}

ConnectionFactory sqliteConnections(const std::string& file, bool inMemory) {
  // SQLite's memory statistics take one lock of the whole process on every allocation, which
  // the service's threads would all queue on; nothing here reads them. (Refused, harmlessly,
  // once SQLite has started in this process.)
  static const int noStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)noStatistics;
  if (!inMemory) makeOwnerOnly(file);
  auto shared = inMemory ? nullptr : std::make_shared<SharedFile>(file);
  return [file, inMemory, shared] { return std::make_unique<SqliteConnection>(file, inMemory, shared); };
}

}  // namespace board::detail
