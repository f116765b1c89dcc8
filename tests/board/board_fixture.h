// Shared by the board tests: the storage backends every behaviour is checked on, a clock the
// test moves, and raw requests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "board/board.h"
#include "postgres_server.h"

namespace board::testing {

// One PostgreSQL server for the whole test program, started on first use.
inline PostgresServer& sharedPostgres() {
  static PostgresServer server;
  return server;
}

// A fresh temporary folder, removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "tw-board-XXXXXX").string();
    if (mkdtemp(t.data())) path = t;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

inline const char* kBackends[] = {"sqlite-memory", "sqlite-file", "postgresql"};

// Storage of the named backend, or nullptr with `skip` set when PostgreSQL cannot start here.
inline std::unique_ptr<Storage> openBackend(const std::string& backend, const TempDir& dir, std::string& skip) {
  if (backend == "sqlite-memory") return openStorage(":memory:");
  if (backend == "sqlite-file") return openStorage((dir.path / "boards.db").string());
  auto& pg = sharedPostgres();
  if (!pg.running()) {
    skip = "PostgreSQL cannot start here: " + pg.whyNot();
    return nullptr;
  }
  return openStorage(pg.url());
}

// Board names unique within the test program (the PostgreSQL database is shared by its tests).
inline std::string uniqueBoardName() {
  static std::atomic<int> n{0};
  return "board-" + std::to_string(++n);
}

// The service on one backend, with a clock that only moves when the test says so.
class ServiceOnBackend : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string skip;
    auto storage = openBackend(GetParam(), dir_, skip);
    if (!storage) GTEST_SKIP() << skip;
    service_ = std::make_unique<Service>(
        std::move(storage), [this](const std::string& l) { log_ += l + "\n"; }, [this] { return now_.load(); });
    codes_ = service_->createBoard(uniqueBoardName());
  }

  Reply get(const std::string& pathAfterCode, bool write = true) {
    return service_->handle("/lb/" + (write ? codes_.privateCode : codes_.publicCode) + pathAfterCode);
  }
  std::string read(const std::string& format = "/pipe-seconds-asc") { return get(format, false).body; }
  void add(const std::string& rest) { ASSERT_EQ(get("/add/" + rest).body, "OK") << rest; }

  TempDir dir_;
  std::unique_ptr<Service> service_;
  Codes codes_;
  std::string log_;
  std::atomic<std::int64_t> now_{1'700'000'000'000'000};
};

}  // namespace board::testing
