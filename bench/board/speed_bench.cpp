// How fast `tiltway-board serve` adds and reads, beside Redis (a sorted set per board: ZADD,
// ZRANGE WITHSCORES) on the same machine, both started here and pinned to the same CPUs, measured
// in alternating rounds. Not a Google Benchmark: each figure is many client connections at once.
//
//   bench_board_speed [--server BIN] [--cpus 0,1] [--entries 10000] [--seconds 3] [--rounds 3]
//                     [--clients 8,64] [--postgresql] [--no-redis] [--dir FOLDER] [--serve --OPTION=VALUE]...
//   bench_board_speed --full-boards 100 [--entries 10000] [--serve --cache-mb=N]
//
// --full-boards N: N boards of `entries` entries each (made here in the database), every board
// read whole and its top 50, twice over; the service's peak memory and what /metrics says its
// caches hold, against their bound.
//
// Each round and concurrency C: C client threads, each with one kept-alive connection, for S
// seconds: adds (a random one of the board's entries replaced with a new time), then reads of the
// top 50 (what the game's board view reads). Figures: requests per second of all clients together
// and the latency of one request (p50, p99 over all requests), the median of the rounds.
// With --postgresql the service stores in a PostgreSQL server started here (not pinned).
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "bench_client.h"
#include "board/board.h"
#include "postgres_server.h"

namespace {

using namespace bench;

struct Settings {
  std::string server = TILTWAY_BOARD_BIN;
  std::string cpus = "0,1";
  int entries = 10000;
  double seconds = 3;
  int rounds = 3;
  std::vector<int> clients = {8, 64};
  bool postgresql = false;
  bool redis = true;
  int fullBoards = 0;
  std::string dir = "/tmp";  // where the SQLite database is made
  std::vector<std::string> serveArgs = {"--max-per-address", "0"};
};

struct Figures {
  double perSecond = 0, p50 = 0, p99 = 0;
};

// C threads, each with its own connection from `open`, running `one(fd, rng)` until the time is up.
template <typename Open, typename One>
Figures load(int clients, double seconds, Open open, One one) {
  std::atomic<bool> go{false}, stop{false};
  std::atomic<int> failed{0};
  std::vector<std::vector<double>> lat(static_cast<std::size_t>(clients));
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      int fd = open();
      unsigned rng = static_cast<unsigned>(c) * 2654435761u + 17;
      auto& mine = lat[static_cast<std::size_t>(c)];
      mine.reserve(200000);
      while (!go) std::this_thread::yield();
      while (!stop && fd >= 0) {
        rng = rng * 1103515245u + 12345u;
        auto t0 = Clock::now();
        if (!one(fd, rng)) {
          ++failed;
          break;
        }
        mine.push_back(ms(Clock::now() - t0));
      }
      if (fd >= 0) close(fd);
    });
  }
  auto t0 = Clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& t : threads) t.join();
  double took = std::chrono::duration<double>(Clock::now() - t0).count();
  std::vector<double> all;
  for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
  if (failed > 0) std::printf("  (%d clients stopped on a failed request)\n", failed.load());
  return {static_cast<double>(all.size()) / took, percentile(all, 0.5), percentile(all, 0.99)};
}

double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

// "VmHWM" (peak) or "VmRSS" (now) of a process, in MiB.
double memoryOf(pid_t pid, const char* what) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  char line[256];
  double kb = 0;
  while (f && std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, what, std::strlen(what)) == 0) kb = std::atof(line + std::strlen(what) + 1);
  }
  if (f) std::fclose(f);
  return kb / 1024;
}

