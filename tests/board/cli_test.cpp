// tiltway-board on the command line: new-board prints a code pair, serve answers on loopback and
// logs writes with the private code masked.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <httplib.h>

#include "board_fixture.h"
#include "board_process.h"

namespace board::testing {
namespace {

// Runs the program as child processes, the way an operator and players' games meet it: runBoard
// runs one command to its end, Server keeps a "serve" going, and an HTTP client asks the port that
// server printed. The database named by --db is what they share, so a board made by a command can
// be served, changed by further commands and read again after a restart. The code pair printed by
// new-board is parsed and put into the request paths, so a board must exist before its requests.
// Parameterized suites repeat the operator and gift scenarios on a SQLite file and on PostgreSQL.
TEST(Cli, NewBoardPrintsItsCodesAndServeAnswersWithThem) {
  TempDir dir;
  std::string db = (dir.path / "boards.db").string();
  Finished made = runBoard("new-board --db " + db + " ranking-01");
  ASSERT_EQ(made.exitCode, 0) << made.out;
  Codes c = parseCodes(made.out);
  // parseCodes gives two empty strings when the output has another shape, so this also catches a
  // changed print format before the codes go into paths.
  ASSERT_EQ(c.privateCode.size(), 44u) << made.out;
  ASSERT_EQ(c.publicCode.size(), 24u) << made.out;

  // A name already taken is a failure of a well-formed command, exit code 1; wrong use of the
  // command line gives 2.
  Finished twice = runBoard("new-board --db " + db + " ranking-01");
  EXPECT_EQ(twice.exitCode, 1);
  EXPECT_NE(twice.out.find("exists already"), std::string::npos) << twice.out;

  Server server(db);
  // The port stays 0 if the child printed no line or a line without a colon, for instance because
  // it could not be executed.
  ASSERT_GT(server.port(), 0) << server.firstLine();
  httplib::Client client("127.0.0.1", server.port());
  auto add = client.Get(("/lb/" + c.privateCode + "/add/9/9/61/Ana").c_str());
  ASSERT_TRUE(add);
  EXPECT_EQ(add->body, "OK");
  auto read = client.Get(("/lb/" + c.publicCode + "/pipe-seconds-asc").c_str());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->body.substr(0, 11), "9|9|61|Ana|");
  client.stop();

