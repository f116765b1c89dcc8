// The storage interface, checked on every backend.
#include <thread>

#include "board_fixture.h"

namespace board::testing {
namespace {

// Every test runs once for each name in kBackends, against storage opened in a temporary directory
// and one empty board whose id is in board_.
class StorageOnBackend : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string skip;
        // A backend that cannot be opened gives null and puts the reason in skip. GTEST_SKIP
        // leaves SetUp there, so neither the board nor the test body runs without storage.
        storage_ = openBackend(GetParam(), dir_, skip);
        if (!storage_) GTEST_SKIP() << skip;
        board_ = makeBoard(uniqueBoardName());
    }

    // createBoard reports only success, so the id comes from looking the board up again by the
    // digest of the same private code.
    std::int64_t makeBoard(const std::string& name) {
        Codes c = newCodes();
        EXPECT_TRUE(storage_->createBoard(name, codeDigest(c.privateCode), c.publicCode));
        return *storage_->boardForWrite(codeDigest(c.privateCode));
    }

    std::vector<std::string> names(std::int64_t board, Order order = Order::SecondsAscending) {
        std::vector<std::string> out;
        for (const auto& e : storage_->entries(board, order)) out.push_back(e.name);
        return out;
    }

    // Declared before storage_, so the storage is destroyed first and the directory outlasts it.
    TempDir dir_;
    std::unique_ptr<Storage> storage_;
    std::int64_t board_ = 0;
};

// The arguments are not in Entry's own order: seconds and date come before score here, while Entry
// takes score first. The text is a fixed filler.
Entry entry(std::string name, int seconds, std::int64_t date, int score = 0) {
    return Entry{std::move(name), score, seconds, "t", date};
}

TEST_P(StorageOnBackend, PastTheLimitTheLastOfTheSecondsOrderGoes) {
    // e0 to e4 get 0, 10, 20, 30 and 40 seconds, all with date 1, which fills the limit of 5
    // exactly.
    for (int i = 0; i < 5; ++i) storage_->put(board_, entry("e" + std::to_string(i), 10 * i, 1), 5);
    storage_->put(board_, entry("tie", 40, 0), 5);  // ties e4 on seconds with an earlier date: e4 goes
    EXPECT_EQ(names(board_), (std::vector<std::string>{"e0", "e1", "e2", "e3", "tie"}));
    storage_->put(board_, entry("slow", 99, 0), 5);  // itself the worst: it goes at once
    EXPECT_EQ(names(board_), (std::vector<std::string>{"e0", "e1", "e2", "e3", "tie"}));
    // e0 goes from 0 to 50 seconds and so from first to last; the new values count even though
    // they are worse.
    storage_->put(board_, entry("e0", 50, 2), 5);  // a replacement never drops another entry
    EXPECT_EQ(names(board_), (std::vector<std::string>{"e1", "e2", "e3", "tie", "e0"}));
    EXPECT_TRUE(storage_->remove(board_, "e1"));
    storage_->put(board_, entry("new", 1, 3), 5);  // room again after a delete
    EXPECT_EQ(names(board_).size(), 5u);
    EXPECT_EQ(names(board_).front(), "new");
}

TEST_P(StorageOnBackend, EntriesKeepEveryField) {
    // A backend could spoil these: accents, a slash, a negative score, a date beyond 32 bits.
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
    EXPECT_TRUE(storage_->remove(other, "same"));
    EXPECT_EQ(names(board_), (std::vector<std::string>{"same"}));
    EXPECT_FALSE(storage_->remove(other, "same"));
}

TEST_P(StorageOnBackend, CodesFindTheirBoardAndANameIsTakenOnce) {
    std::string name = uniqueBoardName();
    Codes c = newCodes();
    ASSERT_TRUE(storage_->createBoard(name, codeDigest(c.privateCode), c.publicCode));
    Codes d = newCodes();
    EXPECT_FALSE(storage_->createBoard(name, codeDigest(d.privateCode), d.publicCode));
    auto id = storage_->boardForWrite(codeDigest(c.privateCode));
    ASSERT_TRUE(id);
    storage_->put(*id, entry("kept", 1, 1), kMaxEntries);
    auto before = storage_->boardForRead(c.publicCode);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->board, *id);

    // The board is found by name and keeps its id and entries; both old codes stop working at
    // once.
    EXPECT_TRUE(storage_->replaceCodes(name, codeDigest(d.privateCode), d.publicCode));
    EXPECT_FALSE(storage_->boardForWrite(codeDigest(c.privateCode)));
    EXPECT_FALSE(storage_->boardForRead(c.publicCode));
    EXPECT_EQ(storage_->boardForWrite(codeDigest(d.privateCode)), id);
    EXPECT_EQ(names(*id), (std::vector<std::string>{"kept"}));
    EXPECT_FALSE(storage_->replaceCodes("no such board", codeDigest(d.privateCode), d.publicCode));
}

TEST_P(StorageOnBackend, EveryWriteChangesTheVersion) {
    Codes c = newCodes();
    std::string name = uniqueBoardName();
    storage_->createBoard(name, codeDigest(c.privateCode), c.publicCode);
    std::int64_t id = *storage_->boardForWrite(codeDigest(c.privateCode));
    // Reads the version the way a reader gets it. Neighbouring versions alone are compared, so the
    // test asks for a change, not for a rising number.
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
    // All eight writers put the same 25 names with a limit of 20, so inserting, replacing and
    // dropping meet on the same entries. Seconds are t * 100 + i: writer 0 gives 0 to 24, writer 7
    // gives 700 to 724.
    for (int t = 0; t < 8; ++t) {
        // t is copied because the loop goes on changing it while the threads run.
        writers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) storage_->put(board_, entry("n" + std::to_string(i), t * 100 + i, t), 20);
        });
    }
    for (auto& w : writers) w.join();
    auto all = names(board_);
    EXPECT_EQ(all.size(), 20u);  // 25 names, at most 20 kept
    // unique finds only neighbouring duplicates, hence the sort; getting end() back means that no
    // name came twice.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageOnBackend, ::testing::ValuesIn(kBackends));

// Several service processes on one database: what one writes, the other reads at once.
class SharedDatabase : public ::testing::TestWithParam<const char*> {};

TEST_P(SharedDatabase, TwoServicesOnOneDatabaseSeeEachOthersWrites) {
    TempDir dir;
    std::string skip;
    auto first = openBackend(GetParam(), dir, skip);
    if (!first) GTEST_SKIP() << skip;
    Service a(std::move(first));
    Service b(openBackend(GetParam(), dir, skip));
    Codes c = a.createBoard(uniqueBoardName());
    std::string read = "/lb/" + c.publicCode + "/pipe-seconds-asc";
    // This read comes before the write, so an answer kept by b from here would show up as stale
    // below.
    EXPECT_EQ(b.handle(read).body, "");
    EXPECT_EQ(a.handle("/lb/" + c.privateCode + "/add/x/1/1").body, "OK");
    EXPECT_EQ(b.handle(read).body.substr(0, 6), "x|1|1|");
    EXPECT_EQ(b.handle("/lb/" + c.privateCode + "/delete/x").body, "OK");
    EXPECT_EQ(a.handle(read).body, "");
}

// The test needs backends whose data a second opening can reach.
INSTANTIATE_TEST_SUITE_P(Backends, SharedDatabase, ::testing::Values("sqlite-file", "postgresql"));

}  // namespace
}  // namespace board::testing
