// The leaderboard protocol, checked on every storage backend.
#include <nlohmann/json.hpp>

#include "board_fixture.h"

namespace board::testing {
namespace {

constexpr const char* kDate = "2023-11-14T22:13:20Z";  // the fixture's clock

// Splits a body into rows. A final line break adds no empty row, so "a\nb\n" gives two, and a last
// row without a line break is still kept.
std::vector<std::string> lines(const std::string& body) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < body.size()) {
    auto end = body.find('\n', start);
    out.push_back(body.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

using Protocol = ServiceOnBackend;

TEST_P(Protocol, ReadSortsBySecondsAndNumbersThePositions) {
  add("123/123/95/Ana");
  add("7/7/30/Bo");
  add("9/9/200/Cy");
  EXPECT_EQ(read(), std::string("7|7|30|Bo|") + kDate + "|0\n" + "123|123|95|Ana|" + kDate + "|1\n" + "9|9|200|Cy|" +
                        kDate + "|2\n");
}

// The replaced entry moves as well: with 100 seconds it stood behind the 70 of "6", with 50 it
// comes first. There are still two rows, so the old one is gone.
TEST_P(Protocol, AddingUnderTheSameNameReplacesTheEntry) {
  add("5/5/100/Old");
  add("6/6/70/Other");
  add("5/5/50/New");
  EXPECT_EQ(lines(read()), (std::vector<std::string>{std::string("5|5|50|New|") + kDate + "|0",
                                                     std::string("6|6|70|Other|") + kDate + "|1"}));
}

// All three have 60 seconds, so only the tie-breaks decide. The clock moves on by one second
// between a and b but not between b and c, where the order of adding has to settle it.
TEST_P(Protocol, EqualSecondsGoToTheEarlierDateThenTheEarlierAdd) {
  add("a/1/60/A");
  now_ += 1'000'000;
  add("b/2/60/B");
  add("c/3/60/C");  // same date as b
  EXPECT_EQ(lines(read()),
            (std::vector<std::string>{"a|1|60|A|2023-11-14T22:13:20Z|0", "b|2|60|B|2023-11-14T22:13:21Z|1",
                                      "c|3|60|C|2023-11-14T22:13:21Z|2"}));
  now_ += 1'000'000;
  // The result itself is unchanged, yet a drops from first to last, since its date is now the
  // latest of the three.
  add("a/1/60/A");  // a new add takes a new date
  EXPECT_EQ(lines(read())[2], "a|1|60|A|2023-11-14T22:13:22Z|2");
}

TEST_P(Protocol, PlainReadsSortByScoreLargestFirst) {
  add("x/10/5/X");
  add("y/30/9/Y");
  // One microsecond is too little to change the printed date, so both rows show kDate, and z still
  // has to come after y. Its smaller seconds do not help it here.
  now_ += 1;
  add("z/30/1/Z");  // ties with y on score, added later
  EXPECT_EQ(lines(read("/pipe")),
            (std::vector<std::string>{std::string("y|30|9|Y|") + kDate + "|0", std::string("z|30|1|Z|") + kDate + "|1",
                                      std::string("x|10|5|X|") + kDate + "|2"}));
}

TEST_P(Protocol, JsonReadsCarryTheSameEntries) {
  add("x/10/5/Jos%C3%A9");
  add("y/30/9");
  // Takes the names in the order expected for this format and checks that each index equals the
  // entry's place in the list, so the index follows the chosen order and is not a fixed number of
  // the entry.
  auto check = [&](const std::string& format, const std::vector<std::string>& names) {
    Reply r = get(format, false);
    EXPECT_EQ(r.contentType, "application/json");
    auto list = nlohmann::json::parse(r.body)["dreamlo"]["leaderboard"]["entry"];
    ASSERT_EQ(list.size(), names.size()) << format;
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(list[i]["name"], names[i]) << format;
      EXPECT_EQ(list[i]["index"], i) << format;
    }
    EXPECT_EQ(list[0]["date"], kDate);
  };
  check("/json-seconds-asc", {"x", "y"});
  check("/json", {"y", "x"});
  auto list = nlohmann::json::parse(get("/json", false).body)["dreamlo"]["leaderboard"]["entry"];
  // Comparing the whole object also catches a missing or additional field and a number sent as a
  // string. By score x is second, hence index 1.
  EXPECT_EQ(
      list[1],
      (nlohmann::json{{"name", "x"}, {"score", 10}, {"seconds", 5}, {"text", "José"}, {"date", kDate}, {"index", 1}}));
}

// The row format has no escaping, so a bar or line break inside a field would shift the columns or
// start a new row. They are dropped instead of refused: "a|b" is stored as "ab".
TEST_P(Protocol, BarsAndLineBreaksNeverReachAField) {
  add("a%7Cb/1/2/x%7Cy%0D%0Az");
  EXPECT_EQ(read(), std::string("ab|1|2|xyz|") + kDate + "|0\n");
  // A delete has to clean the name in the same way as an add, or this entry could not be removed
  // under the name it was added with.
  EXPECT_EQ(get("/delete/a%7Cb").body, "OK");  // the same name as stored
}

TEST_P(Protocol, DeleteSaysWhetherAnEntryWasRemoved) {
  add("123456/5/700");
  EXPECT_EQ(read(), std::string("123456|5|700||") + kDate + "|0\n");  // a gift code: no text
  EXPECT_EQ(get("/delete/123456").body, "OK");
  EXPECT_EQ(read(), "");
  // Both answers have status 200, so a client can tell a removal from a miss only by the body.
  Reply again = get("/delete/123456");
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, "OK NONE");
}

TEST_P(Protocol, NamesAndTextsAreBounded) {
  // The limit is 64 bytes, not characters. 63 letters plus the two bytes of "é" make 65, and
  // cutting at 64 would leave half a character, so the text ends at 63.
  std::string name64(64, 'n'), a63(63, 'a');
  add(name64 + "/1/1/" + std::string(70, 't'));
  add("two/2/2/" + a63 + "%C3%A9");  // "é" would end past byte 64: cut before it
  auto rows = lines(read());
  EXPECT_EQ(rows[0], name64 + "|1|1|" + std::string(64, 't') + "|" + kDate + "|0");
  EXPECT_EQ(rows[1], "two|2|2|" + a63 + "|" + kDate + "|1");
  // A name one byte too long is refused, while a text is cut: two long names cut to the same 64
  // bytes would replace each other's entry.
  EXPECT_EQ(get("/add/" + name64 + "n/1/1").status, 400);
}

TEST_P(Protocol, ScoresAndSecondsAreThirtyTwoBitIntegers) {
  // The two ends of the range, one in each field. The score may be negative here, and one more
  // than the upper end is refused in the test of bad requests.
  add("lo/-2147483648/2147483647");
  EXPECT_EQ(read(), std::string("lo|-2147483648|2147483647||") + kDate + "|0\n");
}

TEST_P(Protocol, BadRequestsAreRefusedAndChangeNothing) {
  add("keep/1/1/K");
  // Kept whole, with dates and positions, so the final comparison notices even an entry that was
  // rewritten with the same values.
  std::string before = read();
  struct Case {
    std::string target;
    int status;
  };
  std::string p = codes_.privateCode, u = codes_.publicCode;
  // Well-formed codes that no board was made with. A known code used for the wrong purpose gets
  // the same 404, so the status does not tell the two apart.
  std::string otherPrivate = newCodes().privateCode;
  const Case cases[] = {
      {"/lb/" + otherPrivate + "/add/x/1/1", 404},  // unknown board
      {"/lb/" + u + "/add/x/1/1", 404},             // the read code cannot write
      {"/lb/" + p + "/pipe-seconds-asc", 404},      // the write code does not read
      {"/lb/" + u + "/delete/keep", 404},
      {"/lb/" + p + "/add/x/one/1", 400},
      {"/lb/" + p + "/add/x/1/1.5", 400},
      {"/lb/" + p + "/add/x/2147483648/1", 400},
      {"/lb/" + p + "/add/x//1", 400},
      {"/lb/" + p + "/add//1/1", 400},
      {"/lb/" + p + "/add/%7C/1/1", 400},   // nothing left of the name
      {"/lb/" + p + "/add/x%G1/1/1", 400},  // broken escape
      {"/lb/" + p + "/add/x%2/1/1", 400},
      {"/lb/" + p + "/add/%FF/1/1", 400},  // not UTF-8
      {"/lb/" + p + "/add/x%00y/1/1", 400},
      {"/lb/" + p + "/add/x/1/1/t/extra", 404},
      {"/lb/" + p + "/add/x/1", 404},
      {"/lb/" + p + "/delete", 404},
      {"/lb/" + p + "/rename/keep", 404},
      {"/lb/" + u + "/pipe/0/10", 404},
      {"/lb/" + p, 404},
      {"/other/" + p + "/add/x/1/1", 404},
  };
  // The full target goes to the service directly, because these cases need to choose the code and
  // the path before it themselves.
  for (const auto& c : cases) EXPECT_EQ(service_->handle(c.target).status, c.status) << c.target;
  EXPECT_EQ(read(), before);
}

// Reads between the writes give the service the chance to keep an answer. Each later read must
// show the add or the delete before it, in both sort orders.
TEST_P(Protocol, ReadsFollowEveryWrite) {
  EXPECT_EQ(read(), "");
  add("a/1/10/A");
  EXPECT_EQ(lines(read()).size(), 1u);
  add("b/1/5/B");
  EXPECT_EQ(lines(read())[0].substr(0, 2), "b|");
  get("/delete/b");
  EXPECT_EQ(lines(read())[0].substr(0, 2), "a|");
  EXPECT_EQ(read("/pipe").substr(0, 2), "a|");
}

TEST_P(Protocol, TheAccessLogShowsWritesWithTheCodeMasked) {
  add("123/123/95/Ana");
  get("/delete/123");
  get("/add/x/bad/1");
  // With a line break decoded into it the segment is no longer the code, hence the 404, but it is
  // masked all the same. The break must not reach the log either, where it would start a line of
  // its own.
  service_->handle("/lb/" + codes_.privateCode + "%0A/add/x/1/1");
  // This read succeeds and leaves no line: the expected log below holds four lines for the four
  // write requests before it.
  read();
  EXPECT_EQ(log_.find(codes_.privateCode), std::string::npos) << log_;
  EXPECT_EQ(log_,
            "GET /lb/****/add/123/123/95/Ana 200\n"
            "GET /lb/****/delete/123 200\n"
            "GET /lb/****/add/x/bad/1 400\n"
            "GET /lb/****/add/x/1/1 404\n");
}

// The smallest time that counts is one second. Lower values would sort ahead of every real result,
// so they are refused, and the add at the end shows that 1 is accepted.
TEST_P(Protocol, RankingBoardsRefuseSecondsBelowOne) {
  for (const char* seconds : {"0", "-1", "-2147483648"}) {
    Reply r = get(std::string("/add/9/9/") + seconds + "/Ana");
    EXPECT_EQ(r.status, 400) << seconds;
  }
  EXPECT_EQ(read(), "");
  add("9/9/1/Ana");
}

// The place is the one in the seconds order of the whole board: 95 comes after 30, so "123" is at
// 1 although it is asked for alone.
TEST_P(Protocol, PipeGetAnswersOneEntryWithItsPlace) {
  add("7/7/30/Bo");
  add("123/123/95/Ana");
  EXPECT_EQ(get("/pipe-get/123", false).body, std::string("123|123|95|Ana|") + kDate + "|1\n");
  EXPECT_EQ(get("/pipe-get/7", false).body, std::string("7|7|30|Bo|") + kDate + "|0\n");
  // An unknown name is an ordinary empty answer with status 200; 404 is left for a wrong code or a
  // malformed path.
  Reply none = get("/pipe-get/404", false);
  EXPECT_EQ(none.status, 200);
  EXPECT_EQ(none.body, "");
  EXPECT_EQ(get("/pipe-get/123").status, 404);  // the write code does not read
  EXPECT_EQ(get("/pipe-get", false).status, 404);
  EXPECT_EQ(get("/pipe-get/1/2", false).status, 404);
}

TEST_P(Protocol, ABannedNameIsRefused) {
  // Added before the ban on purpose: the ban has to take away the existing entry as well as refuse
  // new ones, which is why the board is empty at the end. The storage finds the board by the
  // digest of the private code.
  add("cheat/1/5/C");
  ASSERT_TRUE(
      service_->storage().ban(service_->storage().boardForWrite(codeDigest(codes_.privateCode))->board, "cheat"));
  Reply r = get("/add/cheat/1/9/C");
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(read(), "");
}

// The gift-code board: secret, within limits, never full of dropped gifts, idempotent redeeming.
class SecretBoard : public ServiceOnBackend {
 protected:
  // The base class sets up the service and its codes first. Without a service for this backend
  // there is nothing to add to. Otherwise codes_ is replaced, so that the inherited helpers work
  // on a secret board with limits of 50 for the score and 5000 for the seconds.
  void SetUp() override {
    ServiceOnBackend::SetUp();
    if (!service_) return;
    codes_ = service_->createBoard(uniqueBoardName(), secretRules(50, 5000));
  }
  // Names the client's address, which the limit on guesses needs to tell clients apart.
  Reply from(const std::string& client, const std::string& target) { return service_->handle(Request{target, client}); }
  std::string lookUp(const std::string& name) { return get("/pipe-get/" + name, false).body; }
};

// The refusal is 403 and not 404, since the code is right but listing is forbidden. The body is
// checked too, so that an error text cannot give away an entry.
TEST_P(SecretBoard, ThePublicCodeCannotListItButCanAskForOneCode) {
  add("123456/5/700");
  for (const char* format : {"/pipe-seconds-asc", "/pipe", "/json-seconds-asc", "/json"}) {
    Reply r = get(format, false);
    EXPECT_EQ(r.status, 403) << format;
    EXPECT_EQ(r.body.find("123456"), std::string::npos) << format;
  }
  EXPECT_EQ(lookUp("123456"), std::string("123456|5|700||") + kDate + "|0\n");
  EXPECT_EQ(lookUp("654321"), "");
}

TEST_P(SecretBoard, GiftsOutsideTheLimitsAreRefused) {
  // Neither number may be negative or above its limit, and at least one must be positive: 0/1 and
  // 1/0 pass, 0/0 does not. The limits themselves, 50/5000, are still allowed.
  struct Case {
    const char* scoreAndSeconds;
    int status;
  };
  const Case cases[] = {
      {"-5/-700", 400},
      {"0/-1", 400},
      {"-1/0", 400},
      {"0/0", 400},
      {"51/0", 400},
      {"0/5001", 400},
      {"2147483647/2147483647", 400},
      {"0/1", 200},
      {"1/0", 200},
      {"50/5000", 200},
  };
  int n = 1000;
  for (const auto& c : cases) {
    // A fresh name for each case, so that the look-up below cannot find a gift left by an earlier
    // one.
    std::string name = std::to_string(++n);
    Reply r = get("/add/" + name + "/" + c.scoreAndSeconds);
    EXPECT_EQ(r.status, c.status) << c.scoreAndSeconds << ": " << r.body;
    // Checks both directions: an accepted gift can be found, a refused one has left nothing
    // behind.
    EXPECT_EQ(lookUp(name).empty(), c.status != 200) << c.scoreAndSeconds;
  }
}

TEST_P(SecretBoard, TheSameRedeemerIsAnsweredOkAgainAndAnotherNone) {
  // The redeemer is the last part of the path. It is remembered with the removed gift, so a client
  // that repeats its request after losing the reply still learns that the gift was its own, while
  // another redeemer is told NONE.
  add("123456/5/700");
  EXPECT_EQ(get("/delete/123456/913244928").body, "OK");
  EXPECT_EQ(lookUp("123456"), "");
  EXPECT_EQ(get("/delete/123456/913244928").body, "OK");  // the first reply was lost
  EXPECT_EQ(get("/delete/123456/913244928").body, "OK");
  EXPECT_EQ(get("/delete/123456/134064432").body, "OK NONE");
  EXPECT_EQ(get("/delete/123456").body, "OK NONE");  // the form without a redeemer is as before
  // The clock has not moved since the redeeming, so this lands one microsecond past the time for
  // which a redeemer is kept.
  now_ += ServiceSettings{}.redeemerKeptMicros + 1;
  EXPECT_EQ(get("/delete/123456/913244928").body, "OK NONE");  // forgotten after a month
  EXPECT_EQ(get("/delete/x/").status, 200);                    // a trailing "/" is no redeemer
  // One character more than 64: an overlong redeemer is an error, not cut.
  EXPECT_EQ(get("/delete/123456/" + std::string(65, '9')).status, 400);
}

TEST_P(SecretBoard, AGuessingLoopIsSlowedDownPerAddress) {
  add("123456/5/700");
  const std::string guesser = "203.0.113.7";
  int answered = 0;
  Reply r;
  // The clock stands still, so no guess comes back during the loop and the count is exact.
  // Look-ups and deletes must draw on the same allowance, or alternating between them would double
  // it. The loop ends at the first refusal and leaves that reply in r.
  for (int i = 0; i < 100; ++i) {
    // Half look-ups, half deletes of names that are not there.
    std::string name = std::to_string(500000 + i);
    r = from(guesser, "/lb/" + (i % 2 ? codes_.publicCode + "/pipe-get/" : codes_.privateCode + "/delete/") + name);
    if (r.status != 200) break;
    ++answered;
  }
  EXPECT_EQ(answered, ServiceSettings{}.guessesPerMinute);
  EXPECT_EQ(r.status, 429);
  ASSERT_EQ(r.headers.size(), 1u);
  EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>{"Retry-After", "2"}));  // 30 a minute: one per 2 s
  // Even a right guess waits; another address does not.
  EXPECT_EQ(from(guesser, "/lb/" + codes_.publicCode + "/pipe-get/123456").status, 429);
  // Refused before anything is removed: the other address still finds the gift on the next line.
  EXPECT_EQ(from(guesser, "/lb/" + codes_.privateCode + "/delete/123456/1").status, 429);
  EXPECT_EQ(from("198.51.100.1", "/lb/" + codes_.publicCode + "/pipe-get/123456").body.substr(0, 7), "123456|");
  EXPECT_EQ(from(guesser, "/lb/" + codes_.privateCode + "/add/222222/0/9").body, "OK");  // giving is never slowed
  // At 30 a minute, 2 seconds return exactly one guess, so the first look-up passes and the second
  // waits. The refused tries above must not have cost anything, or this one guess would be used up
  // already.
  now_ += 2'000'000;                                                                     // one guess back
  EXPECT_EQ(from(guesser, "/lb/" + codes_.publicCode + "/pipe-get/999999").status, 200);
  EXPECT_EQ(from(guesser, "/lb/" + codes_.publicCode + "/pipe-get/999998").status, 429);
  now_ += 60'000'000;  // a minute: the whole bucket
  for (int i = 0; i < 30; ++i) EXPECT_EQ(from(guesser, "/lb/" + codes_.publicCode + "/pipe-get/1").status, 200) << i;
}

