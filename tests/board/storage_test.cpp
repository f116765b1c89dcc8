// The storage interface, checked on every backend.
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <thread>

#include "board_fixture.h"

namespace board::testing {
namespace {

// Checks one storage contract on several databases, by running the same parameterized tests
// against a freshly opened backend with a newly made board. Tests act through the Storage
// interface, mostly by numeric board id, and read the result back as an ordered list of names. A
// backend that cannot be opened skips its tests instead of failing them. Separate tests then open
// databases made with older tables, look at file permissions, copy a database during writes, and
// put two Service objects on one database to compare what each reads.
class StorageOnBackend : public ::testing::TestWithParam<const char*> {
 protected:
  // GTEST_SKIP returns from here, so makeBoard never runs on a null storage_, and googletest then
  // leaves out the test body as well.
  void SetUp() override {
    std::string skip;
    storage_ = openBackend(GetParam(), dir_, skip);
    if (!storage_) GTEST_SKIP() << skip;
    board_ = makeBoard(uniqueBoardName());
  }

  // createBoard reports only success, so the id comes from a second lookup by the digest just
  // stored. Storage is handed the digest of the private code but the public code as it is. The
  // name must be unused: a refused creation would leave no board for the final dereference. The
  // codes are dropped on return, so callers that need them create their board themselves.
  std::int64_t makeBoard(const std::string& name, const BoardRules& rules = {}) {
    Codes c = newCodes();
    EXPECT_TRUE(storage_->createBoard(name, codeDigest(c.privateCode), c.publicCode, rules));
    return storage_->boardForWrite(codeDigest(c.privateCode))->board;
  }

  // Reduces a board to its names in the order the storage returned them, so one vector comparison
  // checks both membership and sorting.
  std::vector<std::string> names(std::int64_t board, Order order = Order::SecondsAscending) {
    std::vector<std::string> out;
    for (const auto& e : storage_->entries(board, order)) out.push_back(e.name);
    return out;
  }

