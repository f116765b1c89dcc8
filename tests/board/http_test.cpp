// The service over HTTP on loopback, as the game's client and other clients reach it.
#include <httplib.h>

#include "board_fixture.h"
#include "engine/net/net.h"

namespace board::testing {
namespace {

// Runs the service behind a real server on loopback, so each request passes through a socket and
// an HTTP client. Each test gets its own in-memory storage and one empty board, and builds its
// paths from that board's private code to add and its public code to read.
class OverHttp : public ::testing::Test {
 protected:
  OverHttp() : service_(openStorage(":memory:")), server_(service_, 2) {
    // Port 0 lets the system pick a free port; bind returns the one chosen, which the clients
    // need.
    port_ = server_.bind({"127.0.0.1", 0});
    server_.start();
    codes_ = service_.createBoard("ranking-01");
  }

  // Opens a new connection per call. The result is empty when no reply came, so callers check it
  // before reading the status or body.
  httplib::Result get(const std::string& target) {
    httplib::Client client("127.0.0.1", port_);
    return client.Get(target.c_str());
  }

  // Declared before the server, which works on it by reference, so it is built first and destroyed
  // last.
  Service service_;
  HttpServer server_;
  int port_ = 0;
  Codes codes_;
};

TEST_F(OverHttp, ANameWithAccentsAndASlashArrivesAsOneSegment) {
  std::string name = "José/María ñ";
  // The slash travels as %2F; sent raw it would split the name into two path segments.
  auto r = get("/lb/" + codes_.privateCode + "/add/42/42/95/" + tw::escapePathPiece(name));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "OK");
  auto read = get("/lb/" + codes_.publicCode + "/pipe-seconds-asc");
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->body.starts_with("42|42|95|" + name + "|")) << read->body;
  EXPECT_EQ(read->get_header_value("Content-Type"), "text/plain; charset=utf-8");
}

TEST_F(OverHttp, RefusalsCarryTheirStatus) {
  auto r = get("/lb/" + codes_.privateCode + "/add/x/notanumber/1");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  auto unknown = get("/favicon.ico");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  httplib::Client client("127.0.0.1", port_);
  // The path is a valid add, so only the method can cause the refusal.
  auto post = client.Post(("/lb/" + codes_.privateCode + "/add/x/1/1").c_str(), "", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  // Still empty: neither the bad number nor the POST stored an entry.
  EXPECT_EQ(get("/lb/" + codes_.publicCode + "/pipe")->body, "");
}

TEST_F(OverHttp, OneConnectionServesManyRequests) {
  httplib::Client client("127.0.0.1", port_);
  client.set_keep_alive(true);
  for (int i = 0; i < 20; ++i) {
    // The names p0 to p19 all differ, so no add replaces another and the read below has 20 lines.
    auto r = client.Get(
        ("/lb/" + codes_.privateCode + "/add/p" + std::to_string(i) + "/1/" + std::to_string(i + 1)).c_str());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->body, "OK");
  }
  auto read = client.Get(("/lb/" + codes_.publicCode + "/pipe-seconds-asc").c_str());
  ASSERT_TRUE(read);
  EXPECT_EQ(std::count(read->body.begin(), read->body.end(), '\n'), 20);
}

// A guesser on a real connection: the front hands the peer's address to the limit, and the
// refusal carries Retry-After.
TEST_F(OverHttp, AGuessingLoopGets429WithRetryAfter) {
  Codes gifts = service_.createBoard("gift-codes", secretRules());
  httplib::Client client("127.0.0.1", port_);
  ASSERT_EQ(client.Get(("/lb/" + gifts.privateCode + "/add/123456/5/700").c_str())->body, "OK");
  EXPECT_EQ(client.Get(("/lb/" + gifts.publicCode + "/pipe-seconds-asc").c_str())->status, 403);
  int guesses = 0;
  int status = 0;
  std::string retryAfterText;
  // The bucket refills while the loop runs (one guess per 2 s): a slow machine needs a few more.
  for (; guesses < 1000; ++guesses) {
    // Guesses start at 200000 and so never hit the stored 123456; until the limit each gets 200
    // with an empty body.
    auto r = client.Get(("/lb/" + gifts.publicCode + "/pipe-get/" + std::to_string(200000 + guesses)).c_str());
    ASSERT_TRUE(r);
    status = r->status;
    retryAfterText = r->get_header_value("Retry-After");
    if (status != 200) break;
    EXPECT_EQ(r->body, "");
  }
  // The loop breaks before counting the refused guess, so this counts only answered ones; refills
  // can push it above the setting.
  EXPECT_GE(guesses, ServiceSettings{}.guessesPerMinute);
  EXPECT_EQ(status, 429);
  int retryAfter = std::atoi(retryAfterText.c_str());
  // A missing header gives 0 from atoi and fails here. With one guess back every 2 s, the wait is
  // 1 or 2 whole seconds.
  EXPECT_GE(retryAfter, 1);
  EXPECT_LE(retryAfter, 2);
}

TEST_F(OverHttp, APortInUseIsRefusedWithAnError) {
  Service other(openStorage(":memory:"));
  HttpServer second(other, 1);
  EXPECT_THROW(second.bind({"127.0.0.1", port_}), Error);
}

TEST(ListenAddress, HostAndPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", true, "127.0.0.1", 8080},
      {"localhost:0", true, "localhost", 0},
      {"[::1]:9000", true, "::1", 9000},
      {"127.0.0.1", false, "", 0},
      {":8080", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:80a", false, "", 0},
  };
  for (const auto& c : cases) {
    auto a = parseListenAddress(c.text);
    ASSERT_EQ(a.has_value(), c.ok) << c.text;
    // A refused text has no address to compare.
    if (!a) continue;
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
  }
}

TEST(Codes, PairsHaveTheirShapeAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    Codes c = newCodes();
    ASSERT_EQ(c.privateCode.size(), 44u);
    ASSERT_EQ(c.publicCode.size(), 24u);
    for (char ch : c.privateCode) ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << c.privateCode;
    // isxdigit also accepts A to F, so the second check narrows the code to lowercase.
    for (char ch : c.publicCode) ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(ch)) && !std::isupper(ch));
    EXPECT_TRUE(seen.insert(c.privateCode).second);
    EXPECT_TRUE(seen.insert(c.publicCode).second);
  }
}

TEST(Codes, TheDigestIsSha256) {
  // Boards are found by the digest of their private code, so a changed result would leave stored
  // boards unreachable.
  EXPECT_EQ(codeDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(PercentEscapes, DecodeOneSegment) {
  struct Case {
    const char* in;
    std::optional<std::string> out;
  };
  // A plus stays a plus, and one broken escape refuses the whole text.
  const Case cases[] = {
      {"plain", "plain"},  {"Jos%C3%A9", "José"}, {"a%2Fb", "a/b"},      {"a%2fb", "a/b"},   {"a+b", "a+b"},
      {"%", std::nullopt}, {"%4", std::nullopt},  {"%zz", std::nullopt}, {"100%25", "100%"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
  std::string all;
  // Every byte but zero, including sequences that are not valid UTF-8.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(percentDecode(tw::escapePathPiece(all)), all) << "what the game escapes, the service reads back";
  EXPECT_EQ(tw::escapePathPiece("José/1 a"), "Jos%C3%A9%2F1%20a");
}

}  // namespace
}  // namespace board::testing