  // stop() reads standard error to its end before it waits for the process, so the log holds all
  // that came after the first line. A server killed by the signal instead of ending by itself
  // would give -1 here.
  auto [code, log] = server.stop();
  EXPECT_EQ(code, 0) << log;
  EXPECT_NE(log.find("GET /lb/****/add/9/9/61/Ana 200"), std::string::npos) << log;
  EXPECT_EQ(log.find(c.privateCode), std::string::npos) << log;
}

// The database of a backend, quoted for the shell; empty with `skip` set when PostgreSQL cannot
// start here.
std::string databaseOf(const std::string& backend, const TempDir& dir, std::string& skip) {
  // The path is returned without quotes: Server hands it to execv, where no shell would strip
  // them, and tests that build a command line add them with shellQuoted. It lies inside `dir`,
  // which must outlive its use.
  if (backend == "sqlite-file") return (dir.path / "boards.db").string();
  if (!sharedPostgres().running()) {
    skip = "PostgreSQL cannot start here: " + sharedPostgres().whyNot();
    return "";
  }
  return sharedPostgres().url();
}

// Keeps the shell from reading characters of a PostgreSQL URL as its own syntax. `s` must hold no
// single quote, which would end the quoting early.
std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

// The line of `board` in the output of "boards".
std::string boardLine(const std::string& out, const std::string& board) {
  // The tab ends the name, so "board-1" does not match the line of "board-12". When the line is
  // the last and has no newline, the length is larger than what remains and substr stops at the
  // end of the text.
  auto at = out.find(board + "\t");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// A second storage on the database, opened inside the test process, to change what no command is
// used for here.
std::unique_ptr<Storage> storageOf(const std::string& db) { return openStorage(db); }

// Carries just the backend name: the service under test is a separate process, so the in-process
// setup of ServiceOnBackend is not wanted.
class Operator : public ::testing::TestWithParam<const char*> {};

// Every operator command runs beside a serving service, which sees its change at once.
TEST_P(Operator, CommandsWorkWhileTheServiceServes) {
  TempDir dir;
  std::string skip;
  std::string db = databaseOf(GetParam(), dir, skip);
  if (db.empty()) GTEST_SKIP() << skip;
  // PostgreSQL keeps its boards from test to test, so fixed names would collide there; the suffix
  // tells the two boards apart in messages.
  std::string ranking = uniqueBoardName() + "-r", gifts = uniqueBoardName() + "-g";
  std::string on = " --db " + shellQuoted(db) + " ";
  Codes r = parseCodes(runBoard("new-board" + on + ranking).out);
  Finished madeGifts = runBoard("new-board" + on + "--secret --max-score 10 --max-seconds 1000 " + gifts);
  ASSERT_EQ(madeGifts.exitCode, 0) << madeGifts.out;
  Codes g = parseCodes(madeGifts.out);
  ASSERT_EQ(r.privateCode.size(), 44u);

  Server server(db);
  ASSERT_GT(server.port(), 0) << server.firstLine();
  httplib::Client client("127.0.0.1", server.port());
  // Status and body are joined so that one comparison checks both. A failed connection gives "no
  // reply", which matches none of the expected answers.
  auto call = [&](const Codes& c, const std::string& rest, bool write = true) {
    auto res = client.Get(("/lb/" + (write ? c.privateCode : c.publicCode) + rest).c_str());
    return res ? std::to_string(res->status) + " " + res->body : std::string("no reply");
  };
  // Asserted, not just expected: the counts and the order checked below are worked out from these
  // four entries and the two gifts.
  for (const char* e : {"/add/1/1/50/A", "/add/2/2/40/B", "/add/3/3/60/C", "/add/9/9/1/Cheat"})
    ASSERT_EQ(call(r, e), "200 OK");
  for (const char* e : {"/add/123456/5/700", "/add/222222/0/50"}) ASSERT_EQ(call(g, e), "200 OK");
  // Score 11 is above the limit of 10 although 0 seconds is within its own; the refused add must
  // not count, so gifts is listed with 2 entries below.
  ASSERT_EQ(call(g, "/add/333333/11/0"), "400 ERROR score or seconds above this board's limit");

  Finished boards = runBoard("boards" + on);
  EXPECT_EQ(boards.exitCode, 0) << boards.out;
  EXPECT_EQ(boardLine(boards.out, ranking), ranking + "\t4\tranking") << boards.out;
  EXPECT_EQ(boardLine(boards.out, gifts), gifts + "\t2\tsecret score<=10 seconds<=1000") << boards.out;

  // Fewest seconds come first: of 1, 40, 50 and 60 the top two are Cheat with 1 and B with 40. The
  // last field of B's line, in second place, is 1.
  Finished top = runBoard("entries" + on + "--top 2 " + ranking);
  EXPECT_EQ(top.exitCode, 0) << top.out;
  ASSERT_EQ(std::count(top.out.begin(), top.out.end(), '\n'), 2) << top.out;
  EXPECT_TRUE(top.out.starts_with("9|9|1|Cheat|")) << top.out;
  EXPECT_NE(top.out.find("\n2|2|40|B|"), std::string::npos) << top.out;
  EXPECT_TRUE(top.out.ends_with("|1\n")) << top.out;
  Finished giftList = runBoard("entries" + on + gifts);  // the operator sees a secret board whole
  EXPECT_NE(giftList.out.find("123456|5|700|"), std::string::npos) << giftList.out;

  // Removing an entry leaves its name free, and a lookup then gives an empty 200. Removing it
  // again finds nothing and exits with 1.
  Finished removed = runBoard("remove" + on + ranking + " 1");
  EXPECT_EQ(removed.exitCode, 0) << removed.out;
  EXPECT_EQ(call(r, "/pipe-get/1", false), "200 ");
  EXPECT_EQ(runBoard("remove" + on + ranking + " 1").exitCode, 1);

  // A ban does two things: it drops the entry and refuses later adds of that name. Unbanning lifts
  // the refusal but brings no entry back, so name 9 has to be added anew.
  Finished banned = runBoard("ban" + on + ranking + " 9");
  EXPECT_EQ(banned.exitCode, 0) << banned.out;
  EXPECT_NE(banned.out.find("entry removed"), std::string::npos) << banned.out;
  EXPECT_EQ(call(r, "/pipe-get/9", false), "200 ");
  EXPECT_EQ(call(r, "/add/9/9/1/Cheat"), "403 ERROR name banned");
  EXPECT_EQ(runBoard("unban" + on + ranking + " 9").exitCode, 0);
  EXPECT_EQ(call(r, "/add/9/9/70/Reformed"), "200 OK");

  // A ranking board made secret while served: its list is closed at the next request.
  Finished madeSecret = runBoard("secret" + on + "--max-seconds 100 " + ranking);
  EXPECT_EQ(madeSecret.exitCode, 0) << madeSecret.out;
  EXPECT_EQ(call(r, "/pipe-seconds-asc", false).substr(0, 4), "403 ");
  EXPECT_EQ(call(r, "/add/4/4/101/D").substr(0, 4), "400 ");
  // Three entries are left: four added, minus 1 removed, minus 9 banned, plus 9 added again. The
  // command gave no score limit, so the 100000 shown is the one the program filled in.
  EXPECT_EQ(boardLine(runBoard("boards" + on).out, ranking), ranking + "\t3\tsecret score<=100000 seconds<=100");
  ASSERT_EQ(runBoard("secret" + on + "no-such-board").exitCode, 1);
  storageOf(db)->setRules(ranking, {});  // a ranking board again for what follows

  Finished unknown = runBoard("entries" + on + "no-such-board");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.out.find("no board named"), std::string::npos) << unknown.out;

  // On PostgreSQL the command refuses and names pg_dump instead, so the copy checks below apply to
  // SQLite alone. Returning here still ends the server, through its destructor.
  if (std::string(GetParam()) == "postgresql") {
    Finished backup = runBoard("backup" + on + "--to " + (dir.path / "copy.db").string());
    EXPECT_EQ(backup.exitCode, 1);
    EXPECT_NE(backup.out.find("pg_dump"), std::string::npos) << backup.out;
    return;
  }
  // A backup while adds go on: the copy opens and holds everything added before it began.
  std::atomic<bool> stop{false};
  // Names go round w0 to w299 while the seconds keep growing: i = 300 writes w0 again, with 301.
  // The replies are ignored, as these adds are just load during the copy.
  std::thread writer([&] {
    httplib::Client w("127.0.0.1", server.port());
    for (int i = 0; !stop; ++i)
      w.Get(("/lb/" + r.privateCode + "/add/w" + std::to_string(i % 300) + "/0/" + std::to_string(i + 1)).c_str());
  });
  auto copy = dir.path / "copy.db";
  Finished backup = runBoard("backup" + on + "--to " + copy.string());
  // Set after the backup command has ended, so adds can overlap the whole copy. No ASSERT may
  // stand between starting the thread and join(): returning early would destroy a joinable thread
  // and end the test program.
  stop = true;
  writer.join();
  EXPECT_EQ(backup.exitCode, 0) << backup.out;
  Finished fromCopy = runBoard("entries --db " + copy.string() + " " + ranking);
  EXPECT_EQ(fromCopy.exitCode, 0) << fromCopy.out;
  // A newline is put before the output so that a pattern starting with one also matches an entry
  // on the very first line.
  for (const char* name : {"\n2|2|40|B|", "\n3|3|60|C|", "9|9|70|Reformed|"})
    EXPECT_NE(("\n" + fromCopy.out).find(name), std::string::npos) << name << fromCopy.out;
  Finished copyBoards = runBoard("boards --db " + copy.string());
  EXPECT_EQ(boardLine(copyBoards.out, gifts), gifts + "\t2\tsecret score<=10 seconds<=1000") << copyBoards.out;
}

class RealService : public ::testing::TestWithParam<const char*> {};

// The gift codes as two players' games meet them on the real service: the giver adds, anyone can
// ask for one code but not list them, the receiver redeems once and again after a lost reply.
TEST_P(RealService, GiftCodesBetweenTwoPlayers) {
  TempDir dir;
  std::string skip;
  std::string db = databaseOf(GetParam(), dir, skip);
  if (db.empty()) GTEST_SKIP() << skip;
  std::string gifts = uniqueBoardName() + "-g";
  // No limits are given, so the refusals below come from those a secret board has by itself.
  Finished made = runBoard("new-board --db " + shellQuoted(db) + " --secret " + gifts);
  ASSERT_EQ(made.exitCode, 0) << made.out;
  Codes g = parseCodes(made.out);
  Server server(db);
  ASSERT_GT(server.port(), 0) << server.firstLine();
  httplib::Client client("127.0.0.1", server.port());
  auto call = [&](const std::string& code, const std::string& rest) {
    auto res = client.Get(("/lb/" + code + rest).c_str());
    return res ? std::to_string(res->status) + " " + res->body : std::string("no reply");
  };
  EXPECT_EQ(call(g.privateCode, "/add/123456/5/700"), "200 OK");
  EXPECT_EQ(call(g.privateCode, "/add/234567/0/250"), "200 OK");
  // Negative values, a gift of nothing at all and the largest signed 32-bit number in either field
  // are refused. One zero is fine, as 234567 with 0 and 250 showed.
  for (const char* bad : {"/add/1111/-5/-700", "/add/1112/0/0", "/add/1113/0/2147483647", "/add/1114/2147483647/0"})
    EXPECT_EQ(call(g.privateCode, bad).substr(0, 10), "400 ERROR ") << bad;
  for (const char* list : {"/pipe-seconds-asc", "/pipe", "/json"})
    EXPECT_EQ(call(g.publicCode, list).substr(0, 4), "403 ") << list;
  EXPECT_TRUE(call(g.publicCode, "/pipe-get/123456").starts_with("200 123456|5|700||"))
      << call(g.publicCode, "/pipe-get/123456");
  EXPECT_EQ(call(g.publicCode, "/pipe-get/999999"), "200 ");
  // The number after the code tells who redeems. The first call removes the gift, the same
  // redeemer asking again still gets OK, and another one gets OK NONE, so a lost reply can be
  // retried without paying out twice.
  EXPECT_EQ(call(g.privateCode, "/delete/123456/913244928"), "200 OK");
  EXPECT_EQ(call(g.privateCode, "/delete/123456/913244928"), "200 OK");
  EXPECT_EQ(call(g.privateCode, "/delete/123456/134064432"), "200 OK NONE");
  EXPECT_EQ(call(g.publicCode, "/pipe-get/123456"), "200 ");
  client.stop();
  // Who redeemed is kept in the database: a restarted service still answers the redeemer OK.
  server.stop();
  // The restarted server gets a new free port, hence the second client.
  Server again(db);
  ASSERT_GT(again.port(), 0) << again.firstLine();
  httplib::Client second("127.0.0.1", again.port());
  auto r = second.Get(("/lb/" + g.privateCode + "/delete/123456/913244928").c_str());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "OK");
  EXPECT_TRUE(second.Get(("/lb/" + g.publicCode + "/pipe-get/234567").c_str())->body.starts_with("234567|0|250||"));
}

