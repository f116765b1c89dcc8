// The leaderboard service under load on loopback: a bounded number of add, read and look-up requests on a
// board of 1,000 entries, on SQLite and on PostgreSQL, from 1 and from 8 client threads, each with
// one kept-alive connection. Figures: requests per second (items_per_second, all threads together)
// and the latency of one request, p50 and p99 in microseconds (each thread's percentile, averaged
// over the threads).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include <httplib.h>

#include "board/board.h"
#include "postgres_server.h"

namespace {

namespace fs = std::filesystem;
constexpr int kEntries = 1000;
constexpr int kRequestsPerThread = 4000;

// One running service with one filled board.
struct Running {
  std::unique_ptr<board::testing::PostgresServer> postgres;
  fs::path dir;
  std::unique_ptr<board::Service> service;
  std::unique_ptr<board::HttpServer> http;
  int port = 0;
  board::Codes codes;
  std::string error;

  explicit Running(const std::string& backend) {
    std::string db;
    if (backend == "postgresql") {
      // Commits as durable as SQLite's WAL with synchronous=NORMAL: safe from a crash of the
      // service, the last ones lost on a power cut.
      postgres = std::make_unique<board::testing::PostgresServer>(std::vector<std::string>{"synchronous_commit=off"});
      if (!postgres->running()) {
        error = "PostgreSQL cannot start here: " + postgres->whyNot();
        return;
      }
      db = postgres->url();
    } else {
      std::string t = (fs::temp_directory_path() / "tw-board-bench-XXXXXX").string();
      if (!mkdtemp(t.data())) {
        error = "no temporary folder";
        return;
      }
      dir = t;
      db = (dir / "boards.db").string();
    }
    service = std::make_unique<board::Service>(board::openStorage(db));
    codes = service->createBoard("bench");
    auto& storage = service->storage();
    auto id = storage.boardForWrite(board::codeDigest(codes.privateCode))->board;
    for (int i = 0; i < kEntries; ++i)
      storage.put(id,
                  board::Entry{std::to_string(100000 + i), 100000 + i, 60 + i % 900, "Jugador " + std::to_string(i), i},
                  board::kMaxEntries);
    http = std::make_unique<board::HttpServer>(*service, 8);
    port = http->bind({"127.0.0.1", 0});
    http->start();
  }
  ~Running() {
    http.reset();
    service.reset();
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

Running& running(const std::string& backend) {
  static std::mutex m;
  static std::map<std::string, std::unique_ptr<Running>> all;
  std::lock_guard lock(m);
  auto& r = all[backend];
  if (!r) r = std::make_unique<Running>(backend);
  return *r;
}

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// Sends one request per iteration and records its latency.
template <typename Target>
void load(benchmark::State& state, const std::string& backend, Target target) {
  Running& r = running(backend);
  if (!r.error.empty()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  httplib::Client client("127.0.0.1", r.port);
  client.set_keep_alive(true);
  client.set_connection_timeout(10);  // a loaded machine must not turn a slow request into an error
  client.set_read_timeout(30);
  std::mt19937 rng(static_cast<unsigned>(state.thread_index()) + 1);
  std::vector<double> micros;
  micros.reserve(kRequestsPerThread);
  for (auto _ : state) {
    std::string path = target(r, rng);
    auto t0 = std::chrono::steady_clock::now();
    auto res = client.Get(path.c_str());
    auto t1 = std::chrono::steady_clock::now();
    if (!res || res->status != 200) {
      std::string why = res ? "status " + std::to_string(res->status) : httplib::to_string(res.error());
      state.SkipWithError(("a request failed: " + why).c_str());
      break;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(micros.size()));
  state.counters["p50_us"] = benchmark::Counter(percentile(micros, 0.50), benchmark::Counter::kAvgThreads);
  state.counters["p99_us"] = benchmark::Counter(percentile(micros, 0.99), benchmark::Counter::kAvgThreads);
}

void BM_Read(benchmark::State& state, const char* backend) {
  load(state, backend, [](Running& r, std::mt19937&) { return "/lb/" + r.codes.publicCode + "/pipe-seconds-asc"; });
}

// Replaces a random one of the 1,000 entries, so the board keeps its size.
void BM_Add(benchmark::State& state, const char* backend) {
  load(state, backend, [](Running& r, std::mt19937& rng) {
    int i = static_cast<int>(rng() % kEntries);
    int seconds = 60 + static_cast<int>(rng() % 900);
    std::string code = std::to_string(100000 + i);
    return "/lb/" + r.codes.privateCode + "/add/" + code + "/" + code + "/" + std::to_string(seconds) + "/Jugador%20" +
           std::to_string(i);
  });
}

// One entry looked up by name (what a receiver's game asks of the gift board), with its place.
void BM_PipeGet(benchmark::State& state, const char* backend) {
  load(state, backend, [](Running& r, std::mt19937& rng) {
    return "/lb/" + r.codes.publicCode + "/pipe-get/" + std::to_string(100000 + static_cast<int>(rng() % kEntries));
  });
}

#define BOARD_BENCH(fn, backend) \
  BENCHMARK_CAPTURE(fn, backend, #backend)->Iterations(kRequestsPerThread)->Threads(1)->Threads(8)->UseRealTime()

BOARD_BENCH(BM_Read, sqlite);
BOARD_BENCH(BM_Add, sqlite);
BOARD_BENCH(BM_PipeGet, sqlite);
BOARD_BENCH(BM_Read, postgresql);
BOARD_BENCH(BM_Add, postgresql);
BOARD_BENCH(BM_PipeGet, postgresql);

}  // namespace
