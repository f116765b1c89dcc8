// How `tiltway-board serve` treats its connections, measured on loopback against the real program
// (started here, pinned to the CPUs given, SQLite in a temporary folder). Not a Google Benchmark:
// each figure is a scenario with many sockets at once.
//
//   bench_board_front [--server BIN] [--cpus 0,1] [--idle 10000] [--clients 64] [--seconds 5]
//                     [--slow 16] [--slow-seconds 30] [--redis 0]
//
// Scenarios 1 and 2 run on Redis too (redis-server, started here on the same CPUs, in memory: a
// PING for an idle connection's request, ZRANGE 0 49 WITHSCORES and ZADD), right after ours.
//
// 1. idle: N kept-alive connections that each made one request and then wait; meanwhile new clients
//    (a connection, a read, the reply) one after the other: p50 and p99 of a new client's reply.
// 2. busy: C clients, each one kept-alive connection, reading the top 50 and adding (3 to 1) as
//    fast as they can for S seconds: replies per second and each client's replies against the
//    median client.
// 3. slow: K clients that send a request head one byte every 3 s; meanwhile 20 reads one after the
//    other: how many are answered, and whether the server closes the slow ones.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench_client.h"

namespace {

using namespace bench;

struct Settings {
  std::string server = TILTWAY_BOARD_BIN;
  std::string cpus = "0,1";
  int idle = 10000;
  int clients = 64;
  double seconds = 5;
  int slow = 16;
  double slowSeconds = 30;
  bool redis = true;
};

// One server under test: how a client asks it.
struct Target {
  std::string name;
  int port = 0;
  std::function<bool(int fd)> ping;             // the cheapest request
  std::function<bool(int fd)> top;              // a read of the top 50
  std::function<bool(int fd, unsigned r)> add;  // replaces one of the 1,000 entries, r picks it
};

void idleScenario(const Settings& s, const Target& t) {
  auto newClients = [&](int n) {
    std::vector<double> lat;
    for (int i = 0; i < n; ++i) {
      auto t0 = Clock::now();
      int fd = connectTo(t.port);
      bool ok = fd >= 0 && t.top(fd);
      lat.push_back(ms(Clock::now() - t0));
      if (fd >= 0) close(fd);
      if (!ok) return std::vector<double>{};
    }
    return lat;
  };
  auto before = newClients(1000);
  std::vector<int> idle;
  auto t0 = Clock::now();
  for (int i = 0; i < s.idle; ++i) {
    int fd = connectTo(t.port);
    if (fd < 0 || !t.ping(fd)) {
      std::printf("idle: connection %d failed (%s)\n", i, std::strerror(errno));
      if (fd >= 0) close(fd);
      break;
    }
    idle.push_back(fd);
  }
  double openMs = ms(Clock::now() - t0);
  auto during = newClients(1000);
  // The idle ones are still served afterwards.
  int stillServed = 0;
  for (int fd : idle) stillServed += t.ping(fd);
  for (int fd : idle) close(fd);
  const char* n = t.name.c_str();
  std::printf("idle %s: %zu kept-alive idle connections opened in %.0f ms\n", n, idle.size(), openMs);
  std::printf("idle %s: new client, 0 idle:      p50 %.2f ms  p99 %.2f ms  (1000 clients)\n", n,
              percentile(before, 0.5), percentile(before, 0.99));
  std::printf("idle %s: new client, %zu idle: p50 %.2f ms  p99 %.2f ms  (1000 clients)\n", n, idle.size(),
              percentile(during, 0.5), percentile(during, 0.99));
  std::printf("idle %s: idle connections served afterwards: %d of %zu\n", n, stillServed, idle.size());
}

void busyScenario(const Settings& s, const Target& t) {
  std::atomic<bool> go{false}, stop{false};
  std::vector<long> replies(static_cast<std::size_t>(s.clients), 0);
  std::vector<std::vector<double>> lat(static_cast<std::size_t>(s.clients));
  std::vector<std::thread> threads;
  for (int c = 0; c < s.clients; ++c) {
    threads.emplace_back([&, c] {
      int fd = connectTo(t.port);
      while (!go) std::this_thread::yield();
      unsigned r = static_cast<unsigned>(c) * 2654435761u + 1;
      while (!stop && fd >= 0) {
        r = r * 1103515245u + 12345u;
        auto t0 = Clock::now();
        // One add in four: the game reads far more than it writes.
        if (!((r >> 16) % 4 == 0 ? t.add(fd, r) : t.top(fd))) break;
        lat[static_cast<std::size_t>(c)].push_back(ms(Clock::now() - t0));
        ++replies[static_cast<std::size_t>(c)];
      }
      if (fd >= 0) close(fd);
    });
  }
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(s.seconds));
  stop = true;
  for (auto& th : threads) th.join();
  std::vector<double> counts(replies.begin(), replies.end()), all;
  for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
  double median = percentile(counts, 0.5);
  auto [mn, mx] = std::minmax_element(counts.begin(), counts.end());
  double total = 0;
  for (double c : counts) total += c;
  const char* n = t.name.c_str();
  std::printf("busy %s: %d clients for %.0f s (3 reads of the top 50 of 1,000 entries to 1 add): %.0f replies/s\n", n,
              s.clients, s.seconds, total / s.seconds);
  std::printf("busy %s: replies per client: median %.0f, fewest %.0f (%.2fx the median), most %.0f (%.2fx)\n", n,
              median, *mn, median > 0 ? *mn / median : 0, *mx, median > 0 ? *mx / median : 0);
  std::printf("busy %s: latency p50 %.2f ms  p99 %.2f ms\n", n, percentile(all, 0.5), percentile(all, 0.99));
}

