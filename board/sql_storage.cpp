// The board storage: the same statements and steps on every SQL backend.
#include <condition_variable>
#include <mutex>

#include "board/detail/sql.h"

namespace board::detail {

// Keeps boards and entries through whichever SQL connection it is given. Each storage operation
// leases a connection from a pool, runs statements by their Stmt value and hands the connection
// back when the lease ends. Writes to entries run in a transaction that first updates the board's
// row, which both orders writers and raises the version that readers compare. The entry count is
// kept in that row and has to change in the same transaction as the entries.
const char* statementSql(Stmt s) {
    switch (s) {
        case Stmt::CreateBoard:
            // A clash with an existing row inserts nothing and raises no error; createBoard sees
            // it as zero changes.
            return "INSERT INTO boards(name, private_digest, public_code) VALUES($1, $2, $3) ON CONFLICT DO NOTHING";
        case Stmt::ReplaceCodes:
            return "UPDATE boards SET private_digest = $2, public_code = $3, version = version + 1 WHERE name = $1";
        case Stmt::BoardForWrite:
            return "SELECT id FROM boards WHERE private_digest = $1";
        case Stmt::BoardForRead:
            return "SELECT id, version FROM boards WHERE public_code = $1";
        // Taking the board's row first orders all writes of one board, on every backend.
        case Stmt::LockBoard:
            return "UPDATE boards SET version = version + 1 WHERE id = $1";
        case Stmt::DeleteEntry:
            return "DELETE FROM entries WHERE board = $1 AND name = $2";
        case Stmt::InsertEntry:
            return "INSERT INTO entries(board, name, score, seconds, text, date) VALUES($1, $2, $3, $4, $5, $6)";
        case Stmt::AddToCount:
            // RETURNING hands back the new total in the same step, so put needs no separate count
            // query.
            return "UPDATE boards SET entry_count = entry_count + $2 WHERE id = $1 RETURNING entry_count";
        case Stmt::DeleteWorst:
            // The exact reverse of the EntriesBySeconds order, so the rows removed are the last
            // ones of that list. The inner SELECT is there because PostgreSQL has no LIMIT on
            // DELETE.
            return "DELETE FROM entries WHERE id IN (SELECT id FROM entries WHERE board = $1 "
                   "ORDER BY seconds DESC, date DESC, id DESC LIMIT $2)";
        case Stmt::EntriesBySeconds:
            return "SELECT name, score, seconds, text, date FROM entries WHERE board = $1 ORDER BY seconds ASC, date ASC, id ASC";
        // No index: the plain reads are rare and their replies are kept until the next write.
        case Stmt::EntriesByScore:
            return "SELECT name, score, seconds, text, date FROM entries WHERE board = $1 ORDER BY score DESC, date ASC, id ASC";
        case Stmt::Count_:
            break;
    }
    return "";
}

namespace {

// Hands out at most max_ connections, opening them on demand and reusing idle ones. max_ has to be
// at least 1, or take() waits forever.
class Pool {
public:
    Pool(ConnectionFactory connect, std::size_t max) : connect_(std::move(connect)), max_(max) {}

    // A connection for the duration of one operation; broken ones are dropped, not returned.
    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<SqlConnection> c) : pool_(pool), c_(std::move(c)) {}
        ~Lease() { pool_.giveBack(std::move(c_)); }
        SqlConnection* operator->() { return c_.get(); }
        SqlConnection& operator*() { return *c_; }

    private:
        Pool& pool_;
        std::unique_ptr<SqlConnection> c_;
    };

    Lease take() {
        std::unique_lock lock(mutex_);
        // Wakes for an idle connection or for room to open one, the two things giveBack can
        // provide.
        cv_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(c));
        }
        // The slot is claimed before unlocking, so other threads can't exceed max_ while this one
        // connects. Connecting happens outside the mutex, so the factory may run on several
        // threads at once.
        ++open_;
        lock.unlock();
        try {
            return Lease(*this, connect_());
        } catch (...) {
            lock.lock();
            // Gives the claimed slot back and wakes a waiter, which can then try to connect
            // itself.
            --open_;
            cv_.notify_one();
            throw;
        }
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
    // Connections leased, idle or being opened; dropping a broken one lowers it and so makes room
    // for a replacement.
    std::size_t open_ = 0;
};

// Commits on commit(); rolls back when left by an exception.
class Transaction {
public:
    // If begin() throws, the destructor doesn't run, so nothing is rolled back that was not begun.
    explicit Transaction(SqlConnection& c) : c_(c) { c_.begin(); }
    ~Transaction() {
        if (!done_) c_.rollback();
    }
    void commit() {
        c_.commit();
        // Set after the commit has succeeded; a commit that throws is still rolled back.
        done_ = true;
    }

private:
    SqlConnection& c_;
    bool done_ = false;
};

// Result columns arrive as text. Text that is not a number throws.
std::int64_t toInt(const std::string& s) { return std::stoll(s); }

