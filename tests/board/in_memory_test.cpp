// Writes committed together and the boards kept in memory: what a reader gets is always what the
// database holds, whoever wrote it, and the memory stays within its bound.
#include <random>
#include <regex>
#include <thread>

#include "board_fixture.h"

namespace board::testing {
namespace {

class InMemory : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string skip;
    storage_ = openBackend(GetParam(), dir_, skip);
    if (!storage_) GTEST_SKIP() << skip;
    board_ = newBoard(*storage_);
  }

  std::int64_t newBoard(Storage& s) {
    codes_ = newCodes();
    EXPECT_TRUE(s.createBoard(uniqueBoardName(), codeDigest(codes_.privateCode), codes_.publicCode));
    return s.boardForWrite(codeDigest(codes_.privateCode))->board;
  }
  // The seconds order as kept in memory, at the board's current version.
  std::vector<Entry> kept(Storage& s, std::int64_t board) {
    return s.entriesBySeconds(board, s.boardForRead(codes_.publicCode)->version, 0, SIZE_MAX);
  }
  static std::vector<std::string> namesOf(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name + ":" + std::to_string(e.seconds));
    return out;
  }

  TempDir dir_;
  std::unique_ptr<Storage> storage_;
  std::int64_t board_ = 0;
  Codes codes_;
};

TEST_P(InMemory, ConcurrentAddsAreAllStoredAndTheLimitHolds) {
  constexpr int kThreads = 16, kEach = 40, kMax = 100;
  std::vector<std::thread> threads;
  std::atomic<int> stored{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        int n = t * kEach + i;
        // Every seconds value once: the board must end with the kMax smallest.
        Entry e{"p" + std::to_string(n), n, 1 + (n * 7919) % (kThreads * kEach), "x", n};
        if (storage_->put(board_, e, kMax) == PutResult::Stored) ++stored;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(stored, kThreads * kEach);
  auto all = storage_->entries(board_, Order::SecondsAscending);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kMax));
  for (int i = 0; i < kMax; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)].seconds, i + 1);
  EXPECT_EQ(namesOf(kept(*storage_, board_)), namesOf(all));
  for (const auto& b : storage_->boards()) {
    if (b.id == board_) {
      EXPECT_EQ(b.entryCount, kMax);
    }
  }
}

// Many writers replacing the same few names at once, some of them banned, on a board below its
// limit (all of a batch's steps then go to the database together): each name ends with one of its
// own adds, the banned ones with none, and memory, database and count agree.
TEST_P(InMemory, ConcurrentReplacementsOfTheSameNamesAgreeEverywhere) {
  constexpr int kThreads = 16, kEach = 30, kNames = 12;
  storage_->ban(board_, "n3");
  storage_->ban(board_, "n7");
  kept(*storage_, board_);
  std::vector<std::thread> threads;
  std::atomic<int> banned{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        int n = (t + i) % kNames;
        Entry e{"n" + std::to_string(n), t, 1000 * n + t * kEach + i + 1, "x", t * kEach + i};
        if (storage_->put(board_, e, kMaxEntries) == PutResult::Banned) ++banned;
      }
    });
  }
  for (auto& t : threads) t.join();
  auto all = storage_->entries(board_, Order::SecondsAscending);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kNames - 2));
  for (const auto& e : all) {
    int n = std::stoi(e.name.substr(1));
    EXPECT_NE(n, 3);
    EXPECT_NE(n, 7);
    EXPECT_EQ(e.seconds / 1000, n) << e.name;  // one of its own adds
  }
  int bannedAdds = 0;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEach; ++i) bannedAdds += (t + i) % kNames == 3 || (t + i) % kNames == 7;
  }
  EXPECT_EQ(banned, bannedAdds);
  EXPECT_EQ(namesOf(kept(*storage_, board_)), namesOf(all));
  for (const auto& b : storage_->boards()) {
    if (b.id == board_) {
      EXPECT_EQ(b.entryCount, kNames - 2);
    }
  }
}