TEST(Cli, TheGuessRateIsASetting) {
  TempDir dir;
  std::string db = (dir.path / "boards.db").string();
  Codes g = parseCodes(runBoard("new-board --db " + db + " --secret gift-codes").out);
  Server server(db, {"--guesses-per-minute", "3"});
  ASSERT_GT(server.port(), 0) << server.firstLine();
  httplib::Client client("127.0.0.1", server.port());
  std::vector<int> statuses;
  // Codes that do not exist are answered with 200 and still use up guesses.
  for (int i = 0; i < 4; ++i)
    statuses.push_back(client.Get(("/lb/" + g.publicCode + "/pipe-get/" + std::to_string(5000 + i)).c_str())->status);
  // The bucket refills one guess per 20 s: only a machine stalled that long sees a fourth answer.
  EXPECT_EQ(std::vector<int>(statuses.begin(), statuses.begin() + 3), (std::vector<int>{200, 200, 200}));
  auto refused = client.Get(("/lb/" + g.publicCode + "/pipe-get/6000").c_str());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  int wait = std::atoi(refused->get_header_value("Retry-After").c_str());
  // atoi turns a missing header into 0, so the lower bound also proves that Retry-After was sent.
  // The upper bound is 60 s / 3 guesses = 20 s.
  EXPECT_GE(wait, 1);
  EXPECT_LE(wait, 20);
  // From a peer that is no trusted proxy, X-Forwarded-For picks no fresh bucket.
  auto forged = client.Get(("/lb/" + g.publicCode + "/pipe-get/6001").c_str(), {{"X-Forwarded-For", "198.51.100.7"}});
  ASSERT_TRUE(forged);
  EXPECT_EQ(forged->status, 429);
}

