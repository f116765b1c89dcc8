// The service's HTTP front with raw sockets: idle and slow connections hold no worker, the
// connection limits refuse with a reply, and request heads of every shape get the right answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <mutex>
#include <regex>
#include <thread>

#include "board_fixture.h"

namespace board::testing {
namespace {

// A generous limit that only ends a hung test; nothing here waits on the clock otherwise.
constexpr int kGiveUpMs = 60000;

// One client connection on loopback.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  bool send(std::string_view bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // Bytes until `done(received)` holds, the server closes, or the give-up limit (of quiet
  // waits: it only ends a hung test).
  template <typename Done>
  std::string receiveUntil(Done done) {
    for (int quiet = 0; !done(buffer_) && !closed_ && quiet < kGiveUpMs / 100;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0)
        ++quiet;
      else
        readSome();
    }
    return buffer_;
  }
  // One whole reply (head and Content-Length body), taken off what was received.
  std::string reply() {
    std::string out;
    receiveUntil([&](const std::string& b) { return replyLength(b) > 0; });
    std::size_t n = replyLength(buffer_);
    if (n == 0) n = buffer_.size();
    out = buffer_.substr(0, n);
    buffer_.erase(0, n);
    return out;
  }
  // Takes what arrives within `waitMs` (0: only what has arrived); true when anything has, or
  // the server closed.
  bool heardBack(int waitMs = 0) {
    pollfd p{fd_, POLLIN, 0};
    if (!closed_ && buffer_.empty() && poll(&p, 1, waitMs) > 0) readSome();
    while (!closed_ && poll(&p, 1, 0) > 0) readSome();
    return closed_ || !buffer_.empty();
  }
  void shutWrite() { shutdown(fd_, SHUT_WR); }
  // True once the server has closed the connection (within the give-up limit).
  bool closedByServer() {
    receiveUntil([](const std::string&) { return false; });
    return closed_;
  }

 private:
  // One read of what has arrived (the caller knows something has); a close is remembered.
  void readSome() {
    char buf[8192];
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0)
      closed_ = true;
    else
      buffer_.append(buf, static_cast<std::size_t>(n));
  }
  static std::size_t replyLength(const std::string& b) {
    auto end = b.find("\r\n\r\n");
    if (end == std::string::npos) return 0;
    auto cl = b.find("Content-Length: ");
    if (cl == std::string::npos || cl > end) return end + 4;
    std::size_t body = std::stoul(b.substr(cl + 16));
    return b.size() >= end + 4 + body ? end + 4 + body : 0;
  }

  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string buffer_;
};

int statusOf(const std::string& reply) {
  return reply.starts_with("HTTP/1.1 ") && reply.size() >= 12 ? std::stoi(reply.substr(9, 3)) : 0;
}
std::string bodyOf(const std::string& reply) {
  auto end = reply.find("\r\n\r\n");
  return end == std::string::npos ? "" : reply.substr(end + 4);
}
std::string get(const std::string& target, const std::string& extra = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

class Front : public ::testing::Test {
 protected:
  void start(HttpOptions options) {
    options.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_ += line + "\n";
    };
    service_ = std::make_unique<Service>(openStorage(":memory:"), [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_ += line + "\n";
    });
    codes_ = service_->createBoard("ranking-01");
    server_ = std::make_unique<HttpServer>(*service_, options);
    port_ = server_->bind({"127.0.0.1", 0});
    server_->start();
  }
  std::string read() { return "/lb/" + codes_.publicCode + "/pipe-seconds-asc"; }
  std::string add(const std::string& rest) { return "/lb/" + codes_.privateCode + "/add/" + rest; }
  std::string log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  // Asks once on a fresh connection and returns the whole reply.
  std::string ask(const std::string& head) {
    RawClient c(port_);
    EXPECT_TRUE(c.connected());
    c.send(head);
    return c.reply();
  }

  std::unique_ptr<Service> service_;
  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
  Codes codes_;
  std::mutex logMutex_;
  std::string log_;
};

TEST_F(Front, ManyIdleKeptAliveConnectionsLeaveTheWorkersToANewClient) {
  HttpOptions o;
  o.workerThreads = 2;
  o.maxConnectionsPerAddress = 0;
  start(o);
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 200; ++i) {
    idle.push_back(std::make_unique<RawClient>(port_));
    ASSERT_TRUE(idle.back()->send(get(read())));
    ASSERT_EQ(statusOf(idle.back()->reply()), 200) << i;  // served, then kept alive and idle
  }
  std::string r = ask(get(add("7/7/70/Ana")));
  EXPECT_EQ(statusOf(r), 200) << r;
  EXPECT_EQ(bodyOf(r), "OK");
  // Every idle one is still open and still served.
  for (auto& c : idle) {
    ASSERT_TRUE(c->send(get(read())));
    EXPECT_TRUE(bodyOf(c->reply()).starts_with("7|7|70|Ana|"));
  }
}

