// The board storage: the same statements and steps on every SQL backend.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_set>

#include "board/detail/board_index.h"
#include "board/detail/sql.h"

namespace board::detail {

const char* statementSql(Stmt s) {
  switch (s) {
    case Stmt::CreateBoard:
      return "INSERT INTO boards(name, private_digest, public_code, secret, max_score, max_seconds, verified) "
             "VALUES($1, $2, $3, $4, $5, $6, $7) ON CONFLICT DO NOTHING";
    case Stmt::ReplaceCodes:
      return "UPDATE boards SET private_digest = $2, public_code = $3, version = version + 1 WHERE name = $1";
    case Stmt::SetRules:
      return "UPDATE boards SET secret = $2, max_score = $3, max_seconds = $4, verified = $5, version = version + 1 "
             "WHERE name = $1";
    case Stmt::BoardForWrite:
      return "SELECT id, secret, max_score, max_seconds, verified FROM boards WHERE private_digest = $1";
    case Stmt::BoardForRead:
      return "SELECT id, version, secret FROM boards WHERE public_code = $1";
    case Stmt::ListBoards:
      return "SELECT id, name, secret, max_score, max_seconds, entry_count, verified FROM boards ORDER BY name";
    // Taking the board's row first orders all writes of one board, on every backend.
    case Stmt::LockBoard:
      return "UPDATE boards SET version = version + 1 WHERE id = $1 RETURNING version";
    case Stmt::DeleteEntry:
      return "DELETE FROM entries WHERE board = $1 AND name = $2";
    case Stmt::InsertEntry:
      return "INSERT INTO entries(board, name, score, seconds, text, date) VALUES($1, $2, $3, $4, $5, $6) RETURNING id";
    case Stmt::AddToCount:
      return "UPDATE boards SET entry_count = entry_count + $2 WHERE id = $1 RETURNING entry_count";
    case Stmt::DeleteWorst:
      return "DELETE FROM entries WHERE id IN (SELECT id FROM entries WHERE board = $1 "
             "ORDER BY seconds DESC, date DESC, id DESC LIMIT $2)";
    case Stmt::EntriesBySeconds:
      return "SELECT name, score, seconds, text, date, id FROM entries WHERE board = $1 ORDER BY seconds ASC, date "
             "ASC, id ASC";
    // No index: the plain reads are rare and their replies are kept until the next write.
    case Stmt::EntriesByScore:
      return "SELECT name, score, seconds, text, date FROM entries WHERE board = $1 ORDER BY score DESC, date ASC, id "
             "ASC";
    case Stmt::FindEntry:
      return "SELECT name, score, seconds, text, date, id FROM entries WHERE board = $1 AND name = $2";
    // The entries before it in the seconds order, counted on the index of that order.
    case Stmt::PositionOf:
      return "SELECT COUNT(*) FROM entries WHERE board = $1 AND (seconds, date, id) < ($2, $3, $4)";
    case Stmt::IsBanned:
      return "SELECT 1 FROM bans WHERE board = $1 AND name = $2";
    case Stmt::Ban:
      return "INSERT INTO bans(board, name) VALUES($1, $2) ON CONFLICT DO NOTHING";
    case Stmt::Unban:
      return "DELETE FROM bans WHERE board = $1 AND name = $2";
    case Stmt::RedeemerOf:
      return "SELECT redeemer FROM redeemed WHERE board = $1 AND name = $2 AND date >= $3";
    case Stmt::KeepRedeemer:
      return "INSERT INTO redeemed(board, name, redeemer, date) VALUES($1, $2, $3, $4) "
             "ON CONFLICT(board, name) DO UPDATE SET redeemer = excluded.redeemer, date = excluded.date";
    case Stmt::ForgetRedeemers:
      return "DELETE FROM redeemed WHERE board = $1 AND date < $2";
    case Stmt::BoardVersion:
      return "SELECT version FROM boards WHERE id = $1";
    case Stmt::BoardHasBans:
      return "SELECT 1 FROM bans WHERE board = $1 LIMIT 1";
    // Whether the name is banned, and whether it has an entry.
    case Stmt::NameState:
      return "SELECT EXISTS(SELECT 1 FROM bans WHERE board = $1 AND name = $2), "
             "EXISTS(SELECT 1 FROM entries WHERE board = $1 AND name = $2)";
    case Stmt::Count_:
      break;
  }
  return "";
}

namespace {

class Pool {
 public:
  Pool(ConnectionFactory connect, std::size_t max) : connect_(std::move(connect)), max_(max) {}

