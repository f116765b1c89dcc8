// The reads of a part of a board, the routes beside the protocol (/time, /healthz, /metrics) and
// the access log's masking of private codes, on every storage backend.
#include <regex>

#include <nlohmann/json.hpp>

#include "board_fixture.h"

namespace board::testing {
namespace {

constexpr const char* kClockDate = "2023-11-14T22:13:20Z";  // the fixture's clock

using Routes = ServiceOnBackend;

// By seconds the order is B 10, D 20, E 30, C 40, A 50, at positions 0 to 4. A range is "first
// position / number of rows", so /1/2 skips B and gives D and E, which keep their positions 1 and
// 2 in the whole board.
TEST_P(Routes, APartOfTheBoardCarriesItsPositions) {
  add("1/1/50/A");
  add("2/2/10/B");
  add("3/3/40/C");
  add("4/4/20/D");
  add("5/5/30/E");
  std::string d = kClockDate;
  EXPECT_EQ(read("/pipe-seconds-asc/1/2"), "4|4|20|D|" + d + "|1\n5|5|30|E|" + d + "|2\n");
  EXPECT_EQ(read("/pipe-seconds-asc/0/50"), read());  // the whole board fits in 50 rows
  // Fewer rows than asked for are left: from position 3 there are only C and A. Starting at 5,
  // just past the last row, is an empty answer and not an error.
  EXPECT_EQ(read("/pipe-seconds-asc/3/50"), "3|3|40|C|" + d + "|3\n1|1|50|A|" + d + "|4\n");
  EXPECT_EQ(read("/pipe-seconds-asc/5/10"), "");
  EXPECT_EQ(read("/pipe-seconds-asc/0/0"), "");
  EXPECT_EQ(get("/pipe/0/1", false).status, 404);  // parts only of the seconds order
  auto json = nlohmann::json::parse(read("/json-seconds-asc/1/2"));
  auto entries = json["dreamlo"]["leaderboard"]["entry"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["name"], "4");
  EXPECT_EQ(entries[0]["index"], 1);
  EXPECT_EQ(entries[1]["index"], 2);
  EXPECT_EQ(get("/json-seconds-asc/1/2", false).contentType, "application/json");
}

// The same part is read after each write, so an answer kept from before the write would show up
// here. Nine characters cover the row up to its date.
TEST_P(Routes, APartFollowsEveryWrite) {
  add("1/1/50/A");
  EXPECT_EQ(read("/pipe-seconds-asc/0/1").substr(0, 9), "1|1|50|A|");
  add("2/2/10/B");
  EXPECT_EQ(read("/pipe-seconds-asc/0/1").substr(0, 9), "2|2|10|B|");
  ASSERT_EQ(get("/delete/2").body, "OK");
  EXPECT_EQ(read("/pipe-seconds-asc/0/1").substr(0, 9), "1|1|50|A|");
}

TEST_P(Routes, ABadPartIsRefused) {
  add("1/1/50/A");
  // Covers negative, non-numeric, too large and missing numbers; 10001 is one above the largest
  // count, which is accepted below. Either status will do, as long as the body says ERROR.
  for (const char* range : {"/-1/5", "/0/-1", "/x/5", "/0/10001", "/0/99999999999", "/1"}) {
    Reply r = get(std::string("/pipe-seconds-asc") + range, false);
    EXPECT_TRUE(r.status == 400 || r.status == 404) << range << " " << r.status;
    EXPECT_TRUE(r.body.starts_with("ERROR")) << range;
  }
  EXPECT_EQ(get("/pipe-seconds-asc/0/10000", false).status, 200);
  // Asking for a part must not get round the rule that a secret board cannot be listed.
  Codes secret = service_->createBoard(uniqueBoardName(), secretRules());
  EXPECT_EQ(service_->handle("/lb/" + secret.publicCode + "/pipe-seconds-asc/0/50").status, 403);
}

TEST_P(Routes, TheTimeIsTheServicesClockInUtc) {
  Reply r = service_->handle("/time");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, kClockDate);
  // The clock counts microseconds: 86,400 seconds times 1,000,000. The query string in the next
  // request must not keep the route from matching.
  now_ += 86'400'000'000;  // a day later
  EXPECT_EQ(service_->handle("/time?x=1").body, "2023-11-15T22:13:20Z");
}

TEST_P(Routes, HealthSaysTheStorageAnswers) {
  Reply r = service_->handle("/healthz");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "OK");
}

