// The game's embedded default: the boards it needs, on a loopback port, with lasting code pairs.
#include <sys/stat.h>

#include <fstream>

#include <httplib.h>

#include "board_fixture.h"
#include "tests/engine/store/small_disk.h"

namespace board::testing {
namespace {

// The game's board list with its rankings taking plain adds: what these tests show of the
// storage needs no replays (the verified boards' own tests play real runs).
std::vector<BoardSpec> gameBoards() {
  // Reads the list the game ships, so editing that file can change what these tests see.
  auto boards = loadBoards(std::filesystem::path(TILTWAY_SOURCE_DIR) / "assets" / "config" / "boards.json");
  // With the flag left on, the ranking boards would refuse the plain adds used below. The secret
  // flag and the limits stay as loaded.
  for (BoardSpec& b : boards) b.rules.verified = false;
  return boards;
}

// The same list without its rules: a service started from names alone treats the gift board as an
// open ranking too.
std::vector<std::string> gameBoardNames() {
  return loadBoardNames(std::filesystem::path(TILTWAY_SOURCE_DIR) / "assets" / "config" / "boards.json");
}

std::vector<BoardSpec> rankings(std::initializer_list<const char*> names) {
  std::vector<BoardSpec> out;
  for (const char* n : names) out.push_back({n, {}});
  return out;
}

// The status is dropped, so tests recognise a refusal by a body starting with "ERROR". "(no
// reply)" keeps a failed connection apart from an empty body, which is the normal answer for an
// unknown entry.
std::string get(const EmbeddedService& svc, const std::string& path) {
  httplib::Client client("127.0.0.1", svc.port());
  auto r = client.Get(("/lb/" + path).c_str());
  return r ? r->body : "(no reply)";
}

TEST(EmbeddedService, TheGameListsTenRankingsAndTheGiftCodeBoard) {
  auto names = gameBoardNames();
  // Asserted first because names[9] and back() below rely on the size.
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names.front(), "ranking-01");
  EXPECT_EQ(names[9], "ranking-10");
  EXPECT_EQ(names.back(), "gift-codes");
  auto boards = gameBoards();
  ASSERT_EQ(boards.size(), 11u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_FALSE(boards[i].rules.secret) << boards[i].name;
  EXPECT_TRUE(boards.back().rules.secret);
  EXPECT_GT(boards.back().rules.maxScore, 0);
  EXPECT_GT(boards.back().rules.maxSeconds, 0);
}

TEST(EmbeddedService, TheGiftBoardIsSecret) {
  // An empty folder path keeps everything in memory, so nothing carries over to the second service
  // started below.
  auto svc = EmbeddedService::start({}, gameBoards());
  const Codes* gifts = svc->codes("gift-codes");
  ASSERT_TRUE(gifts);
  EXPECT_EQ(get(*svc, gifts->privateCode + "/add/123456/5/700"), "OK");
  EXPECT_EQ(get(*svc, gifts->privateCode + "/add/654321/-5/-700").substr(0, 5), "ERROR");
  EXPECT_EQ(get(*svc, gifts->publicCode + "/pipe-seconds-asc").substr(0, 5), "ERROR");
  EXPECT_EQ(get(*svc, gifts->publicCode + "/pipe-get/123456").substr(0, 13), "123456|5|700|");
  EXPECT_EQ(get(*svc, gifts->privateCode + "/delete/123456/42"), "OK");
  EXPECT_EQ(get(*svc, gifts->privateCode + "/delete/123456/42"), "OK");
  // The names alone make ranking boards, as before.
  auto plain = EmbeddedService::start({}, gameBoardNames());
  // An empty list and not an error: without the rules the board is open, and this fresh service
  // has no gifts.
  EXPECT_EQ(get(*plain, plain->codes("gift-codes")->publicCode + "/pipe-seconds-asc"), "");
}

TEST(EmbeddedService, AGiftBoardOfAnEarlierVersionBecomesSecretAndKeepsItsGifts) {
  TempDir dir;
  Codes codes;
  {
    // The braces end this service before the next one opens the same folder.
    auto svc = EmbeddedService::start(dir.path, gameBoardNames());  // every board a ranking board
    // Copied, not kept as a pointer, because the codes are compared after this service is gone.
    codes = *svc->codes("gift-codes");
    EXPECT_EQ(get(*svc, codes.privateCode + "/add/123456/5/700"), "OK");
    EXPECT_EQ(get(*svc, codes.publicCode + "/pipe-seconds-asc").substr(0, 7), "123456|");
  }
  auto svc = EmbeddedService::start(dir.path, gameBoards());
  // The rules change but the pair does not, so codes already handed to games keep working.
  EXPECT_EQ(svc->codes("gift-codes")->publicCode, codes.publicCode);
  EXPECT_EQ(get(*svc, codes.publicCode + "/pipe-seconds-asc").substr(0, 5), "ERROR");
  EXPECT_EQ(get(*svc, codes.publicCode + "/pipe-get/123456").substr(0, 7), "123456|");
}

TEST(EmbeddedService, InMemoryItServesEveryBoardOnLoopback) {
  auto svc = EmbeddedService::start({}, gameBoards());
  EXPECT_EQ(svc->baseUrl(), "http://127.0.0.1:" + std::to_string(svc->port()) + "/lb/");
  ASSERT_EQ(svc->boards().size(), 11u);
  std::set<std::string> codes;
  for (const auto& b : svc->boards()) {
    codes.insert(b.codes.privateCode);
    codes.insert(b.codes.publicCode);
  }
  // The set drops duplicates, so 11 boards × 2 codes = 22 proves that no code is shared, neither
  // between boards nor within a pair.
  EXPECT_EQ(codes.size(), 22u);
  EXPECT_EQ(svc->codes("nope"), nullptr);
  const Codes* r1 = svc->codes("ranking-01");
  const Codes* gifts = svc->codes("gift-codes");
  ASSERT_TRUE(r1 && gifts);
  EXPECT_EQ(get(*svc, r1->privateCode + "/add/77/77/95/Ana"), "OK");
  EXPECT_EQ(get(*svc, r1->publicCode + "/pipe-seconds-asc").substr(0, 13), "77|77|95|Ana|");
  EXPECT_EQ(get(*svc, gifts->publicCode + "/pipe-get/123456"), "");
}

TEST(EmbeddedService, InTheDataFolderCodesAndEntriesLastAcrossRuns) {
  TempDir dir;
  // Holds full board specs with their rules, not just names.
  auto names = gameBoards();
  Codes first;
  {
    auto svc = EmbeddedService::start(dir.path, names);
    first = *svc->codes("ranking-03");
    EXPECT_EQ(get(*svc, first.privateCode + "/add/5/5/60/Bo"), "OK");
  }
  struct stat st {};
  ASSERT_EQ(stat((dir.path / EmbeddedService::kCodesFile).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // private codes: owner only
  auto again = EmbeddedService::start(dir.path, names);
  // Both codes come back from the codes file; the entry below comes from the database, so the two
  // files together make a board last.
  EXPECT_EQ(again->codes("ranking-03")->privateCode, first.privateCode);
  EXPECT_EQ(again->codes("ranking-03")->publicCode, first.publicCode);
  EXPECT_EQ(get(*again, first.publicCode + "/pipe-seconds-asc").substr(0, 10), "5|5|60|Bo|");
}

TEST(EmbeddedService, ABoardWhoseCodesWereLostGetsNewOnesAndKeepsItsEntries) {
  TempDir dir;
  Codes old;
  {
    auto svc = EmbeddedService::start(dir.path, rankings({"gift-codes"}));
    old = *svc->codes("gift-codes");
    get(*svc, old.privateCode + "/add/123456/5/700");
  }
  // Just the codes file goes; the database with the board and its gift stays.
  std::filesystem::remove(dir.path / EmbeddedService::kCodesFile);
  auto svc = EmbeddedService::start(dir.path, rankings({"gift-codes", "ranking-01"}));
  const Codes* now = svc->codes("gift-codes");
  // A new pair replaces the lost one on the same board: the entry is readable through the new
  // public code, and the old private code no longer opens anything.
  EXPECT_NE(now->privateCode, old.privateCode);
  EXPECT_EQ(get(*svc, now->publicCode + "/pipe-seconds-asc").substr(0, 13), "123456|5|700|");
  EXPECT_EQ(get(*svc, old.privateCode + "/delete/123456").substr(0, 5), "ERROR");
}

TEST(EmbeddedService, DamagedFilesAreSetAsideAndTheServiceStartsAfresh) {
  TempDir dir;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // service starts.
  std::ofstream(dir.path / EmbeddedService::kDatabaseFile) << "this is not a database, it is a letter";
  std::ofstream(dir.path / EmbeddedService::kCodesFile) << "{ broken";
  std::string log;
  // The service holds a callback that writes to `log`, so `log` is declared first and outlives it.
  auto svc = EmbeddedService::start(dir.path, rankings({"ranking-01"}), [&](const std::string& l) { log += l + "\n"; });
  const Codes* c = svc->codes("ranking-01");
  ASSERT_TRUE(c);
  EXPECT_EQ(get(*svc, c->privateCode + "/add/1/1/9/A"), "OK");
  int setAside = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir.path)) {
    // Matched by its start because the rest of the name varies. Exactly one such file must exist,
    // with the old bytes unchanged.
    if (f.path().filename().string().starts_with("leaderboard.db.corrupt-")) {
      ++setAside;
      std::ifstream in(f.path());
      std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(kept, "this is not a database, it is a letter");  // never deleted
    }
  }
  EXPECT_EQ(setAside, 1);
  EXPECT_NE(log.find("set aside"), std::string::npos) << log;
  EXPECT_NE(log.find("new codes"), std::string::npos) << log;
  // The log announces new codes but must not contain the private one itself.
  EXPECT_EQ(log.find(c->privateCode), std::string::npos) << log;
}

std::uint32_t modeOf(const std::filesystem::path& p) {
  struct stat st {};
  // The failure value has bits outside the 0777 mask, so a missing file can never equal an
  // expected mode and fails the check.
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 07777u;
}

TEST(EmbeddedService, ItsDatabaseFilesAreOwnerOnly) {
  TempDir dir;
  // The folder does not exist yet: the service has to create it, with mode 0700.
  auto data = dir.path / "data";
  {
    auto svc = EmbeddedService::start(data, gameBoards());
    EXPECT_EQ(get(*svc, svc->codes("ranking-01")->privateCode + "/add/1/1/9/A"), "OK");
    EXPECT_EQ(modeOf(data), 0700u);
    // Checked while the service runs, because SQLite normally removes the -wal and -shm files when
    // the last connection closes.
    for (const char* f : {"leaderboard.db", "leaderboard.db-wal", "leaderboard.db-shm", "leaderboard-codes.json"})
      EXPECT_EQ(modeOf(data / f), 0600u) << f;
  }
  // An earlier version left it readable by others.
  std::filesystem::permissions(data / EmbeddedService::kDatabaseFile, std::filesystem::perms(0644));
  auto svc = EmbeddedService::start(data, gameBoards());
  EXPECT_EQ(get(*svc, svc->codes("ranking-01")->publicCode + "/pipe-seconds-asc").substr(0, 6), "1|1|9|");
  EXPECT_EQ(modeOf(data / EmbeddedService::kDatabaseFile), 0600u);
}

// A full disk at start is no reason to set the database aside: it stays as it is, the boards
// answer with errors, and they are back with every entry once there is room again.
TEST(EmbeddedService, AFullDiskAtStartKeepsTheDatabaseAndTheBoardsComeBack) {
  TempDir dir;
  // Declared after `dir`, so the small disk is gone before the folder that holds it is removed.
  tw::testing::SmallDisk disk(dir.path / "disk", "size=1m");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  auto data = dir.path / "disk" / "data";
  Codes r1, gifts;
  {
    auto svc = EmbeddedService::start(data, gameBoards());
    r1 = *svc->codes("ranking-01");
    gifts = *svc->codes("gift-codes");
    ASSERT_EQ(get(*svc, r1.privateCode + "/add/77/77/95/Ana"), "OK");
    ASSERT_EQ(get(*svc, gifts.privateCode + "/add/123456/5/700"), "OK");
  }
  std::string before;
  {
    // Read after the first service has closed the database, so these bytes are the settled state
    // that the failed start must leave alone.
    std::ifstream in(data / EmbeddedService::kDatabaseFile, std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_TRUE(disk.fill());
  std::string log;
  // Starting on a full disk still gives a service, with the known codes; it is the requests that
  // answer with errors.
  auto svc = EmbeddedService::start(data, gameBoards(), [&](const std::string& l) { log += l + "\n"; });
  EXPECT_EQ(svc->codes("ranking-01")->publicCode, r1.publicCode);  // the kept pairs
  // Asked three times, since each failed request might try the database again and must not harm it
  // either.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get(*svc, r1.publicCode + "/pipe-seconds-asc").substr(0, 5), "ERROR") << i;
  for (const auto& f : std::filesystem::directory_iterator(data))
    EXPECT_EQ(f.path().filename().string().find("corrupt"), std::string::npos) << f.path();
  EXPECT_NE(log.find("kept as it is"), std::string::npos) << log;
  {
    std::ifstream in(data / EmbeddedService::kDatabaseFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  }
  // The same service goes on without a restart: once there is room, its next request must find the
  // old entries and take new ones.
  disk.free();
  EXPECT_EQ(get(*svc, r1.publicCode + "/pipe-seconds-asc").substr(0, 13), "77|77|95|Ana|");
  EXPECT_EQ(get(*svc, gifts.publicCode + "/pipe-get/123456").substr(0, 13), "123456|5|700|");
  EXPECT_EQ(get(*svc, r1.privateCode + "/add/78/78/90/Bo"), "OK");
  EXPECT_NE(log.find("can be used again"), std::string::npos) << log;
}

TEST(EmbeddedService, TheGamesRankingsAreVerifiedAndRefusePlainAdds) {
  // Loaded directly, since gameBoards() would clear the very flag this test is about.
  auto boards = loadBoards(std::filesystem::path(TILTWAY_SOURCE_DIR) / "assets" / "config" / "boards.json");
  auto svc = EmbeddedService::start({}, boards);
  for (const BoardSpec& b : boards) {
    // In the shipped list a board is either secret or verified, never both and never neither. The
    // gift board is then skipped, as the checks below are for verified boards.
    EXPECT_EQ(b.rules.verified, !b.rules.secret) << b.name;
    if (!b.rules.verified) continue;
    EXPECT_GT(b.firstTrack, 0) << b.name;
    EXPECT_EQ(get(*svc, svc->codes(b.name)->privateCode + "/add/77/77/95/Ana"),
              "ERROR this board ranks only verified runs: use add-verified")
        << b.name;
  }
}

TEST(EmbeddedService, ABrokenBoardListIsAnError) {
  TempDir dir;
  std::ofstream(dir.path / "boards.json") << R"({"boards": [{"fase": 1}]})";
  // A board without a name and a missing file both throw, so a broken installation is not taken
  // for an empty list.
  EXPECT_THROW(loadBoardNames(dir.path / "boards.json"), Error);
  EXPECT_THROW(loadBoardNames(dir.path / "missing.json"), Error);
  for (const char* bad :
       {R"({"boards": [{"name": "g", "secret": 1}]})", R"({"boards": [{"name": "g", "secret": true, "maxScore": -1}]})",
        R"({"boards": [{"name": "g", "secret": true, "maxSeconds": "lots"}]})",
        R"({"boards": [{"name": "r", "fase": 1, "verified": 1}]})", R"({"boards": [{"name": "r", "verified": true}]})",
        R"({"boards": [{"name": "r", "fase": 0}]})",
        R"({"boards": [{"name": "r", "fase": 1, "verified": true, "secret": true}]})"}) {
    // Opening truncates the file and the temporary closes at once, so each case is read back
    // whole, with nothing left of a longer one before it. They cover flags that are not booleans,
    // bad limits, a verified board without "fase", a "fase" of 0, and verified together with
    // secret.
    std::ofstream(dir.path / "boards.json") << bad;
    EXPECT_THROW(loadBoards(dir.path / "boards.json"), Error) << bad;
  }
}

}  // namespace
}  // namespace board::testing
