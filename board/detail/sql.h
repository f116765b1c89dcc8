// Inside of board/: the storage logic over one small SQL connection interface, so that SQLite
// and PostgreSQL run the very same statements and steps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "board/board.h"

namespace board::detail {

// Every statement the storage runs. Their SQL (placeholders $1, $2, ...) is in sql_storage.cpp.
enum class Stmt {
  CreateBoard,
  ReplaceCodes,
  SetRules,
  BoardForWrite,
  BoardForRead,
  ListBoards,
  LockBoard,
  DeleteEntry,
  InsertEntry,
  AddToCount,
  DeleteWorst,
  EntriesBySeconds,
  EntriesByScore,
  FindEntry,
  PositionOf,
  IsBanned,
  Ban,
  Unban,
  RedeemerOf,
  KeepRedeemer,
  ForgetRedeemers,
  BoardVersion,
  BoardHasBans,
  NameState,
  Count_
};
const char* statementSql(Stmt s);

using Param = std::variant<std::int64_t, std::string>;

struct Result {
  std::vector<std::vector<std::string>> rows;  // every column as text
  std::int64_t changes = 0;                    // rows inserted, updated or deleted
};

// One database connection, used by one thread at a time.
class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual Result run(Stmt stmt, const std::vector<Param>& params) = 0;
  // Statements sent at once and answered in their order, each as run() would answer it: one
  // round trip to a database server (pipelines() true) where run() costs one each. Throws
  // board::Error when any of them fails.
  using Call = std::pair<Stmt, std::vector<Param>>;
  virtual bool pipelines() const { return false; }
  virtual std::vector<Result> runAll(const std::vector<Call>& calls) {
    std::vector<Result> out;
    for (const auto& [stmt, params] : calls) out.push_back(run(stmt, params));
    return out;
  }
  virtual void begin() = 0;  // a write transaction that holds the database's write lock early
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;
  // False once the connection is broken and must not go back to the pool.
  virtual bool healthy() const = 0;
  // A consistent copy of the database into `to` (a new file). Throws board::Error.
  virtual void backup(const std::string& to) = 0;
};

using ConnectionFactory = std::function<std::unique_ptr<SqlConnection>()>;

// The Storage over a pool of at most `maxConnections` connections made by `connect` on demand.
// `localReads`: the database is in this process's reach without a network (Storage::localReads).
std::unique_ptr<Storage> makeSqlStorage(ConnectionFactory connect, std::size_t maxConnections,
                                        std::size_t memoryBytes = kDefaultStorageMemory, bool localReads = false);

// Backends. Each creates its schema on first connect (throws board::Error).
ConnectionFactory sqliteConnections(const std::string& file, bool inMemory);
ConnectionFactory postgresConnections(const std::string& url);

}  // namespace board::detail
