/*
 * Exercises HttpClient against real peers on loopback: a cpp-httplib server, a raw port that is
 * closed or never answers, and HostileServer. Each test starts a request with get() and then has
 * to drive it, either by polling the client through finish() or by adding the client to an Engine
 * and running frames. With an Engine, a Waiter routine awaits the request and notes its progress
 * in steps, which the test compares with the expected sequence. The last test needs no network and
 * checks how a size setting is parsed.
 */
#include <gtest/gtest.h>

#include "engine/net/net.h"
#include "hostile_server.h"
#include "loopback_http.h"

namespace tw::test {
namespace {

using namespace std::chrono_literals;

// Polls until the request has finished, waiting on the sockets (not on a clock) between polls.
void finish(HttpClient& client, const HttpRequestPtr& r, int rounds = 400) {
  // The round count bounds the wait: 400 polls of 50 ms come to about 20 s. The request may still
  // be unfinished on return, so a stuck transfer fails the caller's checks instead of hanging the
  // run.
  for (int i = 0; i < rounds && !r->isDone(); ++i) client.pollFor(50ms);
}

// Records "sent" before waiting and one more entry afterwards, so the size of steps tells a test
// whether the routine has resumed: 1 while the request is open, 2 once it has ended.
class Waiter : public ComponentOf<Waiter, Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "Waiter";
  std::vector<std::string> steps;
  // The url is taken by value so that the coroutine frame owns it; callers pass a temporary that
  // is gone after their statement. The client is held by reference and must still be alive when
  // the body runs.
  Routine fetch(HttpClient& client, std::string url) {
    steps.push_back("sent");
    HttpRequestPtr r = client.get(std::move(url));
    co_await untilFinished(r);
    steps.push_back(r->failed() ? "error: " + r->error() : "reply: " + r->text());
  }
};

struct Http : ::testing::Test {
  LoopbackServer server;
  // Handlers are registered before start(), because start() launches the thread that begins
  // answering.
  void SetUp() override {
    server.http.Get("/hola",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("1|2|3\n", "text/plain"); });
    // Echoes the raw target, since a decoded path would hide whether a slash inside a name had
    // been escaped.
    server.http.Get(R"(/eco/.*)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.target, "text/plain");  // the path as it came over the wire
    });
    server.http.Get("/falta", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("none here", "text/plain");
    });
    server.start();
  }
};

TEST_F(Http, AReplyComesBackWithItsText) {
  HttpClient client;
  auto r = client.get(server.url("/hola"));
  EXPECT_FALSE(r->isDone()) << "a request never finishes inside get()";
  finish(client, r);
  ASSERT_TRUE(r->isDone());
  EXPECT_FALSE(r->failed()) << r->error();
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->text(), "1|2|3\n");
  EXPECT_EQ(client.openCount(), 0u);
}

TEST_F(Http, AnEscapedNameReachesTheServiceAsOnePathSegment) {
  HttpClient client;
  // Each name would damage a path if sent as it is: a slash splits the segment, ".." climbs out of
  // /eco/, and the others hold spaces, non-ASCII letters or reserved characters.
  for (std::string name : {"José/Ñandú", "a b*c", "..", "x|y"}) {
    auto r = client.get(server.url("/eco/" + escapePathPiece(name)));
    finish(client, r);
    ASSERT_FALSE(r->failed()) << name << ": " << r->error();
    ASSERT_TRUE(r->text().starts_with("/eco/")) << r->text();
    // Drops the five characters of "/eco/", leaving the escaped name alone.
    const std::string segment = r->text().substr(5);
    EXPECT_EQ(segment.find('/'), std::string::npos) << "one segment: " << segment;
    EXPECT_EQ(segment.find('.'), std::string::npos) << "no dot segment: " << segment;
    // With false, a plus sign is not decoded as a space, so the round trip relies on percent
    // escapes only.
    EXPECT_EQ(httplib::detail::decode_url(segment, false), name);
  }
}

TEST_F(Http, AnErrorStatusIsAFailureWhoseBodyIsNotRead) {
  HttpClient client;
  auto r = client.get(server.url("/falta"));
  finish(client, r);
  EXPECT_TRUE(r->failed());
  EXPECT_EQ(r->error(), "HTTP 404");
  EXPECT_EQ(r->text(), "") << "only a 2xx body is an answer";
  EXPECT_EQ(r->status(), 404);
}