// A live gift code is as good as coins: the access log shows neither the board's code nor it.
TEST_P(SecretBoard, TheAccessLogShowsNoGiftCode) {
  add("123456/5/700");
  get("/add/654321/0/-1");
  // All 31 names are unknown and come from one address, so the first 30 use up its guesses and the
  // last, 700030, is refused. That refusal is the 429 line looked for below, where the name must
  // be masked too.
  for (int i = 0; i < 31; ++i)
    from("203.0.113.7", "/lb/" + codes_.publicCode + "/pipe-get/" + std::to_string(700000 + i));
  get("/delete/123456/42");
  EXPECT_EQ(log_.find("123456"), std::string::npos) << log_;
  EXPECT_EQ(log_.find("654321"), std::string::npos) << log_;
  EXPECT_EQ(log_.find("700030"), std::string::npos) << log_;
  // Only the gift's name is masked. The amounts, and the redeemer 42 further down, stay readable,
  // so the log can still be used to follow what happened.
  EXPECT_NE(log_.find("GET /lb/****/add/****/5/700 200"), std::string::npos) << log_;
  EXPECT_NE(log_.find("GET /lb/****/add/****/0/-1 400"), std::string::npos) << log_;
  EXPECT_NE(log_.find("203.0.113.7 GET /lb/****/pipe-get/**** 429"), std::string::npos) << log_;
  EXPECT_NE(log_.find("GET /lb/****/delete/****/42 200"), std::string::npos) << log_;
}