int fullBoards(const Settings& s) {
  char t[] = "/tmp/tw-board-full-XXXXXX";
  if (!mkdtemp(t)) return 1;
  std::filesystem::path dir = t;
  std::string db = (dir / "boards.db").string();
  std::vector<board::Codes> codes;
  {
    board::Service maker(board::openStorage(db));
    auto made = Clock::now();
    for (int b = 0; b < s.fullBoards; ++b) {
      codes.push_back(maker.createBoard("full-" + std::to_string(b)));
      auto id = maker.storage().boardForWrite(board::codeDigest(codes.back().privateCode))->board;
      std::vector<std::thread> fill;
      for (int w = 0; w < 8; ++w) {
        fill.emplace_back([&, w] {
          for (int i = w; i < s.entries; i += 8)
            maker.storage().put(
                id,
                board::Entry{std::to_string(100000 + i), 100000 + i, 60 + i % 900, "Jugador " + std::to_string(i), i},
                board::kMaxEntries);
        });
      }
      for (auto& f : fill) f.join();
    }
    std::printf("%d boards of %d entries made in %.0f s\n", s.fullBoards, s.entries,
                std::chrono::duration<double>(Clock::now() - made).count());
  }
  Child server;
  std::vector<std::string> argv = {s.server, "serve", "--db", db, "--listen", "127.0.0.1:0", "--quiet"};
  argv.insert(argv.end(), s.serveArgs.begin(), s.serveArgs.end());
  std::string first = server.start(argv, s.cpus);
  int port = std::atoi(first.c_str() + first.rfind(':') + 1);
  int fd = connectTo(port);
  if (fd < 0) return std::fprintf(stderr, "the service did not start\n"), 1;
  double before = memoryOf(server.pid(), "VmRSS");
  std::string body, metrics;
  std::size_t wholeBytes = 0;
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : codes) {
      request(fd, "/lb/" + c.publicCode + "/pipe-seconds-asc", &body);
      wholeBytes = body.size();
      request(fd, "/lb/" + c.publicCode + "/pipe-seconds-asc/0/50");
    }
  }
  request(fd, "/metrics", &metrics);
  close(fd);
  auto gauge = [&](const std::string& line) {
    auto at = metrics.find(line);
    return at == std::string::npos ? -1.0 : std::atof(metrics.c_str() + at + line.size() + 1) / (1 << 20);
  };
  std::printf("every board read whole (%.0f kB each) and its top 50, twice over, options:", wholeBytes / 1024.0);
  for (std::size_t i = 0; i < s.serveArgs.size(); ++i) std::printf(" %s", s.serveArgs[i].c_str());
  std::printf("\nservice memory: %.0f MiB before the reads, %.0f MiB peak, %.0f MiB after\n", before,
              memoryOf(server.pid(), "VmHWM"), memoryOf(server.pid(), "VmRSS"));
  std::printf("caches: boards in memory %.1f MiB, read replies %.1f MiB\n",
              gauge("tiltway_board_cache_bytes{cache=\"boards\"}"),
              gauge("tiltway_board_cache_bytes{cache=\"replies\"}"));
  server.stop();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