TEST(HttpFaults, AServiceThatIsDownFailsWithTheTransferError) {
  // The port was bound and then closed, so its number is valid but nothing listens there and the
  // connection is refused.
  RawPort closed(false);
  HttpClient client;
  auto r = client.get(closed.url("/lb/x/pipe"));
  finish(client, r);
  ASSERT_TRUE(r->isDone());
  EXPECT_TRUE(r->failed());
  EXPECT_FALSE(r->error().empty());
  // No status line ever arrived, so the status stays 0; this tells a transfer error from an HTTP
  // error such as 404.
  EXPECT_EQ(r->status(), 0);
}

TEST(HttpFaults, AHungServiceIsEndedByTheTimeLimit) {
  // The kernel completes the connection from the listen backlog although nobody accepts it, so
  // connecting succeeds and the wait is for the reply.
  RawPort hung(true);
  HttpClient client(HttpOptions{.timeLimit = 300ms});
  auto r = client.get(hung.url("/lb/x/pipe"));
  client.pollFor(10ms);
  EXPECT_FALSE(r->isDone()) << "the service has not answered";
  finish(client, r);
  ASSERT_TRUE(r->isDone()) << "the time limit ends it";
  EXPECT_TRUE(r->failed());
  EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
}

TEST(HttpFaults, OnlyWebAddressesAreFetched) {
  HttpClient client;
  // The file URL names a local path, so the empty text also shows that no local content came back
  // as a reply.
  for (const char* url : {"file:///etc/hostname", "not a url", "gopher://127.0.0.1/"}) {
    auto r = client.get(url);
    finish(client, r);
    EXPECT_TRUE(r->failed()) << url;
    EXPECT_TRUE(r->text().empty()) << url;
  }
}

TEST(HttpFrames, AFrameNeverWaitsOnARequest) {
  RawPort hung(true);
  Engine engine;
  // A limit of 60 s is far longer than the 30 frames should take, so the request cannot end by
  // timing out and must still be open afterwards.
  HttpClient client(HttpOptions{.timeLimit = 60000ms});
  engine.addSystem(client);
  auto& w = engine.scene().create("w").addComponent<Waiter>();
  w.startRoutine(w.fetch(client, hung.url("/lento")));
  for (int i = 0; i < 30; ++i) engine.frame(1 / 60.f);  // returns at once although no reply comes
  EXPECT_EQ(w.steps, std::vector<std::string>{"sent"});
  EXPECT_EQ(client.openCount(), 1u);
  // The client is declared after the engine and is therefore destroyed first, so it is taken out
  // of the engine before the scope ends.
  engine.removeSystem(client);
}

TEST_F(Http, ARoutineResumesWhenItsRequestHasFinished) {
  Engine engine;
  HttpClient client;
  engine.addSystem(client);
  auto& w = engine.scene().create("w").addComponent<Waiter>();
  w.startRoutine(w.fetch(client, server.url("/hola")));
  for (int i = 0; i < 400 && w.steps.size() < 2; ++i) {
    client.pollFor(50ms);  // the socket has news: the next frame's poll takes it
    engine.frame(1 / 60.f);
  }
  EXPECT_EQ(w.steps, (std::vector<std::string>{"sent", "reply: 1|2|3\n"}));
  engine.removeSystem(client);
}

TEST_F(Http, SettlingEachFrameGivesTheReplyOnTheNextFrame) {
  Engine engine;
  // With settleEachFrame a single frame() carries the request to its end, so no pollFor() loop is
  // needed here.
  HttpClient client(HttpOptions{.timeLimit = 20000ms, .settleEachFrame = true});
  engine.addSystem(client);
  auto& w = engine.scene().create("w").addComponent<Waiter>();
  w.startRoutine(w.fetch(client, server.url("/hola")));
  engine.frame(1 / 60.f);
  EXPECT_EQ(w.steps, (std::vector<std::string>{"sent", "reply: 1|2|3\n"}));
  w.startRoutine(w.fetch(client, server.url("/falta")));
  engine.frame(1 / 60.f);
  // The same component ran both routines, so steps now has four entries and only the last belongs
  // to this request.
  EXPECT_EQ(w.steps.back(), "error: HTTP 404");
  engine.removeSystem(client);
}

