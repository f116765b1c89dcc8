// The SQLite backend: WAL journal, one connection per worker, statements prepared once.
#include <array>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <sqlite3.h>

#include "board/detail/sql.h"

namespace board::detail {
namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS boards(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  private_digest TEXT NOT NULL UNIQUE,
  public_code TEXT NOT NULL UNIQUE,
  version INTEGER NOT NULL DEFAULT 0,
  entry_count INTEGER NOT NULL DEFAULT 0);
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
)";

// SQLite numbers its placeholders ?1, ?2, ...
std::string sqliteSql(const char* sql) {
    std::string s = sql;
    for (char& c : s) {
        if (c == '$') c = '?';
    }
    return s;
}

// Copies the WAL back into the database on a thread of its own, so that no request waits for a
// checkpoint and its fsync. Commits ask for one once the WAL holds kPages pages.
class Checkpointer {
public:
    static constexpr int kPages = 1000;

    explicit Checkpointer(std::string file) : file_(std::move(file)) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    // The WAL hook of every connection: called after each commit with the WAL's size in pages.
    static int onCommit(void* self, sqlite3*, const char*, int pages) {
        if (pages >= kPages) static_cast<Checkpointer*>(self)->ask();
        return SQLITE_OK;
    }

private:
    void ask() {
        {
            std::lock_guard lock(m_);
            asked_ = true;
            if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
        }
        cv_.notify_one();
    }

    void loop() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 1000);
            std::unique_lock lock(m_);
            while (true) {
                cv_.wait(lock, [&] { return asked_ || stop_; });
                if (stop_) break;
                asked_ = false;
                lock.unlock();
                // PASSIVE never blocks a reader or a writer; what it cannot copy now, a later one does.
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                lock.lock();
            }
        }
        sqlite3_close(db);
    }

    std::string file_;
    std::mutex m_;
    std::condition_variable cv_;
    bool asked_ = false, stop_ = false;
    std::thread thread_;
};

class SqliteConnection final : public SqlConnection {
public:
    SqliteConnection(const std::string& file, bool inMemory, std::shared_ptr<Checkpointer> checkpointer)
        : checkpointer_(std::move(checkpointer)) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw Error("cannot open the board database " + file + ": " + why);
        }
        sqlite3_busy_timeout(db_, 5000);
        try {
            // NORMAL is the usual pairing with WAL: a commit survives a crash of the service; only
            // a power loss can take the last commits.
            exec(inMemory ? "PRAGMA synchronous=OFF" : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
            if (checkpointer_) sqlite3_wal_hook(db_, &Checkpointer::onCommit, checkpointer_.get());
            exec(kSchema);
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

    void begin() override { exec("BEGIN IMMEDIATE"); }
    void commit() override { exec("COMMIT"); }
    void rollback() noexcept override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    bool healthy() const override { return true; }

private:
    void close() {
        for (auto* s : stmts_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("exec");
    }
    [[noreturn]] void fail(const char* what) {
        throw Error(std::string("board database (") + what + "): " + sqlite3_errmsg(db_));
    }

    std::shared_ptr<Checkpointer> checkpointer_;
    sqlite3* db_ = nullptr;
    std::array<sqlite3_stmt*, static_cast<int>(Stmt::Count_)> stmts_{};
};

}  // namespace

ConnectionFactory sqliteConnections(const std::string& file, bool inMemory) {
    if (!inMemory) {
        auto parent = std::filesystem::path(file).parent_path();
        std::error_code ec;
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    auto checkpointer = inMemory ? nullptr : std::make_shared<Checkpointer>(file);
    return [file, inMemory, checkpointer] { return std::make_unique<SqliteConnection>(file, inMemory, checkpointer); };
}

}  // namespace board::detail