// Random adds, replacements, removals and bans, read after each: memory and database agree.
TEST_P(InMemory, ReadsAfterEveryKindOfWriteAgreeWithTheDatabase) {
  std::mt19937 rng(7);
  std::int64_t date = 1;
  kept(*storage_, board_);  // in memory from the start, so that every write must bring it forward
  for (int step = 0; step < 300; ++step) {
    std::string name = "n" + std::to_string(rng() % 40);
    switch (rng() % 8) {
      case 0:
        storage_->remove(board_, name);
        break;
      case 1:
        if (rng() % 4 == 0)
          storage_->ban(board_, name);
        else
          storage_->unban(board_, name);
        break;
      default:
        // Seconds from a small range: many ties, decided by date and then by the add.
        storage_->put(board_, Entry{name, 0, static_cast<int>(1 + rng() % 6), "t", date += rng() % 2}, 25);
    }
    ASSERT_EQ(namesOf(kept(*storage_, board_)), namesOf(storage_->entries(board_, Order::SecondsAscending))) << step;
  }
  auto all = storage_->entries(board_, Order::SecondsAscending);
  auto version = storage_->boardForRead(codes_.publicCode)->version;
  EXPECT_EQ(namesOf(storage_->entriesBySeconds(board_, version, 3, 4)),
            namesOf(std::vector<Entry>(all.begin() + 3, all.begin() + 7)));
  EXPECT_EQ(storage_->entriesBySeconds(board_, version, all.size(), 10).size(), 0u);
}

// A second service (or the operator's command) on the same database: its writes reach the first's
// readers, and the first's writes after them are kept in step again.
TEST_P(InMemory, WritesOfAnotherServiceReachTheReaders) {
  if (std::string(GetParam()) == "sqlite-memory") GTEST_SKIP() << "a private database has no other service";
  auto other = std::string(GetParam()) == "sqlite-file" ? openStorage((dir_.path / "boards.db").string())
                                                        : openStorage(sharedPostgres().url());
  storage_->put(board_, Entry{"a", 0, 30, "t", 1}, 100);
  ASSERT_EQ(namesOf(kept(*storage_, board_)), (std::vector<std::string>{"a:30"}));
  other->put(board_, Entry{"b", 0, 10, "t", 2}, 100);
  EXPECT_EQ(namesOf(kept(*storage_, board_)), (std::vector<std::string>{"b:10", "a:30"}));
  storage_->put(board_, Entry{"c", 0, 20, "t", 3}, 100);
  other->remove(board_, "a");
  storage_->put(board_, Entry{"d", 0, 5, "t", 4}, 100);
  EXPECT_EQ(namesOf(kept(*storage_, board_)), (std::vector<std::string>{"d:5", "b:10", "c:20"}));
  EXPECT_EQ(namesOf(kept(*other, board_)), (std::vector<std::string>{"d:5", "b:10", "c:20"}));
}

TEST_P(InMemory, ReadsOfManyBoardsStayWithinTheMemoryBounds) {
  if (std::string(GetParam()) != "sqlite-memory") GTEST_SKIP() << "one backend shows it";
  constexpr std::size_t kBound = 200'000;
  ServiceSettings settings;
  settings.replyCacheBytes = kBound;
  Service service(openStorage(":memory:", kBound), {}, {}, settings);
  std::vector<Codes> boards;
  for (int b = 0; b < 20; ++b) {
    boards.push_back(service.createBoard("full-" + std::to_string(b)));
    auto id = service.storage().boardForWrite(codeDigest(boards.back().privateCode))->board;
    for (int i = 0; i < 400; ++i)
      service.storage().put(id, Entry{"player" + std::to_string(i), i, 1 + i, "Jugador " + std::to_string(i), i},
                            kMaxEntries);
  }
  auto cacheBytes = [&](const std::string& cache) {
    std::smatch m;
    std::string text = service.handle("/metrics").body;
    EXPECT_TRUE(
        std::regex_search(text, m, std::regex("tiltway_board_cache_bytes\\{cache=\"" + cache + "\"\\} (\\d+)")));
    return m.empty() ? 0ul : std::stoul(m[1]);
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : boards) {
      Reply whole = service.handle("/lb/" + c.publicCode + "/pipe-seconds-asc");
      ASSERT_EQ(std::count(whole.body.begin(), whole.body.end(), '\n'), 400);
      ASSERT_TRUE(service.handle("/lb/" + c.publicCode + "/json-seconds-asc/0/50").body.find("\"index\":49") !=
                  std::string::npos);
      EXPECT_LE(cacheBytes("replies"), kBound);
      EXPECT_LE(cacheBytes("boards"), kBound);
    }
  }
  EXPECT_GT(cacheBytes("replies"), 0u);  // the bound evicts, it does not switch the cache off
  EXPECT_GT(cacheBytes("boards"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, InMemory, ::testing::ValuesIn(kBackends));

}  // namespace
}  // namespace board::testing
