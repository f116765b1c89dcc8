// The PostgreSQL backend (libpq): one connection per worker, statements prepared once, so that
// several service processes can share one database.
#include <libpq-fe.h>

#include <string_view>

#include "board/detail/sql.h"

namespace board::detail {
namespace {

// Sent as one string by the constructor. The advisory lock makes connections that start together
// take turns, and IF NOT EXISTS lets the script run over a database that has part of it. The lock
// belongs to the session: if a statement fails before the unlock, the constructor closes the
// connection, and that releases it.
constexpr const char* kPostgresSchema = R"(
SELECT pg_advisory_lock(747200);
CREATE TABLE IF NOT EXISTS boards(
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  private_digest TEXT NOT NULL UNIQUE,
  public_code TEXT NOT NULL UNIQUE,
  version BIGINT NOT NULL DEFAULT 0,
  entry_count BIGINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS entries(
  id BIGSERIAL PRIMARY KEY,
  board BIGINT NOT NULL REFERENCES boards(id),
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  seconds INTEGER NOT NULL,
  text TEXT NOT NULL,
  date BIGINT NOT NULL,
  UNIQUE(board, name));
CREATE INDEX IF NOT EXISTS entries_by_seconds ON entries(board, seconds, date, id);
ALTER TABLE boards ADD COLUMN IF NOT EXISTS secret BIGINT NOT NULL DEFAULT 0;
ALTER TABLE boards ADD COLUMN IF NOT EXISTS max_score BIGINT NOT NULL DEFAULT 0;
ALTER TABLE boards ADD COLUMN IF NOT EXISTS max_seconds BIGINT NOT NULL DEFAULT 0;
ALTER TABLE boards ADD COLUMN IF NOT EXISTS verified BIGINT NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS redeemed(
  board BIGINT NOT NULL REFERENCES boards(id),
  name TEXT NOT NULL,
  redeemer TEXT NOT NULL,
  date BIGINT NOT NULL,
  PRIMARY KEY(board, name));
CREATE INDEX IF NOT EXISTS redeemed_by_date ON redeemed(board, date);
CREATE TABLE IF NOT EXISTS bans(
  board BIGINT NOT NULL REFERENCES boards(id),
  name TEXT NOT NULL,
  PRIMARY KEY(board, name));
SELECT pg_advisory_unlock(747200);
)";

// True when the schema is whole. Checked first: ALTER TABLE takes its table's strongest lock even
// when there is nothing to add, which would deadlock with the writers of other connections.
constexpr const char* kSchemaIsWhole = R"(
SELECT (SELECT count(*) FROM information_schema.columns WHERE table_schema = current_schema()
          AND table_name = 'boards' AND column_name IN ('secret', 'max_score', 'max_seconds', 'verified')) = 4
   AND to_regclass('redeemed_by_date') IS NOT NULL AND to_regclass('bans') IS NOT NULL
)";

// PGresult freed on every path.
struct ResultHandle {
  // May be null, which PQclear accepts. A handle must not be copied, or the result would be
  // cleared twice.
  PGresult* r;
  ~ResultHandle() { PQclear(r); }
};

// Holds one libpq connection and no lock of its own, so one thread at a time may use it. Every
// statement is prepared in the constructor, and run() and runAll() then refer to it by name.
class PostgresConnection final : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    // A failed attempt still leaves an object to be freed with PQfinish. The message lives inside
    // that object, so it is copied out first.
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = PQerrorMessage(conn_);
      PQfinish(conn_);
      conn_ = nullptr;
      throw Error("cannot connect to the board database: " + why);
    }
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);  // "already exists" notices
    try {
      ResultHandle whole{PQexec(conn_, kSchemaIsWhole)};
      check(whole.r, "exec");
      // PostgreSQL sends a boolean as the text "t" or "f". In an empty database the column count
      // is 0 instead of 4, so the answer is "f" and the script runs.
      if (std::string_view(PQgetvalue(whole.r, 0, 0)) != "t") exec(kPostgresSchema);
      // Comes after the schema, since preparing a statement needs its tables. Statement 3 is
      // prepared as "tw3", the name that run() and runAll() build again from the same number.
      for (int i = 0; i < static_cast<int>(Stmt::Count_); ++i) {
        ResultHandle r{PQprepare(conn_, name(i).c_str(), statementSql(static_cast<Stmt>(i)), 0, nullptr)};
        check(r.r, "prepare");
      }
    } catch (...) {
      // A constructor that throws gets no destructor call, so the connection is closed here.
      PQfinish(conn_);
      throw;
    }
  }

  ~PostgresConnection() override { PQfinish(conn_); }

  Result run(Stmt which, const std::vector<Param>& params) override {
    Texts texts(params);
    ResultHandle res{PQexecPrepared(conn_, name(static_cast<int>(which)).c_str(), texts.count(), texts.values(),
                                    nullptr, nullptr, 0)};
    check(res.r, "query");
    return resultOf(res.r);
  }

  // libpq's pipeline mode: every statement sent, then one sync, then the results in order.
  bool pipelines() const override { return true; }
  // Gives one result per call, in the order of the calls, or throws. When one statement fails, the
  // results gathered before it are dropped with it.
  std::vector<Result> runAll(const std::vector<Call>& calls) override {
    if (PQenterPipelineMode(conn_) != 1)
      throw Error(std::string("board database (pipeline): ") + PQerrorMessage(conn_));
    std::string failure;
    for (const auto& [stmt, params] : calls) {
      // May go at the end of each round, because libpq has copied the values into its own buffer
      // by then.
      Texts texts(params);
      if (PQsendQueryPrepared(conn_, name(static_cast<int>(stmt)).c_str(), texts.count(), texts.values(), nullptr,
                              nullptr, 0) != 1) {
        failure = PQerrorMessage(conn_);
        break;
      }
    }
    std::vector<Result> out;
    if (failure.empty() && PQpipelineSync(conn_) != 1) failure = PQerrorMessage(conn_);
    if (failure.empty()) {
      // Each statement's result, then the end of its results; after a failure the rest are
      // aborted. The sync's own result ends the pipeline.
      for (std::size_t i = 0; i < calls.size(); ++i) {
        // If the second of three statements fails, the first gives a result, the second sets
        // `failure`, and the third comes back as aborted and leaves the message alone. So the
        // error reported is the one that caused the others.
        ResultHandle res{PQgetResult(conn_)};
        if (!res.r) {
          failure = PQerrorMessage(conn_);
          break;
        }
        // The null that ends a statement's results has to be read here, or the next round would
        // take it for a missing result.
        ResultHandle end{PQgetResult(conn_)};
        auto status = PQresultStatus(res.r);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
          out.push_back(resultOf(res.r));
        } else if (failure.empty()) {
          const char* primary = PQresultErrorField(res.r, PG_DIAG_MESSAGE_PRIMARY);
          failure = primary ? primary : "a statement of the pipeline failed";
        }
      }
      // Reads up to the sync's result, since libpq refuses to leave pipeline mode while results
      // are waiting. This is done after a failed statement too, as long as the connection stands,
      // so that a rollback can still be sent on it.
      if (failure.empty() || PQstatus(conn_) == CONNECTION_OK) {
        while (true) {
          ResultHandle res{PQgetResult(conn_)};
          if (!res.r || PQresultStatus(res.r) == PGRES_PIPELINE_SYNC) break;
        }
      }
    }
    // A pipeline that could not be ended leaves the connection unusable: it is not given back.
    if (PQexitPipelineMode(conn_) != 1) broken_ = true;
    if (!failure.empty()) throw Error("board database (query): " + failure);
    return out;
  }

  void begin() override { exec("BEGIN"); }
  void commit() override { exec("COMMIT"); }
  // Must not throw, so a failed rollback is not reported; a null result is fine for PQclear.
  void rollback() noexcept override { PQclear(PQexec(conn_, "ROLLBACK")); }
  // PQstatus gives the state libpq last noticed and asks the server nothing. Once set, `broken_`
  // stays set for the life of the connection.
  bool healthy() const override { return !broken_ && PQstatus(conn_) == CONNECTION_OK; }
  void backup(const std::string&) override {
    throw Error("a PostgreSQL database is backed up with pg_dump, while the service runs");
  }

 private:
  static std::string name(int i) { return "tw" + std::to_string(i); }

  // The parameters as libpq takes them: text.
  class Texts {
   public:
    // The pointers are taken only when all the texts are in place, because a growing vector would
    // move the strings and leave them dangling. For the same reason a Texts must not be copied and
    // must outlive the libpq call.
    explicit Texts(const std::vector<Param>& params) {
      texts_.reserve(params.size());
      for (const auto& p : params) {
        if (auto* n = std::get_if<std::int64_t>(&p)) {
          texts_.push_back(std::to_string(*n));
        } else {
          texts_.push_back(std::get<std::string>(p));
        }
      }
      for (const auto& t : texts_) values_.push_back(t.c_str());
    }
    int count() const { return static_cast<int>(values_.size()); }
    const char* const* values() const { return values_.data(); }

   private:
    std::vector<std::string> texts_;
    std::vector<const char*> values_;
  };

  static Result resultOf(PGresult* res) {
    Result r;
    int rows = PQntuples(res), columns = PQnfields(res);
    r.rows.resize(rows);
    for (int row = 0; row < rows; ++row) {
      r.rows[row].reserve(columns);
      // The length is passed along, so the value is not cut at a NUL. An SQL NULL arrives as an
      // empty string and cannot be told from one.
      for (int c = 0; c < columns; ++c) r.rows[row].emplace_back(PQgetvalue(res, row, c), PQgetlength(res, row, c));
    }
    const char* changed = PQcmdTuples(res);
    // The count is an empty string for statements that have none, such as BEGIN, and stoll would
    // throw on it.
    r.changes = changed && *changed ? std::stoll(changed) : 0;
    return r;
  }

  void exec(const char* sql) {
    ResultHandle r{PQexec(conn_, sql)};
    check(r.r, "exec");
  }

  // A null result, as after running out of memory, has the status of a fatal error, so it ends
  // here as well and takes its message from the connection.
  void check(PGresult* r, const char* what) {
    auto status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    // Only the primary message: the detail line of some errors repeats row values.
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    throw Error(std::string("board database (") + what + "): " + (primary ? primary : PQerrorMessage(conn_)));
  }

  PGconn* conn_ = nullptr;
  bool broken_ = false;
};

}  // namespace

// The factory keeps its own copy of the URL. Each call opens and prepares a new connection, and
// throws when that fails.
ConnectionFactory postgresConnections(const std::string& url) {
  return [url] { return std::make_unique<PostgresConnection>(url); };
}

}  // namespace board::detail