  // Declared before storage_ because members are destroyed in reverse order: the storage closes
  // first, and only then does the directory holding its files go.
  TempDir dir_;
  std::unique_ptr<Storage> storage_;
  std::int64_t board_ = 0;
};

// Takes seconds and date first and score last, unlike Entry's own field order, since most tests
// here depend on the first two. The text is a fixed "t", which the find test expects back.
Entry entry(std::string name, int seconds, std::int64_t date, int score = 0) {
  return Entry{std::move(name), score, seconds, "t", date};
}

TEST_P(StorageOnBackend, PastTheLimitTheLastOfTheSecondsOrderGoes) {
  // Seconds are 0, 10, 20, 30 and 40, all with date 1, which fills the board exactly to the limit
  // of 5 passed with each put.
  for (int i = 0; i < 5; ++i) storage_->put(board_, entry("e" + std::to_string(i), 10 * i, 1), 5);
  storage_->put(board_, entry("tie", 40, 0), 5);  // ties e4 on seconds with an earlier date: e4 goes
  EXPECT_EQ(names(board_), (std::vector<std::string>{"e0", "e1", "e2", "e3", "tie"}));
  storage_->put(board_, entry("slow", 99, 0), 5);  // itself the worst: it goes at once
  EXPECT_EQ(names(board_), (std::vector<std::string>{"e0", "e1", "e2", "e3", "tie"}));
  // e0 moves from 0 seconds to 50, so the replacement takes the worse value too and lands last.
  // The count stays at 5, so nothing has to be dropped.
  storage_->put(board_, entry("e0", 50, 2), 5);  // a replacement never drops another entry
  EXPECT_EQ(names(board_), (std::vector<std::string>{"e1", "e2", "e3", "tie", "e0"}));
  EXPECT_TRUE(storage_->remove(board_, "e1"));
  storage_->put(board_, entry("new", 1, 3), 5);  // room again after a delete
  EXPECT_EQ(names(board_).size(), 5u);
  EXPECT_EQ(names(board_).front(), "new");
}

TEST_P(StorageOnBackend, EntriesKeepEveryField) {
  // The values are picked to expose lossy storage: accented letters and a slash in the name, a
  // negative score, and a date in microseconds far beyond 32 bits.
  storage_->put(board_, Entry{"José/1", -7, 123, "Ana María", 1'700'000'000'123'456}, kMaxEntries);
  auto all = storage_->entries(board_, Order::ScoreDescending);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "José/1");
  EXPECT_EQ(all[0].score, -7);
  EXPECT_EQ(all[0].seconds, 123);
  EXPECT_EQ(all[0].text, "Ana María");
  EXPECT_EQ(all[0].dateMicros, 1'700'000'000'123'456);
}

TEST_P(StorageOnBackend, BoardsAreApart) {
  std::int64_t other = makeBoard(uniqueBoardName());
  storage_->put(board_, entry("same", 1, 1), kMaxEntries);
  storage_->put(other, entry("same", 2, 1), kMaxEntries);
  // Both boards hold "same", so a delete that matched on the name alone would also empty board_.
  // The repeated delete further down returns false because nothing is left to remove.
  EXPECT_TRUE(storage_->remove(other, "same"));
  EXPECT_EQ(names(board_), (std::vector<std::string>{"same"}));
  EXPECT_FALSE(storage_->remove(other, "same"));
}

TEST_P(StorageOnBackend, CodesFindTheirBoardAndANameIsTakenOnce) {
  std::string name = uniqueBoardName();
  Codes c = newCodes();
  ASSERT_TRUE(storage_->createBoard(name, codeDigest(c.privateCode), c.publicCode));
  // Fresh codes make the name the only thing that collides, so the refusal can come from nothing
  // else.
  Codes d = newCodes();
  EXPECT_FALSE(storage_->createBoard(name, codeDigest(d.privateCode), d.publicCode));
  auto ref = storage_->boardForWrite(codeDigest(c.privateCode));
  ASSERT_TRUE(ref);
  auto id = ref->board;
  storage_->put(id, entry("kept", 1, 1), kMaxEntries);
  auto before = storage_->boardForRead(c.publicCode);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->board, id);

  // Uses the codes whose board was refused above, which works only if that failed creation left
  // nothing behind. The old codes must stop working in both directions while the board keeps its
  // id and its entries.
  EXPECT_TRUE(storage_->replaceCodes(name, codeDigest(d.privateCode), d.publicCode));
  EXPECT_FALSE(storage_->boardForWrite(codeDigest(c.privateCode)));
  EXPECT_FALSE(storage_->boardForRead(c.publicCode));
  EXPECT_EQ(storage_->boardForWrite(codeDigest(d.privateCode))->board, id);
  EXPECT_EQ(names(id), (std::vector<std::string>{"kept"}));
  EXPECT_FALSE(storage_->replaceCodes("no such board", codeDigest(d.privateCode), d.publicCode));
}

TEST_P(StorageOnBackend, EveryWriteChangesTheVersion) {
  Codes c = newCodes();
  std::string name = uniqueBoardName();
  storage_->createBoard(name, codeDigest(c.privateCode), c.publicCode);
  std::int64_t id = storage_->boardForWrite(codeDigest(c.privateCode))->board;
  // Reads the version through the public code, the way a reader would learn that the board
  // changed. Only neighbouring values are compared, and only for being different: no test here
  // asks that versions grow.
  auto version = [&] { return storage_->boardForRead(c.publicCode)->version; };
  auto v0 = version();
  storage_->put(id, entry("a", 1, 1), kMaxEntries);
  auto v1 = version();
  storage_->remove(id, "a");
  auto v2 = version();
  EXPECT_NE(v0, v1);
  EXPECT_NE(v1, v2);
}

TEST_P(StorageOnBackend, ConcurrentWritersLeaveOneEntryPerName) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs. The other
    // captures are references, which stay valid because the threads are joined before the test
    // returns.
    writers.emplace_back([&, t] {
      // The 8 threads write the same 25 names, so inserts, replacements and drops past the limit
      // of 20 collide. Which names survive depends on timing, so the checks below look only at the
      // count and at duplicates.
      for (int i = 0; i < 25; ++i) storage_->put(board_, entry("n" + std::to_string(i), t * 100 + i, t), 20);
    });
  }
  for (auto& w : writers) w.join();
  auto all = names(board_);
  EXPECT_EQ(all.size(), 20u);  // 25 names, at most 20 kept
  // std::unique finds only adjacent equals, and the names arrive in seconds order, so they must be
  // sorted first.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
}

// Adds that arrive together are committed together; one the database refuses (a board that is
// not there; on PostgreSQL also a name that is not UTF-8) fails alone, and the others are stored.
TEST_P(StorageOnBackend, AnAddTheDatabaseRefusesFailsAloneInItsBatch) {
  bool postgres = std::string(GetParam()) == "postgresql";
  std::vector<std::thread> writers;
  std::atomic<int> failed{0};
  for (int t = 0; t < 8; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        // Only thread 0 sends bad adds, at i = 0, 5, 10 and 15, so 4 of the 160 must fail while
        // the other threads keep sending good ones.
        bool bad = t == 0 && i % 5 == 0;
        // On PostgreSQL i = 0 and 10 go to a board id that does not exist, while 5 and 15 keep the
        // real board and get the invalid name below. On other backends all four go to the absent
        // board.
        std::int64_t board = bad && (!postgres || i % 10 == 0) ? board_ + 100000 : board_;
        std::string name =
            bad && board == board_ ? std::string("\xff\xfe") : "t" + std::to_string(t) + "i" + std::to_string(i);
        // Caught inside the loop so that thread 0 goes on with its next add. An exception leaving
        // a thread's function would end the whole program.
        try {
          storage_->put(board, entry(name, 1 + i, t), kMaxEntries);
        } catch (const std::exception&) {
          ++failed;
        }
      }
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(failed, 4);
  // 160 adds under distinct names less the 4 refused gives 156. A good add lost along with a bad
  // one in its batch would lower this number.
  EXPECT_EQ(names(board_).size(), 8u * 20u - 4u);
  storage_->put(board_, entry("after", 1, 1), kMaxEntries);  // the connections still serve
  EXPECT_EQ(names(board_).size(), 8u * 20u - 3u);
}

TEST_P(StorageOnBackend, ABoardKeepsItsRulesAndTheyCanChange) {
  std::string name = uniqueBoardName();
  Codes c = newCodes();
  ASSERT_TRUE(storage_->createBoard(name, codeDigest(c.privateCode), c.publicCode, secretRules(5, 700)));
  EXPECT_EQ(storage_->boardForWrite(codeDigest(c.privateCode))->rules, secretRules(5, 700));
  EXPECT_TRUE(storage_->boardForRead(c.publicCode)->secret);
  // Empty rules are the defaults, so this also turns the secret flag off. The change must show
  // through both lookups, by private digest and by public code.
  EXPECT_TRUE(storage_->setRules(name, {}));
  EXPECT_EQ(storage_->boardForWrite(codeDigest(c.privateCode))->rules, BoardRules{});
  EXPECT_FALSE(storage_->boardForRead(c.publicCode)->secret);
  EXPECT_FALSE(storage_->setRules("no such board", {}));
}

TEST_P(StorageOnBackend, ABoardThatRefusesWhenFullKeepsEveryEntry) {
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(storage_->put(board_, entry("g" + std::to_string(i), 100 * (i + 1), 1), 3, WhenFull::Refuse),
              PutResult::Stored);
  // With 1 second, "more" would sort first and push out g2 under the default policy. Here the full
  // board turns it away however good it is.
  EXPECT_EQ(storage_->put(board_, entry("more", 1, 2), 3, WhenFull::Refuse), PutResult::Full);
  EXPECT_EQ(names(board_), (std::vector<std::string>{"g0", "g1", "g2"}));  // the biggest one stays too
  // Replacing g2 is allowed at 3 of 3 because the count does not grow. Its seconds go from 300 to
  // 5, which is why it comes before g1 (200) in the last check.
  EXPECT_EQ(storage_->put(board_, entry("g2", 5, 3), 3, WhenFull::Refuse), PutResult::Stored);  // a replacement fits
  EXPECT_TRUE(storage_->remove(board_, "g0"));
  EXPECT_EQ(storage_->put(board_, entry("more", 1, 4), 3, WhenFull::Refuse), PutResult::Stored);
  EXPECT_EQ(names(board_), (std::vector<std::string>{"more", "g2", "g1"}));
}

TEST_P(StorageOnBackend, FindGivesTheEntryAndItsPlaceInTheSecondsOrder) {
  storage_->put(board_, entry("slow", 90, 1), kMaxEntries);
  storage_->put(board_, entry("fast", 30, 1), kMaxEntries);
  storage_->put(board_, entry("tie-late", 60, 2), kMaxEntries);
  storage_->put(board_, entry("tie-early", 60, 1), kMaxEntries);
  // Places count from 0. The two entries at 60 seconds are ordered by date, 1 before 2, although
  // the later one was stored first.
  const std::pair<const char*, std::int64_t> cases[] = {{"fast", 0}, {"tie-early", 1}, {"tie-late", 2}, {"slow", 3}};
  for (auto [name, place] : cases) {
    auto f = storage_->find(board_, name);
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(f->entry.name, name);
    EXPECT_EQ(f->position, place) << name;
  }
  // With false as the last argument the position comes back as 0, although "slow" is really at
  // place 3. The entry itself is still complete, so a caller must not read that 0 as first place.
  auto f = storage_->find(board_, "slow", false);
  EXPECT_EQ(f->position, 0);
  EXPECT_EQ(f->entry.seconds, 90);
  EXPECT_EQ(f->entry.text, "t");
  EXPECT_FALSE(storage_->find(board_, "absent"));
}

TEST_P(StorageOnBackend, ARedeemerIsKeptForTheTimeAsked) {
  storage_->put(board_, entry("123456", 700, 1, 5), kMaxEntries);
  // The fourth argument is the time of the call and the fifth the oldest redemption still
  // recognised. The first call removes the entry and remembers "111" at time 10; a repeat by the
  // same redeemer gets Before, and anyone else gets No.
  EXPECT_EQ(storage_->redeem(board_, "123456", "111", 10, 0), Redeemed::Removed);
  EXPECT_EQ(storage_->redeem(board_, "123456", "111", 20, 0), Redeemed::Before);
  EXPECT_EQ(storage_->redeem(board_, "123456", "222", 20, 0), Redeemed::No);
  // The cutoff 11 is later than the redemption at 10 but earlier than the repeat at 20, so No also
  // shows that asking again does not renew the record.
  EXPECT_EQ(storage_->redeem(board_, "123456", "111", 30, 11), Redeemed::No);  // kept since 11: too old
  EXPECT_EQ(storage_->redeem(board_, "never", "111", 30, 0), Redeemed::No);
  EXPECT_TRUE(names(board_).empty());
}

TEST_P(StorageOnBackend, ABannedNameLosesItsEntryAndCannotComeBack) {
  storage_->put(board_, entry("cheat", 1, 1), kMaxEntries);
  storage_->put(board_, entry("fair", 80, 1), kMaxEntries);
  EXPECT_TRUE(storage_->ban(board_, "cheat"));
  EXPECT_EQ(storage_->put(board_, entry("cheat", 2, 2), kMaxEntries), PutResult::Banned);
  EXPECT_EQ(names(board_), (std::vector<std::string>{"fair"}));
  EXPECT_FALSE(storage_->ban(board_, "cheat"));  // banned already, no entry left
  std::int64_t other = makeBoard(uniqueBoardName());
  // The other board accepts the same name, so a ban is recorded per board and not for the whole
  // database.
  EXPECT_EQ(storage_->put(other, entry("cheat", 2, 2), kMaxEntries), PutResult::Stored);  // one board only
  EXPECT_TRUE(storage_->unban(board_, "cheat"));
  EXPECT_FALSE(storage_->unban(board_, "cheat"));
  EXPECT_EQ(storage_->put(board_, entry("cheat", 2, 3), kMaxEntries), PutResult::Stored);
}

TEST_P(StorageOnBackend, TheBoardListCountsEntries) {
  std::string secretName = uniqueBoardName();
  std::int64_t secret = makeBoard(secretName, secretRules());
  for (int i = 0; i < 4; ++i) storage_->put(board_, entry("e" + std::to_string(i), i + 1, 1), kMaxEntries);
  storage_->remove(board_, "e0");
  storage_->put(secret, entry("9999", 10, 1), kMaxEntries);
  std::map<std::string, BoardInfo> byName;
  // Boards are looked up by name or id and not by place in the list, so other boards in the same
  // database do not disturb the checks.
  for (auto& b : storage_->boards()) byName[b.name] = b;
  ASSERT_TRUE(byName.contains(secretName));
  EXPECT_EQ(byName[secretName].entryCount, 1);
  EXPECT_EQ(byName[secretName].id, secret);
  EXPECT_TRUE(byName[secretName].rules.secret);
  // SetUp did not keep the name it gave board_, so the board is found by id. Its count must be 3:
  // four puts less one delete.
  auto mine = std::find_if(byName.begin(), byName.end(), [&](const auto& kv) { return kv.second.id == board_; });
  ASSERT_NE(mine, byName.end());
  EXPECT_EQ(mine->second.entryCount, 3);
  EXPECT_FALSE(mine->second.rules.secret);
}

TEST_P(StorageOnBackend, PostgresqlIsBackedUpWithItsOwnTool) {
  if (std::string(GetParam()) != "postgresql") GTEST_SKIP() << "SQLite's copy: StorageBackup";
  auto to = dir_.path / "copy";
  try {
    // The backup is expected to throw an Error whose text names pg_dump; returning normally is
    // itself a failure.
    storage_->backup(to);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("pg_dump"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path));  // no half copy left
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageOnBackend, ::testing::ValuesIn(kBackends));

// A database written by an earlier version (boards without rules, no redeemers, no bans) is
// brought up to date when opened, and keeps its boards and entries.
TEST(StorageUpgrade, AnEarlierDatabaseGetsTheNewColumnsAndKeepsItsEntries) {
  TempDir dir;
  std::string file = (dir.path / "old.db").string();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Rows inserted directly bypass the storage's own counting, so entry_count is written as 1 to
    // match the single entry. That entry refers to board 1, the id the first insert into an empty
    // table receives.
    ASSERT_EQ(sqlite3_exec(db, R"(
            CREATE TABLE boards(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, private_digest TEXT NOT NULL UNIQUE,
              public_code TEXT NOT NULL UNIQUE, version INTEGER NOT NULL DEFAULT 0, entry_count INTEGER NOT NULL DEFAULT 0);
            CREATE TABLE entries(id INTEGER PRIMARY KEY AUTOINCREMENT, board INTEGER NOT NULL REFERENCES boards(id),
              name TEXT NOT NULL, score INTEGER NOT NULL, seconds INTEGER NOT NULL, text TEXT NOT NULL,
              date INTEGER NOT NULL, UNIQUE(board, name));
            INSERT INTO boards(name, private_digest, public_code, entry_count) VALUES('gift-codes', 'd', 'p', 1);
            INSERT INTO entries(board, name, score, seconds, text, date) VALUES(1, '123456', 5, 700, '', 1);
        )",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before openStorage, so the upgrade starts from a finished file with no other
    // connection on it.
    sqlite3_close(db);
  }
  auto storage = openStorage(file);
  // The lookup takes the digest itself, so the literal 'd' stored above finds the board without
  // any real code being made.
  auto ref = storage->boardForWrite("d");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->rules, BoardRules{});
  EXPECT_TRUE(storage->setRules("gift-codes", secretRules()));
  EXPECT_EQ(storage->find(ref->board, "123456")->entry.seconds, 700);
  // Redeeming needs somewhere to remember the redeemer, which the old tables lack. Removed
  // followed by Before shows that the upgrade made that place and that it works.
  EXPECT_EQ(storage->redeem(ref->board, "123456", "42", 5, 0), Redeemed::Removed);
  EXPECT_EQ(storage->redeem(ref->board, "123456", "42", 6, 0), Redeemed::Before);
  EXPECT_TRUE(storage->ban(ref->board, "x") == false);
  auto again = openStorage(file);  // opened twice: nothing is added again
  EXPECT_TRUE(again->boardForRead("p")->secret);
}