void slowScenario(const Settings& s) {
  BoardServer server(s.server, s.cpus, {});
  if (server.port == 0) return void(std::printf("slow: the server did not start\n"));
  std::atomic<bool> stop{false};
  std::atomic<int> closedByServer{0};
  std::vector<double> closedAfter(static_cast<std::size_t>(s.slow), -1);
  std::vector<std::thread> slow;
  for (int k = 0; k < s.slow; ++k) {
    slow.emplace_back([&, k] {
      int fd = connectTo(server.port);
      std::string head =
          "GET " + server.read() + " HTTP/1.1\r\nHost: bench\r\nX-Pad: " + std::string(200, 'a') + "\r\n\r\n";
      auto t0 = Clock::now();
      for (std::size_t i = 0; fd >= 0 && !stop && i + 1 < head.size(); ++i) {
        if (send(fd, head.data() + i, 1, MSG_NOSIGNAL) != 1) break;
        pollfd p{fd, POLLIN, 0};
        // Wait 3 s for the next byte, unless the server answers or closes first.
        int waited = 0;
        while (!stop && waited < 3000 && poll(&p, 1, 100) == 0) waited += 100;
        if (p.revents) {
          char buf[512];
          while (recv(fd, buf, sizeof buf, 0) > 0) {}
          closedAfter[static_cast<std::size_t>(k)] = ms(Clock::now() - t0) / 1000;
          ++closedByServer;
          break;
        }
      }
      if (fd >= 0) close(fd);
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the slow ones start
  int answered = 0;
  std::vector<double> lat;
  auto end = Clock::now() + std::chrono::duration<double>(s.slowSeconds);
  for (int i = 0; i < 20 && Clock::now() < end; ++i) {
    auto t0 = Clock::now();
    int fd = connectTo(server.port);
    if (fd >= 0 && request(fd, server.read() + "/0/50") == 200) ++answered, lat.push_back(ms(Clock::now() - t0));
    if (fd >= 0) close(fd);
  }
  // Give the server its header time to close the slow ones.
  while (closedByServer < s.slow && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  stop = true;
  for (auto& t : slow) t.join();
  std::vector<double> closed;
  for (double c : closedAfter) {
    if (c >= 0) closed.push_back(c);
  }
  std::printf("slow: %d slow clients (one byte every 3 s): %d of 20 reads answered, p99 %.2f ms\n", s.slow, answered,
              percentile(lat, 0.99));
  std::printf("slow: slow clients closed by the server: %zu of %d, after %.1f s (median)\n", closed.size(), s.slow,
              percentile(closed, 0.5));
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--server")
      s.server = v;
    else if (a == "--cpus")
      s.cpus = v;
    else if (a == "--idle")
      s.idle = std::atoi(v.c_str());
    else if (a == "--clients")
      s.clients = std::atoi(v.c_str());
    else if (a == "--seconds")
      s.seconds = std::atof(v.c_str());
    else if (a == "--slow")
      s.slow = std::atoi(v.c_str());
    else if (a == "--slow-seconds")
      s.slowSeconds = std::atof(v.c_str());
    else if (a == "--redis")
      s.redis = v != "0";
    else
      return std::fprintf(stderr, "bench_board_front: unknown option %s\n", a.c_str()), 2;
  }
  raiseFileLimit();
  std::printf("servers on CPUs %s\n", s.cpus.c_str());
  {
    BoardServer server(s.server, s.cpus, {"--max-connections", std::to_string(s.idle + 100), "--max-per-address", "0"});
    if (server.port == 0) return std::printf("the service did not start\n"), 1;
    int fd = connectTo(server.port);
    for (int i = 0; i < 1000; ++i) request(fd, server.add(100000 + i, 60 + i % 900));
    close(fd);
    std::string top = server.read() + "/0/50";
    Target ours{"tiltway-board", server.port, [](int c) { return request(c, "/time") == 200; },
                [&](int c) { return request(c, top) == 200; },
                [&](int c, unsigned r) {
                  return request(c, server.add(100000 + static_cast<int>((r >> 8) % 1000),
                                               60 + static_cast<int>(r % 900))) == 200;
                }};
    idleScenario(s, ours);
    busyScenario(s, ours);
  }
  if (s.redis) {
    Child redis;
    int port = freePort();
    redis.start({"redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "", "--appendonly",
                 "no", "--maxclients", std::to_string(s.idle + 100), "--protected-mode", "no"},
                s.cpus, false);
    int fd = -1;
    for (int i = 0; i < 200 && (fd = connectTo(port)) < 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fd < 0) return std::printf("redis-server did not start\n"), 1;
    for (int i = 0; i < 1000; ++i)
      redisCommand(fd, {"ZADD", "bench", std::to_string(60 + i % 900), std::to_string(100000 + i)});
    close(fd);
    Target peer{"Redis", port, [](int c) { return redisCommand(c, {"PING"}); },
                [](int c) {
                  return redisCommand(c, {"ZRANGE", "bench", "0", "49", "WITHSCORES"});
                },
                [](int c, unsigned r) {
                  return redisCommand(
                      c, {"ZADD", "bench", std::to_string(60 + r % 900), std::to_string(100000 + (r >> 8) % 1000)});
                }};
    idleScenario(s, peer);
    busyScenario(s, peer);
  }
  slowScenario(s);
}