class SqlStorage final : public Storage {
public:
    SqlStorage(ConnectionFactory connect, std::size_t max) : pool_(std::move(connect), max) {
        pool_.take();  // connects once now, so that a bad database fails at open
    }

    bool createBoard(std::string_view name, std::string_view digest, std::string_view publicCode) override {
        auto c = pool_.take();
        return c->run(Stmt::CreateBoard, {std::string(name), std::string(digest), std::string(publicCode)}).changes == 1;
    }

    bool replaceCodes(std::string_view name, std::string_view digest, std::string_view publicCode) override {
        auto c = pool_.take();
        return c->run(Stmt::ReplaceCodes, {std::string(name), std::string(digest), std::string(publicCode)}).changes == 1;
    }

    std::optional<std::int64_t> boardForWrite(std::string_view digest) override {
        auto c = pool_.take();
        auto r = c->run(Stmt::BoardForWrite, {std::string(digest)});
        if (r.rows.empty()) return std::nullopt;
        return toInt(r.rows[0][0]);
    }

    std::optional<ReadRef> boardForRead(std::string_view publicCode) override {
        auto c = pool_.take();
        auto r = c->run(Stmt::BoardForRead, {std::string(publicCode)});
        if (r.rows.empty()) return std::nullopt;
        // Id and version come from one row of one query, so they belong to the same moment.
        return ReadRef{toInt(r.rows[0][0]), toInt(r.rows[0][1])};
    }

    // Stores a result in place of the same name's earlier one, even if the new one is worse, and
    // then trims the board to maxEntries.
    void put(std::int64_t board, const Entry& e, std::size_t maxEntries) override {
        auto c = pool_.take();
        // Declared after the lease, so it is destroyed first: a rollback happens before the
        // connection goes back to the pool.
        Transaction t(*c);
        c->run(Stmt::LockBoard, {board});
        bool replaced = c->run(Stmt::DeleteEntry, {board, e.name}).changes > 0;
        c->run(Stmt::InsertEntry, {board, e.name, std::int64_t{e.score}, std::int64_t{e.seconds}, e.text, e.dateMicros});
        // A replacement adds 0, a new name 1. With maxEntries 3 and three entries, a new name
        // gives 4, so one row is deleted and the count returns to 3. The deleted row can be the
        // one just inserted. A missing board row makes at() throw, which rolls everything back.
        std::int64_t count = toInt(c->run(Stmt::AddToCount, {board, std::int64_t{replaced ? 0 : 1}}).rows.at(0).at(0));
        auto max = static_cast<std::int64_t>(maxEntries);
        if (count > max) {
            std::int64_t dropped = c->run(Stmt::DeleteWorst, {board, count - max}).changes;
            c->run(Stmt::AddToCount, {board, -dropped});
        }
        t.commit();
    }

    bool remove(std::int64_t board, std::string_view name) override {
        auto c = pool_.take();
        Transaction t(*c);
        c->run(Stmt::LockBoard, {board});
        bool removed = c->run(Stmt::DeleteEntry, {board, std::string(name)}).changes > 0;
        if (removed) c->run(Stmt::AddToCount, {board, std::int64_t{-1}});
        // Committed even if nothing was removed, so the version rises and cached replies are
        // rebuilt once.
        t.commit();
        return removed;
    }

    std::vector<Entry> entries(std::int64_t board, Order order) override {
        auto c = pool_.take();
        auto r = c->run(order == Order::SecondsAscending ? Stmt::EntriesBySeconds : Stmt::EntriesByScore, {board});
        std::vector<Entry> out;
        out.reserve(r.rows.size());
        for (auto& row : r.rows) {
            // Read by position, so the columns of both SELECTs have to stay in this order.
            out.push_back(Entry{std::move(row[0]), static_cast<std::int32_t>(toInt(row[1])),
                                static_cast<std::int32_t>(toInt(row[2])), std::move(row[3]), toInt(row[4])});
        }
        return out;
    }

private:
    Pool pool_;
};

}  // namespace

std::unique_ptr<Storage> makeSqlStorage(ConnectionFactory connect, std::size_t maxConnections) {
    return std::make_unique<SqlStorage>(std::move(connect), maxConnections);
}

}  // namespace board::detail

namespace board {

std::unique_ptr<Storage> openStorage(const std::string& db) {
    constexpr std::size_t kConnections = 16;
    if (db.starts_with("postgresql://") || db.starts_with("postgres://"))
        return detail::makeSqlStorage(detail::postgresConnections(db), kConnections);
    // Each ":memory:" connection is a database of its own, so a second one would see no boards.
    // With a single connection, an operation that took another while holding a lease would wait
    // forever.
    if (db == ":memory:") return detail::makeSqlStorage(detail::sqliteConnections("", true), 1);
    return detail::makeSqlStorage(detail::sqliteConnections(db, false), kConnections);
}

}  // namespace board