// Behind a proxy (here: the test, from 127.0.0.1) each player has a bucket of their own.
TEST(Cli, BehindATrustedProxyEachClientGuessesApart) {
  TempDir dir;
  std::string db = (dir.path / "boards.db").string();
  Codes g = parseCodes(runBoard("new-board --db " + db + " --secret gift-codes").out);
  Server server(db, {"--guesses-per-minute", "3", "--trusted-proxy", "127.0.0.1"});
  ASSERT_GT(server.port(), 0) << server.firstLine();
  httplib::Client proxy("127.0.0.1", server.port());
  auto guess = [&](const char* player, int n) {
    auto r =
        proxy.Get(("/lb/" + g.publicCode + "/pipe-get/" + std::to_string(n)).c_str(), {{"X-Forwarded-For", player}});
    return r ? r->status : -1;
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(guess("198.51.100.1", 7000 + i), 200);
  EXPECT_EQ(guess("198.51.100.1", 7010), 429);
  EXPECT_EQ(guess("198.51.100.2", 7011), 200);
}

// "sqlite-memory" is left out because a memory database belongs to one process, and here commands
// and server are separate processes that must share one.
INSTANTIATE_TEST_SUITE_P(Backends, Operator, ::testing::Values("sqlite-file", "postgresql"));
INSTANTIATE_TEST_SUITE_P(Backends, RealService, ::testing::Values("sqlite-file", "postgresql"));

// PostgreSQL restarted while the service is idle: every pooled connection is broken, yet no add
// fails.
TEST(Cli, PostgresqlRestartedWhileIdleFailsNoAdd) {
  // A server of its own, since restarting the shared one would break connections used by other
  // tests. Declared before `server`, it outlives the service using it.
  PostgresServer pg;
  if (!pg.running()) GTEST_SKIP() << "PostgreSQL cannot start here: " << pg.whyNot();
  Codes c = parseCodes(runBoard("new-board --db " + shellQuoted(pg.url()) + " ranking-01").out);
  ASSERT_EQ(c.privateCode.size(), 44u);
  Server server(pg.url());
  ASSERT_GT(server.port(), 0) << server.firstLine();
  // Eight clients at once, so that the service holds several pooled connections.
  auto addFromEightClients = [&](const std::string& prefix) {
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t) {
      // `t` is captured by value because the loop changes it while the threads run. Thread 3 with
      // i = 4 adds name 34, so the eight threads write 80 different names per round.
      clients.emplace_back([&, t] {
        httplib::Client client("127.0.0.1", server.port());
        for (int i = 0; i < 10; ++i) {
          std::string name = prefix + std::to_string(t * 10 + i);
          auto r = client.Get(("/lb/" + c.privateCode + "/add/" + name + "/1/" + std::to_string(i + 1)).c_str());
          if (!r || r->status != 200 || r->body != "OK") ++failed;
        }
      });
    }
    for (auto& t : clients) t.join();
    return failed.load();
  };
  ASSERT_EQ(addFromEightClients("before"), 0);
  ASSERT_TRUE(pg.restart());
  EXPECT_EQ(addFromEightClients("after"), 0);
  httplib::Client client("127.0.0.1", server.port());
  auto read = client.Get(("/lb/" + c.publicCode + "/pipe-seconds-asc").c_str());
  ASSERT_TRUE(read);
  // Two rounds of 8 × 10 different names, one line each, make 160: no add that was answered OK got
  // lost.
  EXPECT_EQ(std::count(read->body.begin(), read->body.end(), '\n'), 160);
  // The log is checked as well, so a storage failure that the clients did not notice would still
  // show.
  auto [code, log] = server.stop();
  EXPECT_EQ(log.find("storage failure"), std::string::npos) << log;
}

TEST(Cli, WrongUseSaysHow) {
  // The cases are no command, a missing --db, an unusable listen address, a missing board name, an
  // unknown command, a missing entry name, a missing --to, a limit without --secret and a --top
  // that is no number. Exit code 2 keeps these apart from commands that were understood but
  // failed.
  for (const char* args : {"", "serve --listen 127.0.0.1:0", "serve --db x.db --listen nowhere", "new-board --db x.db",
                           "dance --db x.db", "remove --db x.db ranking-01", "backup --db x.db",
                           "new-board --db x.db --max-score 5 gifts", "entries --db x.db --top many ranking-01"}) {
    Finished r = runBoard(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.out.find("usage: tiltway-board serve"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace board::testing