  // A connection for the duration of one operation; broken ones are dropped, not returned.
  class Lease {
   public:
    Lease(Pool& pool, std::unique_ptr<SqlConnection> c) : pool_(pool), c_(std::move(c)) {}
    Lease(Lease&& other) noexcept : pool_(other.pool_), c_(std::move(other.c_)) {}
    ~Lease() {
      if (c_) pool_.giveBack(std::move(c_));
    }
    SqlConnection* operator->() { return c_.get(); }
    SqlConnection& operator*() { return *c_; }

   private:
    Pool& pool_;
    std::unique_ptr<SqlConnection> c_;
  };

  Lease take() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
    ++open_;
    lock.unlock();
    try {
      return Lease(*this, connect_());
    } catch (...) {
      lock.lock();
      --open_;
      cv_.notify_one();
      throw;
    }
  }

  std::size_t max() const { return max_; }

  // Closes every idle connection: once one is found broken (the server restarted), the others
  // that waited beside it are broken too.
  void dropIdle() {
    std::lock_guard lock(mutex_);
    open_ -= idle_.size();
    idle_.clear();
    cv_.notify_all();
  }

 private:
  void giveBack(std::unique_ptr<SqlConnection> c) {
    std::lock_guard lock(mutex_);
    if (c && c->healthy()) {
      idle_.push_back(std::move(c));
    } else {
      --open_;
    }
    cv_.notify_one();
  }

  ConnectionFactory connect_;
  std::size_t max_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
  std::size_t open_ = 0;
};

// Commits on commit(); rolls back when left by an exception.
class Transaction {
 public:
  explicit Transaction(SqlConnection& c) : c_(c) { c_.begin(); }
  ~Transaction() {
    if (!done_) c_.rollback();
  }
  void commit() {
    c_.commit();
    done_ = true;
  }

 private:
  SqlConnection& c_;
  bool done_ = false;
};

// Result columns arrive as text. Text that is not a number throws.
std::int64_t toInt(const std::string& s) { return std::stoll(s); }

std::int32_t toInt32(const std::string& s) { return static_cast<std::int32_t>(toInt(s)); }

// A truth value as the backends give it in text: "t" or "f" (PostgreSQL), 1 or 0 (SQLite).
bool isTrue(const std::string& s) { return s == "t" || s == "1"; }

class SqlStorage final : public Storage {
 public:
  SqlStorage(ConnectionFactory connect, std::size_t max, std::size_t memoryBytes, bool local)
      : pool_(std::move(connect), max), indexes_(memoryBytes), local_(local) {
    pool_.take();  // connects once now, so that a bad database fails at open
  }

  // The writes still waiting are committed and answered first.
  ~SqlStorage() override {
    {
      std::lock_guard lock(batchMutex_);
      stopping_ = true;
    }
    batchReady_.notify_one();
    if (writer_.joinable()) writer_.join();
  }

  bool createBoard(std::string_view name, std::string_view digest, std::string_view publicCode,
                   const BoardRules& rules) override {
    return withConnection([&](SqlConnection& c) {
      return c.run(Stmt::CreateBoard,
                   {std::string(name), std::string(digest), std::string(publicCode), std::int64_t{rules.secret},
                    std::int64_t{rules.maxScore}, std::int64_t{rules.maxSeconds}, std::int64_t{rules.verified}})
                 .changes == 1;
    });
  }

