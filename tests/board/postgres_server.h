// A throw-away PostgreSQL server for tests and benchmarks: initdb and pg_ctl in a temporary folder,
// run as the "postgres" user when we are root (PostgreSQL refuses to run as root), reached over a
// Unix socket in that folder so that parallel tests never compete for a port.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace board::testing {

class PostgresServer {
 public:
  // Starts a server with these extra settings ("fsync=off", ...). When it cannot start,
  // running() is false and whyNot() says why.
  explicit PostgresServer(const std::vector<std::string>& settings = {"fsync=off"});
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  bool running() const { return running_; }
  const std::string& whyNot() const { return whyNot_; }
  // "postgresql:///postgres?host=FOLDER&user=postgres"
  std::string url() const;
  // Stops the server (ending every connection to it) and starts it again; false when it did not
  // come back.
  bool restart();

 private:
  bool run(const std::vector<std::string>& argv);

  std::filesystem::path dir_;
  std::filesystem::path bin_;
  bool asPostgresUser_ = false;
  bool running_ = false;
  std::string whyNot_;
};

}  // namespace board::testing