// Behind a proxy every client comes from its address: the proxy's X-Forwarded-For names the
// client, but only from a proxy the service trusts.
TEST(GuessesBehindAProxy, EachClientHasItsBucketAndOnlyATrustedProxyNamesIt) {
  // Three guesses are enough to run out quickly, and the clock below never moves, so none comes
  // back during the test. No gift "1234" exists, which makes each call of guess a miss that costs
  // one.
  ServiceSettings settings;
  settings.guessesPerMinute = 3;
  settings.trustedProxies = {"10.0.0.2"};
  std::int64_t now = 1'700'000'000'000'000;
  Service service(
      openStorage(":memory:"), {}, [&] { return now; }, settings);
  Codes g = service.createBoard("gifts", secretRules());
  auto guess = [&](std::string_view peer, std::string_view forwarded) {
    std::string target = "/lb/" + g.publicCode + "/pipe-get/1234";
    return service.handle(Request{target, peer, forwarded}).status;
  };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(guess("10.0.0.2", "198.51.100.1"), 200);
  EXPECT_EQ(guess("10.0.0.2", "198.51.100.1"), 429);
  EXPECT_EQ(guess("10.0.0.2", "198.51.100.2"), 200);  // another player behind the same proxy
  // A client cannot pick its bucket: from an untrusted peer the header counts for nothing.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(guess("203.0.113.9", std::to_string(i)), 200);
  EXPECT_EQ(guess("203.0.113.9", "fresh"), 429);
  // With no forwarded address the trusted peer itself is counted. Its allowance is untouched,
  // because the guesses above went to the clients it named.
  EXPECT_EQ(guess("10.0.0.2", ""), 200);  // the proxy's own requests: its own bucket
}