  bool replaceCodes(std::string_view name, std::string_view digest, std::string_view publicCode) override {
    return withConnection([&](SqlConnection& c) {
      return c.run(Stmt::ReplaceCodes, {std::string(name), std::string(digest), std::string(publicCode)}).changes == 1;
    });
  }

  bool setRules(std::string_view name, const BoardRules& rules) override {
    return withConnection([&](SqlConnection& c) {
      return c.run(Stmt::SetRules, {std::string(name), std::int64_t{rules.secret}, std::int64_t{rules.maxScore},
                                    std::int64_t{rules.maxSeconds}, std::int64_t{rules.verified}})
                 .changes == 1;
    });
  }

  std::optional<WriteRef> boardForWrite(std::string_view digest) override {
    return withConnection([&](SqlConnection& c) -> std::optional<WriteRef> {
      auto r = c.run(Stmt::BoardForWrite, {std::string(digest)});
      if (r.rows.empty()) return std::nullopt;
      const auto& row = r.rows[0];
      return WriteRef{toInt(row[0]),
                      BoardRules{toInt(row[1]) != 0, toInt32(row[2]), toInt32(row[3]), toInt(row[4]) != 0}};
    });
  }

  std::optional<ReadRef> boardForRead(std::string_view publicCode) override {
    return withConnection([&](SqlConnection& c) -> std::optional<ReadRef> {
      auto r = c.run(Stmt::BoardForRead, {std::string(publicCode)});
      if (r.rows.empty()) return std::nullopt;
      return ReadRef{toInt(r.rows[0][0]), toInt(r.rows[0][1]), toInt(r.rows[0][2]) != 0};
    });
  }

  std::vector<BoardInfo> boards() override {
    return withConnection([&](SqlConnection& c) {
      std::vector<BoardInfo> out;
      for (auto& row : c.run(Stmt::ListBoards, {}).rows) {
        out.push_back(BoardInfo{toInt(row[0]), std::move(row[1]),
                                BoardRules{toInt(row[2]) != 0, toInt32(row[3]), toInt32(row[4]), toInt(row[6]) != 0},
                                toInt(row[5])});
      }
      return out;
    });
  }