// The same on PostgreSQL, in a database of its own made with the old schema.
TEST(StorageUpgrade, AnEarlierPostgresqlDatabaseGetsTheNewColumnsAndKeepsItsEntries) {
  auto& pg = sharedPostgres();
  if (!pg.running()) GTEST_SKIP() << "PostgreSQL cannot start here: " << pg.whyNot();
  // Returns an empty string on success and the server's message otherwise, so ASSERT_EQ against ""
  // prints the reason. A failed connection is reported the same way, since PQexec then gives a
  // null result, which PQresultStatus counts as an error.
  auto exec = [](const std::string& url, const char* sql) {
    PGconn* c = PQconnectdb(url.c_str());
    PGresult* r = PQexec(c, sql);
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    // Copied into a string before PQfinish, because the message belongs to the connection and is
    // freed with it.
    std::string why = ok ? "" : PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    return why;
  };
  // Sent as a command of its own: PostgreSQL refuses CREATE DATABASE inside a transaction, and
  // several statements in one PQexec string run as one.
  ASSERT_EQ(exec(pg.url(), "CREATE DATABASE tw_earlier"), "");
  std::string url = pg.url();
  // Swaps only the database name and keeps the connection parameters after the question mark. The
  // URL must contain "/postgres?", since std::string::replace throws when given the position of a
  // failed find.
  url.replace(url.find("/postgres?"), std::string("/postgres?").size(), "/tw_earlier?");
  ASSERT_EQ(exec(url, R"(
        CREATE TABLE boards(id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL UNIQUE, private_digest TEXT NOT NULL UNIQUE,
          public_code TEXT NOT NULL UNIQUE, version BIGINT NOT NULL DEFAULT 0, entry_count BIGINT NOT NULL DEFAULT 0);
        CREATE TABLE entries(id BIGSERIAL PRIMARY KEY, board BIGINT NOT NULL REFERENCES boards(id), name TEXT NOT NULL,
          score INTEGER NOT NULL, seconds INTEGER NOT NULL, text TEXT NOT NULL, date BIGINT NOT NULL, UNIQUE(board, name));
        CREATE INDEX entries_by_seconds ON entries(board, seconds, date, id);
        INSERT INTO boards(name, private_digest, public_code, entry_count) VALUES('gift-codes', 'd', 'p', 1);
        INSERT INTO entries(board, name, score, seconds, text, date) VALUES(1, '123456', 5, 700, '', 1);
    )"),
            "");
  auto storage = openStorage(url);
  auto ref = storage->boardForWrite("d");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->rules, BoardRules{});
  EXPECT_TRUE(storage->setRules("gift-codes", secretRules()));
  EXPECT_TRUE(openStorage(url)->boardForRead("p")->secret);
  EXPECT_EQ(storage->find(ref->board, "123456")->entry.seconds, 700);
  EXPECT_EQ(storage->redeem(ref->board, "123456", "42", 5, 0), Redeemed::Removed);
  EXPECT_EQ(storage->redeem(ref->board, "123456", "42", 6, 0), Redeemed::Before);
  // False means that no entry was removed, not that the ban failed: the put that follows is
  // answered with Banned.
  EXPECT_FALSE(storage->ban(ref->board, "x"));
  EXPECT_EQ(storage->put(ref->board, Entry{"x", 0, 1, "", 7}, kMaxEntries), PutResult::Banned);
}