TEST_F(Front, ASlowHeadIsClosedByTheServerAndHoldsNoWorker) {
  HttpOptions o;
  o.workerThreads = 1;
  o.headerTimeoutMs = 300;
  start(o);
  RawClient slow(port_);
  ASSERT_TRUE(slow.connected());
  std::string head = get(read());
  // While the slow one trickles its head, the one worker serves others.
  std::string other = ask(get(read()));
  EXPECT_EQ(statusOf(other), 200);
  // One byte at a time, never the whole head, until the server answers (or a hung test gives up).
  // Its pace: a byte, then up to 100 ms listening for the server's answer.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kGiveUpMs / 100); ++i)
    if (!slow.send(head.substr(i % (head.size() - 2), 1)) || slow.heardBack(100)) break;
  std::string r = slow.reply();
  EXPECT_EQ(statusOf(r), 408) << r;
  EXPECT_EQ(bodyOf(r), "ERROR request head too slow");
  EXPECT_TRUE(slow.closedByServer());
  EXPECT_NE(log().find("request head too slow, closed 127.0.0.1"), std::string::npos) << log();
}

TEST_F(Front, AnIdleConnectionIsClosedAfterTheIdleTime) {
  HttpOptions o;
  o.idleTimeoutMs = 200;
  start(o);
  RawClient c(port_);
  c.send(get(read()));
  EXPECT_EQ(statusOf(c.reply()), 200);
  EXPECT_TRUE(c.closedByServer());
}