// A hostile server: each reply fails as a network error, having cost the client no more than its
// limit, and the frames of a game go on meanwhile.
TEST(HttpHostile, RepliesPastTheLimitOrNotAnAnswerFail) {
  HostileServer hostile;
  struct Case {
    const char* path;
    std::string error;
  };
  // The first four exceed the limit by different routes: an announced length, a body without
  // length, endless chunks, and header lines alone. The redirect must not be followed: /elsewhere/
  // would answer 404, so the error would read "HTTP 404" instead of "HTTP 302".
  const std::vector<Case> cases = {
      {"/huge/lb/x/pipe-seconds-asc", replyTooLargeError(kDefaultHttpReplyLimit)},
      {"/flood/lb/x/pipe-seconds-asc", replyTooLargeError(kDefaultHttpReplyLimit)},
      {"/endless/lb/x/pipe-seconds-asc", replyTooLargeError(kDefaultHttpReplyLimit)},
      {"/headers/lb/x/pipe-seconds-asc", replyTooLargeError(kDefaultHttpReplyLimit)},
      {"/redirect/lb/x/pipe-seconds-asc", "HTTP 302"},
  };
  HttpClient client(HttpOptions{.timeLimit = 120000ms});
  for (const Case& c : cases) {
    auto r = client.get(hostile.url(c.path));
    // 2400 rounds of 50 ms match the client's 120 s limit.
    finish(client, r, 2400);
    ASSERT_TRUE(r->isDone()) << c.path;
    EXPECT_TRUE(r->failed()) << c.path;
    EXPECT_EQ(r->error(), c.error) << c.path;
    EXPECT_EQ(r->text(), "") << c.path << ": nothing of it is read as the answer";
  }
  EXPECT_EQ(client.openCount(), 0u);
  // The client stopped reading: what the server could push before it noticed stays far below
  // the 4 GiB it meant to send.
  EXPECT_LT(hostile.bytesSent(), 256ull << 20) << hostile.bytesSent();
}

TEST(HttpHostile, EachRequestMayHaveItsOwnLimit) {
  HostileServer hostile;
  HttpClient client;
  // The body of /names/ is 144 bytes, so it exceeds limits of 64 and 32 but fits in 4096. Both
  // requests are open together, and polling for one also advances the other.
  auto small = client.get(hostile.url("/names/lb/x/pipe-seconds-asc"), 64);
  auto enough = client.get(hostile.url("/names/lb/x/pipe-seconds-asc"), 4096);
  finish(client, small);
  finish(client, enough);
  EXPECT_EQ(small->error(), replyTooLargeError(64));
  EXPECT_FALSE(enough->failed()) << enough->error();
  EXPECT_EQ(enough->text(), HostileServer::hostileNames())
      << "the client passes the bytes on; cleaning is its reader's";
  client.setReplyLimit(32);
  auto byDefault = client.get(hostile.url("/names/lb/x/pipe-seconds-asc"));
  finish(client, byDefault);
  EXPECT_EQ(byDefault->error(), replyTooLargeError(32));
}

TEST(HttpHostile, FramesGoOnWhileAnEndlessReplyComes) {
  HostileServer hostile;
  Engine engine;
  HttpClient client(HttpOptions{.timeLimit = 120000ms});
  engine.addSystem(client);
  auto& w = engine.scene().create("w").addComponent<Waiter>();
  w.startRoutine(w.fetch(client, hostile.url("/endless/lb/x/pipe-seconds-asc")));
  int frames = 0;
  for (; frames < 100000 && w.steps.size() < 2; ++frames) {
    engine.frame(1 / 60.f);
    // Polling is skipped once the routine has ended; until then it waits briefly on the sockets so
    // that the loop does not spin through its frames.
    if (w.steps.size() < 2) client.pollFor(5ms);
  }
  EXPECT_EQ(w.steps, (std::vector<std::string>{"sent", "error: " + replyTooLargeError(kDefaultHttpReplyLimit)}));
  EXPECT_GT(frames, 1) << "the reply came over several frames, none of which waited for it";
  engine.removeSystem(client);
}

TEST(HttpLimits, ASizeSettingIsAWholeNumberOfBytes) {
  struct Case {
    const char* value;
    std::size_t bytes;
  };
  // Values that are not accepted fall back to the given 777. The upper bound is inclusive:
  // 1073741824 (1 GiB) is taken, one byte more is not. Zero, a sign, a suffix or a leading space
  // also give the fallback.
  for (const Case& c : std::vector<Case>{{nullptr, 777},
                                         {"", 777},
                                         {"4096", 4096},
                                         {"1073741824", 1u << 30},
                                         {"1073741825", 777},
                                         {"0", 777},
                                         {"-5", 777},
                                         {"12kb", 777},
                                         {" 12", 777}}) {
    // A null value leaves the key unset, a separate case from a key set to an empty text.
    BuildConfig config;
    if (c.value) config.set("limit", c.value);
    EXPECT_EQ(httpReplyLimit(config, "limit", 777), c.bytes) << (c.value ? c.value : "(unset)");
  }
  EXPECT_EQ(httpReplyLimit(BuildConfig{}), kDefaultHttpReplyLimit);
}

}  // namespace
}  // namespace tw::test
