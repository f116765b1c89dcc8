// `tiltway-board serve` killed with SIGKILL while clients add: every add it answered "OK" is on
// the board after a restart, on SQLite and on PostgreSQL, whatever batch of writes it was in.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include <httplib.h>

#include "board_fixture.h"
#include "board_process.h"

namespace board::testing {
namespace {

class Killed : public ::testing::TestWithParam<const char*> {};

TEST_P(Killed, EveryAcknowledgedAddSurvives) {
  TempDir dir;
  std::string db;
  if (std::string(GetParam()) == "postgresql") {
    if (!sharedPostgres().running()) GTEST_SKIP() << "PostgreSQL cannot start here: " << sharedPostgres().whyNot();
    db = sharedPostgres().url();
  } else {
    db = (dir.path / "boards.db").string();
  }
  Codes codes;
  {
    Service maker(openStorage(db));
    codes = maker.createBoard(uniqueBoardName());
  }
  std::set<std::string> acknowledged;
  std::mutex m;
  constexpr int kKills = 3, kThreads = 8;
  for (int kill = 0; kill < kKills; ++kill) {
    Server serving(db, {"--quiet"});
    ASSERT_GT(serving.port(), 0);
    std::atomic<int> answered{0}, stopped{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < kThreads; ++t) {
      clients.emplace_back([&, t] {
        struct Stopped {
          std::atomic<int>& n;
          ~Stopped() { ++n; }
        } noted{stopped};
        httplib::Client c("127.0.0.1", serving.port());
        c.set_keep_alive(true);
        for (int i = 0;; ++i) {
          std::string name = "k" + std::to_string(kill) + "t" + std::to_string(t) + "n" + std::to_string(i);
          auto r = c.Get(("/lb/" + codes.privateCode + "/add/" + name + "/1/" + std::to_string(1 + i % 500)).c_str());
          if (!r || r->status != 200) return;  // the service is gone
          if (r->body == "OK") {
            std::lock_guard lock(m);
            acknowledged.insert(name);
            ++answered;
          }
        }
      });
    }
    // Killed once it has answered a few hundred adds: mid-stream, with writes in every state.
    int want = 200 + 150 * kill;
    // Or sooner, if every client has stopped (a service that fails its adds): no clock involved.
    while (answered < want && stopped < kThreads) std::this_thread::yield();
    serving.kill9();
    for (auto& c : clients) c.join();
  }
  Server after(db, {"--quiet"});
  ASSERT_GT(after.port(), 0);
  httplib::Client c("127.0.0.1", after.port());
  auto r = c.Get(("/lb/" + codes.publicCode + "/pipe-seconds-asc").c_str());
  ASSERT_TRUE(r);
  std::set<std::string> onBoard;
  for (std::size_t at = 0; at < r->body.size();) {
    auto bar = r->body.find('|', at);
    onBoard.insert(r->body.substr(at, bar - at));
    at = r->body.find('\n', at) + 1;
  }
  std::size_t lost = 0;
  for (const auto& name : acknowledged) lost += onBoard.count(name) == 0;
  EXPECT_EQ(lost, 0u) << "of " << acknowledged.size() << " acknowledged";
  EXPECT_GE(acknowledged.size(), 200u * kKills);
}

INSTANTIATE_TEST_SUITE_P(Backends, Killed, ::testing::Values("sqlite-file", "postgresql"));

}  // namespace
}  // namespace board::testing