  // Waits for its add's batch (see putAsync).
  PutResult put(std::int64_t board, const Entry& e, std::size_t maxEntries, WhenFull whenFull) override {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    PutResult result{};
    std::exception_ptr error;
    putAsync(board, e, maxEntries, whenFull, [&](PutResult r, std::exception_ptr x) {
      std::lock_guard lock(m);
      result = r;
      error = x;
      done = true;
      cv.notify_one();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
    if (error) std::rethrow_exception(error);
    return result;
  }

  // Joins the writes waiting for the writer. The writer commits every write waiting when it
  // comes round, in one transaction (group commit), while the next ones gather: under load one
  // commit serves many adds, alone an add is committed at once. A write is answered only once its
  // transaction is committed.
  void putAsync(std::int64_t board, Entry e, std::size_t maxEntries, WhenFull whenFull, PutDone done) override {
    auto p = std::make_unique<PendingPut>();
    p->board = board;
    p->entry = std::move(e);
    p->maxEntries = maxEntries;
    p->whenFull = whenFull;
    p->done = std::move(done);
    bool wake;
    {
      std::lock_guard lock(batchMutex_);
      if (!writer_.joinable()) writer_ = std::thread([this] { writeLoop(); });
      wake = waiting_.empty() && !committing_;
      waiting_.push_back(std::move(p));
    }
    if (wake) batchReady_.notify_one();
  }

  bool localReads() const override { return local_; }

  std::optional<std::vector<Entry>> keptEntriesBySeconds(std::int64_t board, std::int64_t version, std::size_t first,
                                                         std::size_t count) override {
    auto index = indexes_.at(board, version);
    if (!index) return std::nullopt;
    return index->slice(first, count);
  }

  std::vector<Entry> entriesBySeconds(std::int64_t board, std::int64_t version, std::size_t first,
                                      std::size_t count) override {
    auto index = indexes_.at(board, version);
    if (!index) index = load(board);
    return index->slice(first, count);
  }

  std::size_t cachedBytes() const override { return indexes_.bytes(); }

  bool remove(std::int64_t board, std::string_view name) override {
    return withConnection([&](SqlConnection& c) {
      Transaction t(c);
      bool removed = removeIn(c, board, name);
      t.commit();
      return removed;
    });
  }

  Redeemed redeem(std::int64_t board, std::string_view name, std::string_view redeemer, std::int64_t now,
                  std::int64_t keptSince) override {
    return withConnection([&](SqlConnection& c) {
      Transaction t(c);
      Redeemed result = Redeemed::No;
      if (removeIn(c, board, name)) {
        c.run(Stmt::ForgetRedeemers, {board, keptSince});
        c.run(Stmt::KeepRedeemer, {board, std::string(name), std::string(redeemer), now});
        result = Redeemed::Removed;
      } else {
        auto r = c.run(Stmt::RedeemerOf, {board, std::string(name), keptSince});
        if (!r.rows.empty() && r.rows[0][0] == redeemer) result = Redeemed::Before;
      }
      t.commit();
      return result;
    });
  }

  std::optional<Found> find(std::int64_t board, std::string_view name, bool withPosition) override {
    return withConnection([&](SqlConnection& c) -> std::optional<Found> {
      auto r = c.run(Stmt::FindEntry, {board, std::string(name)});
      if (r.rows.empty()) return std::nullopt;
      auto& row = r.rows[0];
      Found f{Entry{std::move(row[0]), toInt32(row[1]), toInt32(row[2]), std::move(row[3]), toInt(row[4])}, 0};
      if (!withPosition) return f;
      auto before = c.run(Stmt::PositionOf, {board, std::int64_t{f.entry.seconds}, f.entry.dateMicros, toInt(row[5])});
      f.position = toInt(before.rows.at(0).at(0));
      return f;
    });
  }

  std::vector<Entry> entries(std::int64_t board, Order order) override {
    return withConnection([&](SqlConnection& c) {
      auto r = c.run(order == Order::SecondsAscending ? Stmt::EntriesBySeconds : Stmt::EntriesByScore, {board});
      std::vector<Entry> out;
      out.reserve(r.rows.size());
      for (auto& row : r.rows)
        out.push_back(Entry{std::move(row[0]), toInt32(row[1]), toInt32(row[2]), std::move(row[3]), toInt(row[4])});
      return out;
    });
  }

  bool ban(std::int64_t board, std::string_view name) override {
    return withConnection([&](SqlConnection& c) {
      Transaction t(c);
      c.run(Stmt::Ban, {board, std::string(name)});
      bool removed = removeIn(c, board, name);
      t.commit();
      return removed;
    });
  }

  bool unban(std::int64_t board, std::string_view name) override {
    return withConnection([&](SqlConnection& c) { return c.run(Stmt::Unban, {board, std::string(name)}).changes > 0; });
  }

  // Into an owner-only file beside the target, renamed over it once whole: a failed backup
  // never leaves half a copy under the name.
  void backup(const std::filesystem::path& to) override {
    std::string tmp = to.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) throw Error("cannot make a file beside " + to.string() + ": " + std::strerror(errno));
    ::close(fd);
    try {
      withConnection([&](SqlConnection& c) {
        c.backup(tmp);
        return true;
      });
      std::filesystem::rename(tmp, to);
    } catch (const std::exception& e) {
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      if (dynamic_cast<const Error*>(&e)) throw;
      throw Error("cannot back up into " + to.string() + ": " + e.what());
    }
  }

 private:
  static constexpr std::size_t kMaxBatch = 256;

  struct PendingPut {
    std::int64_t board = 0;
    Entry entry;
    std::size_t maxEntries = 0;
    WhenFull whenFull = WhenFull::DropLast;
    PutDone done;
    PutResult result = PutResult::Stored;
    std::exception_ptr error;
    std::int64_t id = 0;      // the row id of the entry stored
    std::size_t dropped = 0;  // entries dropped from the end of the seconds order after it
  };

  // What one batch did to one board, to bring its index forward.
  struct BoardChange {
    std::int64_t board;
    std::int64_t version;  // after the batch; the batch took it up by one
    std::vector<PendingPut*> puts;
  };

  void writeLoop() {
    std::unique_lock lock(batchMutex_);
    while (true) {
      if (waiting_.empty() && writerLease_) {
        lock.unlock();
        writerLease_.reset();
        lock.lock();
        continue;
      }
      batchReady_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      if (waiting_.empty()) return;
      std::size_t n = std::min(waiting_.size(), kMaxBatch);
      std::vector<std::unique_ptr<PendingPut>> owned(
          std::make_move_iterator(waiting_.begin()),
          std::make_move_iterator(waiting_.begin() + static_cast<std::ptrdiff_t>(n)));
      waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(n));
      committing_ = true;
      lock.unlock();
      std::vector<PendingPut*> batch;
      for (auto& p : owned) batch.push_back(p.get());
      commitBatch(batch);
      for (auto& p : owned) p->done(p->result, p->error);
      owned.clear();
      lock.lock();
      committing_ = false;
    }
  }