// The database files and the folders made for them are owner-only.
TEST(StorageFiles, TheDatabaseAndItsFolderAreOwnerOnly) {
  TempDir dir;
  // Neither level exists yet, so openStorage has to create both, and the mode of each is checked.
  auto folder = dir.path / "state" / "boards";
  auto storage = openStorage((folder / "boards.db").string());
  Codes c = newCodes();
  storage->createBoard("b", codeDigest(c.privateCode), c.publicCode);
  // A write is made and storage stays open through the checks, because SQLite normally deletes the
  // -wal and -shm files when the last connection closes.
  storage->put(storage->boardForWrite(codeDigest(c.privateCode))->board, entry("a", 1, 1), kMaxEntries);
  // A file that cannot be examined gives 07777, which no value masked with 0777 can equal, so a
  // missing file fails the comparison instead of passing unnoticed.
  auto mode = [](const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 07777u;
  };
  EXPECT_EQ(mode(dir.path / "state"), 0700u);
  EXPECT_EQ(mode(folder), 0700u);
  for (const char* f : {"boards.db", "boards.db-wal", "boards.db-shm"}) EXPECT_EQ(mode(folder / f), 0600u) << f;
}

// A copy made while another connection writes is one consistent moment of the database.
TEST(StorageBackup, TheCopyOpensAndHoldsEveryCommittedEntry) {
  TempDir dir;
  std::string file = (dir.path / "live.db").string();
  auto storage = openStorage(file);
  Codes c = newCodes();
  storage->createBoard("live", codeDigest(c.privateCode), c.publicCode);
  std::int64_t id = storage->boardForWrite(codeDigest(c.privateCode))->board;
  for (int i = 0; i < 200; ++i) storage->put(id, entry("before" + std::to_string(i), i + 1, i), kMaxEntries);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    // Names repeat after 500, so during a long backup the later puts replace entries instead of
    // adding more rows.
    for (int i = 0; !stop; ++i) storage->put(id, entry("during" + std::to_string(i % 500), i + 1, i), kMaxEntries);
  });
  auto copy = dir.path / "copy.db";
  storage->backup(copy);
  // The writer is stopped and joined only after backup returns, so writing can go on for the whole
  // copy.
  stop = true;
  writer.join();
  auto restored = openStorage(copy.string());
  auto ref = restored->boardForRead(c.publicCode);
  ASSERT_TRUE(ref);
  auto all = restored->entries(ref->board, Order::SecondsAscending);
  // Only the 200 entries stored before the backup began are certain to be in the copy. How many
  // "during" entries it caught depends on timing, so they enter only the comparison of count and
  // rows.
  std::size_t before =
      std::count_if(all.begin(), all.end(), [](const Entry& e) { return e.name.starts_with("before"); });
  EXPECT_EQ(before, 200u);
  EXPECT_EQ(restored->boards().at(0).entryCount, static_cast<std::int64_t>(all.size()));  // count and rows agree
  struct stat st {};
  ASSERT_EQ(::stat(copy.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const auto& f : std::filesystem::directory_iterator(dir.path))
    EXPECT_EQ(f.path().filename().string().find(".tmp-"), std::string::npos) << f.path();
}