struct Peer {
  std::string name;
  std::function<Figures(int clients)> adds, reads;
};

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--server")
      s.server = value();
    else if (a == "--cpus")
      s.cpus = value();
    else if (a == "--entries")
      s.entries = std::atoi(value().c_str());
    else if (a == "--seconds")
      s.seconds = std::atof(value().c_str());
    else if (a == "--rounds")
      s.rounds = std::atoi(value().c_str());
    else if (a == "--clients") {
      s.clients.clear();
      std::stringstream list(value());
      for (std::string c; std::getline(list, c, ',');) s.clients.push_back(std::atoi(c.c_str()));
    } else if (a == "--postgresql")
      s.postgresql = true;
    else if (a == "--no-redis")
      s.redis = false;
    else if (a == "--full-boards")
      s.fullBoards = std::atoi(value().c_str());
    else if (a == "--dir")
      s.dir = value();
    else if (a == "--serve") {  // one more option of serve, e.g. --serve --threads=32
      std::string v = value();
      auto eq = v.find('=');
      s.serveArgs.push_back(v.substr(0, eq));
      if (eq != std::string::npos) s.serveArgs.push_back(v.substr(eq + 1));
    } else
      return std::fprintf(stderr, "bench_board_speed: unknown option %s\n", a.c_str()), 2;
  }
  raiseFileLimit();
  if (s.fullBoards > 0) return fullBoards(s);

  std::unique_ptr<board::testing::PostgresServer> postgres;
  std::string db;
  if (s.postgresql) {
    // As durable as SQLite's WAL with synchronous=NORMAL: a commit survives a crash of the
    // service; the last ones may be lost on a power cut.
    postgres = std::make_unique<board::testing::PostgresServer>(std::vector<std::string>{"synchronous_commit=off"});
    if (!postgres->running())
      return std::fprintf(stderr, "PostgreSQL cannot start: %s\n", postgres->whyNot().c_str()), 1;
    db = postgres->url();
  }
  BoardServer ours(s.server, s.cpus, s.serveArgs, db, s.dir);
  if (ours.port == 0) return std::fprintf(stderr, "the service did not start\n"), 1;
  {
    int fd = connectTo(ours.port);
    for (int i = 0; i < s.entries; ++i) request(fd, ours.add(100000 + i, 60 + i % 900));
    close(fd);
  }
  std::vector<Peer> peers;
  peers.push_back({"tiltway-board (" + std::string(s.postgresql ? "PostgreSQL" : "SQLite") + ")",
                   [&](int c) {
                     return load(
                         c, s.seconds, [&] { return connectTo(ours.port); },
                         [&](int fd, unsigned r) {
                           return request(fd, ours.add(100000 + static_cast<int>(r % static_cast<unsigned>(s.entries)),
                                                       60 + static_cast<int>((r >> 8) % 900))) == 200;
                         });
                   },
                   [&](int c) {
                     std::string top = ours.read() + "/0/50";
                     return load(
                         c, s.seconds, [&] { return connectTo(ours.port); },
                         [&](int fd, unsigned) { return request(fd, top) == 200; });
                   }});

  Child redis;
  int redisPort = 0;
  if (s.redis) {
    redisPort = freePort();
    // In memory only (no snapshots, no append-only file): Redis at its fastest.
    redis.start({"redis-server", "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save", "",
                 "--appendonly", "no", "--maxclients", "10000", "--protected-mode", "no"},
                s.cpus, false);
    int fd = -1;
    for (int i = 0; i < 200 && (fd = connectTo(redisPort)) < 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fd < 0) return std::fprintf(stderr, "redis-server did not start\n"), 1;
    for (int i = 0; i < s.entries; ++i)
      redisCommand(fd, {"ZADD", "bench", std::to_string(60 + i % 900), std::to_string(100000 + i)});
    close(fd);
    peers.push_back({"Redis (sorted set, in memory)",
                     [&](int c) {
                       return load(
                           c, s.seconds, [&] { return connectTo(redisPort); },
                           [&](int fd, unsigned r) {
                             return redisCommand(fd, {"ZADD", "bench", std::to_string(60 + (r >> 8) % 900),
                                                      std::to_string(100000 + r % static_cast<unsigned>(s.entries))});
                           });
                     },
                     [&](int c) {
                       return load(
                           c, s.seconds, [&] { return connectTo(redisPort); },
                           [&](int fd, unsigned) {
                             return redisCommand(fd, {"ZRANGE", "bench", "0", "49", "WITHSCORES"});
                           });
                     }});
  }

  std::printf("servers on CPUs %s; %d entries on the board; %d rounds of %.0f s, alternating\n", s.cpus.c_str(),
              s.entries, s.rounds, s.seconds);
  // (peer, what, clients) -> the figures of each round
  std::map<std::tuple<std::size_t, int, int>, std::vector<Figures>> runs;
  for (int round = 0; round < s.rounds; ++round) {
    for (int c : s.clients) {
      for (int what = 0; what < 2; ++what) {
        for (std::size_t p = 0; p < peers.size(); ++p) {
          Figures f = what == 0 ? peers[p].adds(c) : peers[p].reads(c);
          runs[{p, what, c}].push_back(f);
          std::printf("round %d  %-34s %-5s %3d clients: %8.0f/s  p50 %6.2f ms  p99 %6.2f ms\n", round + 1,
                      peers[p].name.c_str(), what == 0 ? "adds" : "reads", c, f.perSecond, f.p50, f.p99);
          std::fflush(stdout);
        }
      }
    }
  }
  std::printf("\nmedians of %d rounds\n| what | clients |", s.rounds);
  for (const auto& p : peers) std::printf(" %s: per second, p50, p99 |", p.name.c_str());
  if (peers.size() > 1) std::printf(" ratio |");
  std::printf("\n");
  for (int what = 0; what < 2; ++what) {
    for (int c : s.clients) {
      std::printf("| %s | %d |", what == 0 ? "adds" : "reads of the top 50", c);
      std::vector<double> rates;
      for (std::size_t p = 0; p < peers.size(); ++p) {
        std::vector<double> rate, p50, p99;
        for (const auto& f : runs[{p, what, c}])
          rate.push_back(f.perSecond), p50.push_back(f.p50), p99.push_back(f.p99);
        rates.push_back(median(rate));
        std::printf(" %.0f/s, %.2f ms, %.2f ms |", median(rate), median(p50), median(p99));
      }
      if (rates.size() > 1) std::printf(" %.2f |", rates[1] > 0 ? rates[0] / rates[1] : 0);
      std::printf("\n");
    }
  }
}