  void commitBatch(std::vector<PendingPut*>& batch) {
    // One board's writes stay in their order; boards come in the order of their ids, so that
    // two services' batches never wait on each other's boards in turn.
    std::stable_sort(batch.begin(), batch.end(), [](auto* a, auto* b) { return a->board < b->board; });
    std::vector<BoardChange> changes;
    try {
      changes = withWriterConnection([&](SqlConnection& c) {
        std::vector<BoardChange> made;
        Transaction t(c);
        for (std::size_t i = 0; i < batch.size();) {
          std::size_t end = i;
          while (end < batch.size() && batch[end]->board == batch[i]->board) ++end;
          made.push_back(putAll(c, std::vector<PendingPut*>(batch.begin() + static_cast<std::ptrdiff_t>(i),
                                                            batch.begin() + static_cast<std::ptrdiff_t>(end))));
          i = end;
        }
        t.commit();
        return made;
      });
    } catch (...) {
      if (batch.size() == 1) {
        batch[0]->error = std::current_exception();
        indexes_.forget(batch[0]->board);
        return;
      }
      // One failed write must not fail the others: each alone, in a transaction of its own.
      for (auto* p : batch) {
        std::vector<PendingPut*> one{p};
        commitBatch(one);
      }
      return;
    }
    for (auto& change : changes) bringForward(change);
  }

  // Inside the batch's transaction: the writes of one board, its row taken first.
  static BoardChange putAll(SqlConnection& c, const std::vector<PendingPut*>& puts) {
    std::int64_t board = puts.front()->board;
    BoardChange change{board, toInt(c.run(Stmt::LockBoard, {board}).rows.at(0).at(0)), puts};
    if (c.pipelines() && putAllAtOnce(c, puts)) return change;
    std::int64_t count = toInt(c.run(Stmt::AddToCount, {board, std::int64_t{0}}).rows.at(0).at(0));
    std::int64_t counted = count;
    // Most boards ban nobody: then no name needs looking up (the board's row is held).
    bool bans = !c.run(Stmt::BoardHasBans, {board}).rows.empty();
    for (auto* p : puts) {
      const Entry& e = p->entry;
      p->dropped = 0;
      if (bans && !c.run(Stmt::IsBanned, {board, e.name}).rows.empty()) {
        p->result = PutResult::Banned;
        continue;
      }
      auto max = static_cast<std::int64_t>(p->maxEntries);
      bool replaced = c.run(Stmt::DeleteEntry, {board, e.name}).changes > 0;
      if (!replaced && p->whenFull == WhenFull::Refuse && count >= max) {
        p->result = PutResult::Full;
        continue;
      }
      p->id = toInt(c.run(Stmt::InsertEntry,
                          {board, e.name, std::int64_t{e.score}, std::int64_t{e.seconds}, e.text, e.dateMicros})
                        .rows.at(0)
                        .at(0));
      if (!replaced) ++count;
      if (count > max) {
        std::int64_t dropped = c.run(Stmt::DeleteWorst, {board, count - max}).changes;
        count -= dropped;
        p->dropped = static_cast<std::size_t>(dropped);
      }
      p->result = PutResult::Stored;
    }
    if (count != counted) c.run(Stmt::AddToCount, {board, count - counted});
    return change;
  }