TEST_P(Routes, MetricsCountRequestsAndEntriesInThePrometheusFormat) {
  add("1/1/50/A");
  add("2/2/60/B");
  // Zero seconds are refused on this board. The request still counts, under the same route with
  // status 400, so the duration count for "add" below is 2 + 1 = 3.
  ASSERT_EQ(get("/add/x/1/0").status, 400);
  read();
  // A read of a part is counted as route "top", apart from the whole-board read above, so each of
  // the two shows 1.
  read("/pipe-seconds-asc/0/50");
  service_->handle("/time");
  Reply r = service_->handle("/metrics");
  ASSERT_EQ(r.status, 200);
  EXPECT_TRUE(r.contentType.starts_with("text/plain; version=0.0.4")) << r.contentType;
  const std::string& m = r.body;
  for (const char* line : {"tiltway_board_requests_total{route=\"add\",status=\"200\"} 2\n",
                           "tiltway_board_requests_total{route=\"add\",status=\"400\"} 1\n",
                           "tiltway_board_requests_total{route=\"read\",status=\"200\"} 1\n",
                           "tiltway_board_requests_total{route=\"top\",status=\"200\"} 1\n",
                           "tiltway_board_requests_total{route=\"time\",status=\"200\"} 1\n",
                           "tiltway_board_request_duration_seconds_count{route=\"add\"} 3\n",
                           "tiltway_board_request_duration_seconds_bucket{route=\"add\",le=\"+Inf\"} 3\n",
                           "tiltway_board_connections_open 0\n"}) {
    EXPECT_NE(m.find(line), std::string::npos) << line << "\n" << m;
  }
  std::smatch board;
  ASSERT_TRUE(std::regex_search(m, board, std::regex("tiltway_board_entries\\{board=\"([^\"]+)\"\\} 2\n")));
  // Every line is a comment or "name{labels} value"; the buckets of a histogram never go down.
  std::regex sample(R"(^[a-z_]+(\{[a-z_]+="[^"]*"(,[a-z_]+="[^"]*")*\})? [0-9.e+-]+$)");
  std::size_t start = 0;
  // Starting below zero lets a first bucket of 0 pass. Only the "add" route is followed, because
  // the counts of another route start again from a low number.
  long lastBucket = -1;
  while (start < m.size()) {
    auto end = m.find('\n', start);
    std::string line = m.substr(start, end - start);
    start = end + 1;
    if (line.starts_with("# HELP ") || line.starts_with("# TYPE ")) continue;
    EXPECT_TRUE(std::regex_match(line, sample)) << line;
    if (line.starts_with("tiltway_board_request_duration_seconds_bucket{route=\"add\"")) {
      // The value is what follows the last space of the line.
      long v = std::stol(line.substr(line.rfind(' ') + 1));
      EXPECT_GE(v, lastBucket) << line;
      lastBucket = v;
    }
  }
}

TEST_P(Routes, TheAccessLogMasksAPrivateCodeInEveryForm) {
  const std::string& code = codes_.privateCode;
  std::string escaped;  // the code with every character percent-escaped
  for (char c : code) {
    char buf[4];
    // Each character becomes "%" and two hex digits, three characters plus the terminating zero,
    // which fills buf exactly. The cast keeps a negative char from printing as more than two
    // digits.
    std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
    escaped += buf;
  }
  struct Case {
    std::string target;
    std::string logged;  // what the line shows of the target; empty: only "no code in it"
  };
  // The segment after "lb" is masked whatever it holds, even "abc" or the empty one between two
  // slashes, and the code is masked wherever else it stands, such as in a query. The two cases
  // with a stray "%" inside the code leave the logged form open and only require that no code
  // shows.
  const Case cases[] = {
      {"/lb/" + code + "/add/1/1/9/A", "/lb/****/add/1/1/9/A"},
      {"http://host/lb/" + code + "/add/1/1/9/A", "http://host/lb/****/add/1/1/9/A"},
      {"https://host:8443/lb/" + code + "/delete/1", "https://host:8443/lb/****/delete/1"},
      {"/lb//" + code + "/add/1/1/9/A", "/lb/****/****/add/1/1/9/A"},
      {"//lb/" + code + "/add/1/1/9/A", "//lb/****/add/1/1/9/A"},
      {"/lb/" + escaped + "/add/1/1/9/A", "/lb/****/add/1/1/9/A"},
      {"/lb/x" + code.substr(0, 20) + "%" + code.substr(20) + "/add", ""},
      {"/lb/" + code.substr(0, 10) + "%" + code.substr(10, 20) + "/add/" + code, ""},
      {"/lb/abc/add/" + code + "/1/1", "/lb/****/add/****/1/1"},
      {"/favicon.ico?k=" + code, "/favicon.ico?k=****"},
      {"/lb/" + code + "?x", "/lb/****?x"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the comparison below sees the line of this request alone.
    log_.clear();
    Reply r = service_->handle(Request{c.target, "192.0.2.7"});
    EXPECT_NE(log_, "") << c.target << " " << r.status;
    EXPECT_EQ(log_.find(code), std::string::npos) << log_;
    EXPECT_EQ(log_.find(escaped), std::string::npos) << log_;
    // Part of a code must not leak either: these are the 20 characters that one of the cases above
    // leaves whole behind its stray "%".
    EXPECT_EQ(log_.find(code.substr(10, 20)), std::string::npos) << log_;
    if (!c.logged.empty()) {
      EXPECT_EQ(log_, "192.0.2.7 GET " + c.logged + " " + std::to_string(r.status) + "\n");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, Routes, ::testing::ValuesIn(kBackends));

}  // namespace
}  // namespace board::testing