TEST_F(Front, TheConnectionLimitRefusesWithAReply) {
  HttpOptions o;
  o.maxConnections = 3;
  start(o);
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawClient>(port_));
    held.back()->send(get(read()));
    ASSERT_EQ(statusOf(held.back()->reply()), 200);
  }
  std::string refused = ask(get(read()));
  EXPECT_EQ(statusOf(refused), 503) << refused;
  EXPECT_EQ(bodyOf(refused), "ERROR too many connections, try again later");
  EXPECT_NE(refused.find("Retry-After: "), std::string::npos);
  EXPECT_NE(refused.find("Connection: close"), std::string::npos);
  EXPECT_NE(log().find("connection limit reached, refused 127.0.0.1"), std::string::npos) << log();
  // One leaves: the next one is served (once the server has seen it go).
  held.pop_back();
  std::string r;
  for (int i = 0; i < 600 && statusOf(r) != 200; ++i) {
    r = ask(get(read()));
    if (statusOf(r) != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(statusOf(r), 200) << r;
}

TEST_F(Front, TheLimitOfOneAddressRefusesWithAReplyThatMetricsCount) {
  HttpOptions o;
  o.maxConnectionsPerAddress = 2;
  start(o);
  RawClient a(port_), b(port_);
  a.send(get(read()));
  b.send(get(read()));
  ASSERT_EQ(statusOf(a.reply()), 200);
  ASSERT_EQ(statusOf(b.reply()), 200);
  std::string refused = ask(get(read()));
  EXPECT_EQ(statusOf(refused), 429) << refused;
  EXPECT_EQ(bodyOf(refused), "ERROR too many connections from one address");
  // The metrics count it, beside the connections open and the requests.
  a.send(get("/metrics"));
  std::string m = bodyOf(a.reply());
  EXPECT_NE(m.find("tiltway_board_connections_open 2\n"), std::string::npos) << m;
  EXPECT_NE(m.find("tiltway_board_connections_refused_total{reason=\"address_full\"} 1\n"), std::string::npos) << m;
  EXPECT_NE(m.find("tiltway_board_requests_total{route=\"read\",status=\"200\"} 2\n"), std::string::npos) << m;
  EXPECT_NE(m.find("tiltway_board_entries{board=\"ranking-01\"} 0\n"), std::string::npos) << m;
}

TEST_F(Front, RequestHeadsOfEveryShape) {
  start({});
  ASSERT_EQ(statusOf(ask(get(add("9/9/90/Eva")))), 200);
  struct Case {
    std::string head;
    int status;
    std::string body;  // empty: not checked
  };
  const Case cases[] = {
      {get(read()), 200, "9|9|90|Eva|"},
      // An absolute-form target is served like its path.
      {"GET http://127.0.0.1" + read() + " HTTP/1.1\r\nHost: x\r\n\r\n", 200, "9|9|90|Eva|"},
      {"GET " + read() + " HTTP/1.0\r\n\r\n", 200, "9|9|90|Eva|"},
      {"GET " + read() + " HTTP/1.1\n\n", 200, "9|9|90|Eva|"},  // bare line feeds
      {"\r\n" + get(read()), 200, "9|9|90|Eva|"},               // a stray empty line first
      {"POST " + add("x/1/1") + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405, "ERROR only GET"},
      {get(read(), "Content-Length: 5\r\n") + "hello", 413, "ERROR a request has no body"},
      {get(read(), "Transfer-Encoding: chunked\r\n") + "0\r\n\r\n", 413, ""},
      {"GET " + read() + " HTTP/2.0\r\n\r\n", 505, ""},
      {"GET " + read() + "\r\n\r\n", 400, "ERROR malformed request"},
      {"GET  HTTP/1.1\r\n\r\n", 400, ""},
      {get(read(), "No colon here\r\n"), 400, ""},
      {get(read(), " folded\r\n"), 400, ""},
      {get(read(), "Content-Length: -1\r\n"), 400, ""},
      {get(read(), "X-Big: " + std::string(9000, 'a') + "\r\n"), 431, "ERROR request head too large"},
      {get("/favicon.ico"), 404, ""},
  };
  for (const auto& c : cases) {
    std::string r = ask(c.head);
    EXPECT_EQ(statusOf(r), c.status) << c.head.substr(0, 80) << "\n" << r;
    if (!c.body.empty()) {
      EXPECT_TRUE(bodyOf(r).starts_with(c.body)) << c.head.substr(0, 80) << "\n" << r;
    }
    EXPECT_NE(r.find("\r\nDate: "), std::string::npos) << r;
  }
}

TEST_F(Front, KeepAliveFollowsTheVersionAndTheConnectionHeader) {
  start({});
  struct Case {
    std::string head;
    bool closes;
  };
  const Case cases[] = {
      {get(read()), false},
      {get(read(), "Connection: close\r\n"), true},
      {"GET " + read() + " HTTP/1.0\r\n\r\n", true},
      {"GET " + read() + " HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", false},
  };
  for (const auto& c : cases) {
    RawClient client(port_);
    client.send(c.head);
    std::string r = client.reply();
    EXPECT_EQ(statusOf(r), 200) << c.head;
    EXPECT_EQ(r.find("Connection: close") != std::string::npos, c.closes) << c.head;
    if (c.closes) {
      EXPECT_TRUE(client.closedByServer()) << c.head;
    } else {
      client.send(get(read()));  // the same connection serves the next request
      EXPECT_EQ(statusOf(client.reply()), 200) << c.head;
    }
  }
}

TEST_F(Front, PipelinedRequestsAreAnsweredInOrder) {
  start({});
  RawClient c(port_);
  c.send(get(add("1/1/10/A")) + get(add("2/2/20/B")) + get(read()) + get(add("1/1/5/A")) + get(read()));
  EXPECT_EQ(bodyOf(c.reply()), "OK");
  EXPECT_EQ(bodyOf(c.reply()), "OK");
  std::string first = bodyOf(c.reply());
  EXPECT_TRUE(first.starts_with("1|1|10|A|")) << first;
  EXPECT_EQ(bodyOf(c.reply()), "OK");
  std::string second = bodyOf(c.reply());
  EXPECT_TRUE(second.starts_with("1|1|5|A|")) << second;
}

// Reads of a board in memory are answered on the loop itself: a long run of them sent at once on
// one connection comes back whole and in order, with adds between them seen by the next read.
TEST_F(Front, ALongRunOfPipelinedReadsAndAddsComesBackInOrder) {
  start({});
  ASSERT_EQ(bodyOf(ask(get(add("1/1/10/A")))), "OK");
  ASSERT_EQ(statusOf(ask(get(read()))), 200);  // the board is in memory from here on
  std::string json = "/lb/" + codes_.publicCode + "/json-seconds-asc/0/1";
  std::string all;
  constexpr int kRequests = 3000;
  for (int i = 0; i < kRequests; ++i) {
    if (i % 100 == 50)
      all += get(add("1/1/" + std::to_string(1000 - i / 100) + "/A"));
    else
      all += get(i % 2 ? json : read());
  }
  RawClient c(port_);
  std::thread sender([&] { c.send(all); });
  int seconds = 10;
  for (int i = 0; i < kRequests; ++i) {
    std::string body = bodyOf(c.reply());
    if (i % 100 == 50) {
      ASSERT_EQ(body, "OK") << i;
      seconds = 1000 - i / 100;
    } else if (i % 2) {
      ASSERT_NE(body.find("\"seconds\":" + std::to_string(seconds)), std::string::npos) << i << " " << body;
    } else {
      ASSERT_TRUE(body.starts_with("1|1|" + std::to_string(seconds) + "|A|")) << i << " " << body;
    }
  }
  sender.join();
}

// Adds wait for their commit beside the loop: a server stopped while many are on their way is
// gone only after their replies are made, and the service goes on working.
TEST_F(Front, AServerStoppedWithAddsOnTheirWayStopsCleanly) {
  start({});
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int c = 0; c < 8; ++c) {
    clients.push_back(std::make_unique<RawClient>(port_));
    std::string adds;
    for (int i = 0; i < 200; ++i)
      adds += get(add("c" + std::to_string(c) + "n" + std::to_string(i) + "/1/" + std::to_string(1 + i)));
    clients.back()->send(adds);
  }
  ASSERT_TRUE(bodyOf(clients[0]->reply()) == "OK");  // the adds are under way
  server_.reset();
  EXPECT_EQ(service_->handle(add("after/1/1")).body, "OK");
}

