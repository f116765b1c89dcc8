// The SQLite backend: WAL journal, one connection per worker, statements prepared once.
#include <array>
#include <filesystem>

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
CREATE INDEX IF NOT EXISTS entries_by_score ON entries(board, score DESC, date, id);
)";

// SQLite numbers its placeholders ?1, ?2, ...
std::string sqliteSql(const char* sql) {
    std::string s = sql;
    for (char& c : s) {
        if (c == '$') c = '?';
    }
    return s;
}

class SqliteConnection final : public SqlConnection {
public:
    SqliteConnection(const std::string& file, bool inMemory) {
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
    return [file, inMemory] { return std::make_unique<SqliteConnection>(file, inMemory); };
}

}  // namespace board::detail