TEST_P(SecretBoard, FoundCodesAndRankingBoardsCostNoGuess) {
  add("123456/5/700");
  // 100 requests are far more than the 30 guesses a minute on a clock that stands still, so a
  // single charged request in each round would soon show as 429. Here each look-up hits; in the
  // two loops below each one misses, but on a ranking board.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(from("a", "/lb/" + codes_.publicCode + "/pipe-get/123456").status, 200) << i;
  Codes ranking = service_->createBoard(uniqueBoardName());
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(from("a", "/lb/" + ranking.publicCode + "/pipe-get/" + std::to_string(i)).status, 200) << i;
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(from("a", "/lb/" + ranking.privateCode + "/delete/" + std::to_string(i)).status, 200) << i;
}

INSTANTIATE_TEST_SUITE_P(Backends, Protocol, ::testing::ValuesIn(kBackends));
// Each suite runs once per backend. The limit tests below are plain tests on a fresh store in
// memory.
INSTANTIATE_TEST_SUITE_P(Backends, SecretBoard, ::testing::ValuesIn(kBackends));

TEST(ProtocolLimits, ABoardKeepsTenThousandEntriesAndDropsTheWorst) {
  Service service(openStorage(":memory:"));
  Codes c = service.createBoard("full");
  std::string add = "/lb/" + c.privateCode + "/add/";
  // The seconds run from 2 to 10001, which leaves 1 free for "better". It goes in first and pushes
  // out n9999 with 10001, so n9998 with 10000 becomes the last row.
  for (std::size_t i = 0; i < kMaxEntries; ++i)
    service.handle(add + "n" + std::to_string(i) + "/0/" + std::to_string(i + 2));
  ASSERT_EQ(service.handle(add + "better/0/1").body, "OK");
  auto rows = lines(service.handle("/lb/" + c.publicCode + "/pipe-seconds-asc").body);
  ASSERT_EQ(rows.size(), kMaxEntries);
  EXPECT_EQ(rows.front().substr(0, 7), "better|");
  EXPECT_EQ(rows.back().substr(0, 6), "n9998|");  // n9999, the slowest, is gone
}