TEST_F(Front, AStreamOfOtherMethodsGetsOneRefusalAndTheConnectionCloses) {
  start({});
  RawClient c(port_);
  std::string posts;
  for (int i = 0; i < 5000; ++i) posts += "POST /x HTTP/1.1\r\nContent-Length: 0\r\n\r\n";
  c.send(posts);
  std::string r = c.reply();
  EXPECT_EQ(statusOf(r), 405) << r;
  EXPECT_NE(r.find("Connection: close"), std::string::npos);
  EXPECT_TRUE(c.closedByServer());
  EXPECT_EQ(statusOf(ask(get(read()))), 200);  // and the server goes on serving
}

TEST_F(Front, AClientThatSendsAndShutsItsSideStillGetsItsReply) {
  start({});
  RawClient c(port_);
  c.send(get(read()));
  c.shutWrite();  // as "printf ... | nc" does: the reply must still come back
  EXPECT_EQ(statusOf(c.reply()), 200);
  EXPECT_TRUE(c.closedByServer());
}

TEST_F(Front, TheAccessLogNamesTheClientAddress) {
  start({});
  ASSERT_EQ(statusOf(ask(get(add("5/5/50/Luz")))), 200);
  EXPECT_NE(log().find("127.0.0.1 GET /lb/****/add/5/5/50/Luz 200"), std::string::npos) << log();
  EXPECT_EQ(log().find(codes_.privateCode), std::string::npos);
}

TEST_F(Front, ACorsOriginIsAllowedOnEveryReplyWhenSet) {
  HttpOptions o;
  o.corsOrigin = "https://play.example";
  start(o);
  for (const std::string& head : {get(read()), get("/time"), get("/nothing"), std::string("BAD\r\n\r\n")}) {
    std::string r = ask(head);
    EXPECT_NE(r.find("\r\nAccess-Control-Allow-Origin: https://play.example\r\n"), std::string::npos) << r;
  }
}

TEST_F(Front, WithoutACorsOriginNoReplyAllowsOtherPages) {
  start({});
  EXPECT_EQ(ask(get(read())).find("Access-Control-Allow-Origin"), std::string::npos);
}

TEST_F(Front, TheTimeAndTheDateHeaderAgree) {
  start({});
  std::string r = ask(get("/time"));
  ASSERT_EQ(statusOf(r), 200) << r;
  // "2027-01-02T18:53:38Z" and "Date: Sat, 02 Jan 2027 18:53:38 GMT" name the same second or
  // the next one; compare the day, which only a reply across midnight could make differ.
  std::string body = bodyOf(r);
  ASSERT_EQ(body.size(), 20u) << body;
  std::tm tm{};
  ASSERT_NE(strptime(body.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm), nullptr) << body;
  char day[32];
  std::strftime(day, sizeof day, "%d %b %Y", &tm);
  auto date = r.find("\r\nDate: ");
  ASSERT_NE(date, std::string::npos);
  std::string header = r.substr(date + 8, r.find("\r\n", date + 2) - date - 8);
  EXPECT_TRUE(std::regex_match(
      header, std::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d GMT")))
      << header;
  if (tm.tm_hour != 23 || tm.tm_min != 59) {
    EXPECT_NE(header.find(day), std::string::npos) << header << " " << body;
  }
}

TEST_F(Front, ManyBusyClientsAreAllServed) {
  HttpOptions o;
  o.workerThreads = 2;
  start(o);
  constexpr int kClients = 32, kEach = 20;
  std::vector<std::thread> threads;
  std::vector<int> served(kClients, 0);
  for (int t = 0; t < kClients; ++t) {
    threads.emplace_back([&, t] {
      RawClient c(port_);
      for (int i = 0; i < kEach; ++i) {
        c.send(get(add(std::to_string(t) + "/" + std::to_string(t) + "/" + std::to_string(i + 1) + "/P")));
        if (bodyOf(c.reply()) == "OK") ++served[static_cast<std::size_t>(t)];
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int t = 0; t < kClients; ++t) EXPECT_EQ(served[static_cast<std::size_t>(t)], kEach) << t;
}

}  // namespace
}  // namespace board::testing