// Several service processes on one database: what one writes, the other reads at once.
class SharedDatabase : public ::testing::TestWithParam<const char*> {};

TEST_P(SharedDatabase, TwoServicesOnOneDatabaseSeeEachOthersWrites) {
  TempDir dir;
  std::string skip;
  auto first = openBackend(GetParam(), dir, skip);
  if (!first) GTEST_SKIP() << skip;
  Service a(std::move(first));
  // Opened without a null check because the same backend has just opened above. Both calls get the
  // same dir, which is what puts the two services on one SQLite file.
  Service b(openBackend(GetParam(), dir, skip));
  Codes c = a.createBoard(uniqueBoardName());
  std::string read = "/lb/" + c.publicCode + "/pipe-seconds-asc";
  // b reads the empty board before a writes to it, so an empty reply that b kept and served again
  // would fail the next read.
  EXPECT_EQ(b.handle(read).body, "");
  EXPECT_EQ(a.handle("/lb/" + c.privateCode + "/add/x/1/1").body, "OK");
  EXPECT_EQ(b.handle(read).body.substr(0, 6), "x|1|1|");
  EXPECT_EQ(b.handle("/lb/" + c.privateCode + "/delete/x").body, "OK");
  EXPECT_EQ(a.handle(read).body, "");
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedDatabase, ::testing::Values("sqlite-file", "postgresql"));

}  // namespace
}  // namespace board::testing