  // The same steps in two round trips to a database server, the board's row held: its count,
  // and of each name whether it is banned and whether it is there; then every delete and insert
  // at once. Only when no add would find the board full (its steps then depend on one another):
  // false, with nothing written, leaves them to putAll one by one.
  static bool putAllAtOnce(SqlConnection& c, const std::vector<PendingPut*>& puts) {
    std::int64_t board = puts.front()->board;
    std::vector<SqlConnection::Call> look{{Stmt::AddToCount, {board, std::int64_t{0}}}};
    for (auto* p : puts) look.push_back({Stmt::NameState, {board, p->entry.name}});
    auto seen = c.runAll(look);
    std::int64_t count = toInt(seen.at(0).rows.at(0).at(0)), counted = count;
    std::unordered_set<std::string> present;
    std::vector<SqlConnection::Call> writes;
    std::vector<PendingPut*> stored;
    for (std::size_t i = 0; i < puts.size(); ++i) {
      PendingPut* p = puts[i];
      p->dropped = 0;
      const auto& state = seen.at(1 + i).rows.at(0);
      if (isTrue(state.at(0))) {
        p->result = PutResult::Banned;
        continue;
      }
      bool there = isTrue(state.at(1)) || present.count(p->entry.name) > 0;
      if (!there && count >= static_cast<std::int64_t>(p->maxEntries)) return false;
      if (!there) ++count;
      present.insert(p->entry.name);
      const Entry& e = p->entry;
      writes.push_back({Stmt::DeleteEntry, {board, e.name}});
      writes.push_back(
          {Stmt::InsertEntry, {board, e.name, std::int64_t{e.score}, std::int64_t{e.seconds}, e.text, e.dateMicros}});
      stored.push_back(p);
    }
    if (count != counted) writes.push_back({Stmt::AddToCount, {board, count - counted}});
    auto done = c.runAll(writes);
    for (std::size_t i = 0; i < stored.size(); ++i) {
      stored[i]->id = toInt(done.at(2 * i + 1).rows.at(0).at(0));
      stored[i]->result = PutResult::Stored;
    }
    return true;
  }

  // After the commit: the board's index takes the same steps, when it held the version the batch
  // started from; otherwise (another service wrote meanwhile) it is read again when next needed.
  void bringForward(const BoardChange& change) {
    auto index = indexes_.any(change.board);
    if (!index) return;
    if (index->version() != change.version - 1) {
      indexes_.forget(change.board);
      return;
    }
    std::vector<BoardIndex::Step> steps;
    for (auto* p : change.puts) {
      if (p->result == PutResult::Stored) steps.push_back({BoardIndex::Row{p->entry, p->id}, p->dropped});
    }
    index->advance(change.version, steps);
    indexes_.resized(change.board);
  }

  // The board's seconds order from the database, with the version it is at. The version is read
  // before and after: equal, no write came between (each write moves it in its transaction).
  std::shared_ptr<BoardIndex> load(std::int64_t board) {
    std::lock_guard loading(loadMutex_);
    return withConnection([&](SqlConnection& c) {
      while (true) {
        auto version = [&] {
          auto r = c.run(Stmt::BoardVersion, {board});
          return r.rows.empty() ? std::int64_t{-1} : toInt(r.rows[0][0]);
        };
        std::int64_t before = version();
        if (auto kept = indexes_.at(board, before)) return kept;  // loaded by another reader meanwhile
        auto r = c.run(Stmt::EntriesBySeconds, {board});
        if (version() != before) continue;
        std::vector<BoardIndex::Row> rows;
        rows.reserve(r.rows.size());
        for (auto& row : r.rows)
          rows.push_back({Entry{std::move(row[0]), toInt32(row[1]), toInt32(row[2]), std::move(row[3]), toInt(row[4])},
                          toInt(row[5])});
        auto index = std::make_shared<BoardIndex>(before, std::move(rows));
        indexes_.keep(board, index);
        releaseFreedMemory();
        return index;
      }
    });
  }