TEST(ProtocolLimits, AFullSecretBoardRefusesAndKeepsEveryGift) {
  Service service(openStorage(":memory:"));
  Codes c = service.createBoard("gifts", secretRules());
  std::string add = "/lb/" + c.privateCode + "/add/";
  for (std::size_t i = 0; i < kMaxEntries; ++i)
    ASSERT_EQ(service.handle(add + std::to_string(1000 + i) + "/0/1").body, "OK");
  // A ranking board would make room by dropping its last entry, but here that would destroy a gift
  // somebody still holds. The add is refused instead, and the look-up after it shows that nothing
  // was stored.
  Reply refused = service.handle(add + "777777/0/500");
  EXPECT_EQ(refused.status, 507);
  EXPECT_EQ(refused.body, "ERROR board full");
  EXPECT_EQ(service.handle("/lb/" + c.publicCode + "/pipe-get/777777").body, "");
  // Replacing an existing name does not raise the number of entries, so a full board still takes
  // it. A new name has to wait until a delete frees a place.
  EXPECT_EQ(service.handle(add + "1000/0/2").body, "OK");  // a replacement fits
  EXPECT_EQ(service.handle("/lb/" + c.privateCode + "/delete/1001").body, "OK");
  EXPECT_EQ(service.handle(add + "777777/0/500").body, "OK");  // room again
  // One deleted and one added bring the stored count back to the limit, and the replacement must
  // not have been counted.
  EXPECT_EQ(service.storage().boards().at(0).entryCount, static_cast<std::int64_t>(kMaxEntries));
}

TEST(ProtocolBoards, ABoardNameIsMadeOnce) {
  Service service(openStorage(":memory:"));
  service.createBoard("one");
  // The second call must fail rather than return the codes of the first board or make a second one
  // under the same name.
  EXPECT_THROW(service.createBoard("one"), Error);
}

}  // namespace
}  // namespace board::testing