  // A board read from the database passes through many small allocations; what the allocator
  // keeps of them once freed (and of the boards the cache let go) goes back to the system, at
  // most ten times a second, so that the memory bound is one of the process too.
  void releaseFreedMemory() {
#ifdef __GLIBC__
    auto now = std::chrono::steady_clock::now();
    if (now - lastRelease_ < std::chrono::milliseconds(100)) return;
    lastRelease_ = now;
    malloc_trim(0);
#endif
  }

  // Inside a transaction: removes the entry and keeps the count.
  static bool removeIn(SqlConnection& c, std::int64_t board, std::string_view name) {
    c.run(Stmt::LockBoard, {board});
    bool removed = c.run(Stmt::DeleteEntry, {board, std::string(name)}).changes > 0;
    if (removed) c.run(Stmt::AddToCount, {board, std::int64_t{-1}});
    return removed;
  }

  // Runs one operation on a pooled connection. When it fails because the connection broke (the
  // database server restarted while the service was idle), it runs once more on a fresh one: a
  // failed transaction left nothing behind, and every operation gives the same end state when
  // run again.
  template <class Operation>
  std::invoke_result_t<Operation&, SqlConnection&> withConnection(Operation&& op) {
    for (int attempt = 0;; ++attempt) {
      auto c = pool_.take();
      try {
        return op(*c);
      } catch (const Error&) {
        if (attempt > 0 || c->healthy()) throw;
        pool_.dropIdle();
      }
    }
  }

  // The writer's batches, one after another, on one connection while more wait (when the pool
  // has more than one): its page cache stays warm, where a connection that others wrote through
  // meanwhile must read its pages again. Given back when the writer has nothing to do.
  template <class Operation>
  std::invoke_result_t<Operation&, SqlConnection&> withWriterConnection(Operation&& op) {
    if (pool_.max() < 2) return withConnection(op);
    for (int attempt = 0;; ++attempt) {
      if (!writerLease_) writerLease_.emplace(pool_.take());
      SqlConnection& c = **writerLease_;
      try {
        return op(c);
      } catch (const Error&) {
        bool healthy = c.healthy();
        if (!healthy) writerLease_.reset();
        if (attempt > 0 || healthy) throw;
        pool_.dropIdle();
      }
    }
  }

  Pool pool_;
  std::optional<Pool::Lease> writerLease_;  // the writer thread's alone
  IndexCache indexes_;
  std::mutex loadMutex_;
  std::chrono::steady_clock::time_point lastRelease_{};  // under loadMutex_

  bool local_;

  std::mutex batchMutex_;
  std::condition_variable batchReady_;
  std::vector<std::unique_ptr<PendingPut>> waiting_;
  bool committing_ = false;  // the writer is busy: it looks at waiting_ again before it sleeps
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace

std::unique_ptr<Storage> makeSqlStorage(ConnectionFactory connect, std::size_t maxConnections, std::size_t memoryBytes,
                                        bool localReads) {
  return std::make_unique<SqlStorage>(std::move(connect), maxConnections, memoryBytes, localReads);
}

}  // namespace board::detail

namespace board {

std::unique_ptr<Storage> openStorage(const std::string& db, std::size_t memoryBytes) {
  constexpr std::size_t kConnections = 16;
  if (db.starts_with("postgresql://") || db.starts_with("postgres://"))
    return detail::makeSqlStorage(detail::postgresConnections(db), kConnections, memoryBytes, false);
  if (db == ":memory:") return detail::makeSqlStorage(detail::sqliteConnections("", true), 1, memoryBytes, true);
  return detail::makeSqlStorage(detail::sqliteConnections(db, false), kConnections, memoryBytes, true);
}

}  // namespace board
