// The real tiltway-board program in tests: one command run to its end, and a "serve" on a free
// loopback port, its standard error read through a pipe. The including target defines
// TILTWAY_BOARD_BIN, the program's path.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"

namespace board::testing {

struct Finished {
  int exitCode = -1;
  std::string out;
};

inline Finished runBoard(const std::string& args) {
  Finished r;
  std::string cmd = std::string(TILTWAY_BOARD_BIN) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A running "serve", its standard error read through a pipe.
class Server {
 public:
  explicit Server(const std::string& db, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {TILTWAY_BOARD_BIN, "serve", "--db", db, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      execv(TILTWAY_BOARD_BIN, argv.data());
      _exit(127);
    }
    close(fds[1]);
    err_ = fdopen(fds[0], "r");
    char line[256];
    // The first line names the port: "tiltway-board: serving on 127.0.0.1:PORT".
    if (std::fgets(line, sizeof line, err_)) {
      first_ = line;
      auto colon = first_.rfind(':');
      if (colon != std::string::npos) port_ = std::atoi(first_.c_str() + colon + 1);
    }
  }
  ~Server() {
    if (pid_ > 0 && !stopped_) stop();
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int port() const { return port_; }
  const std::string& firstLine() const { return first_; }
  // The service root a game's webURL names.
  std::string webURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/lb/"; }

  // SIGKILL: gone at once, whatever it was doing.
  void kill9() {
    if (pid_ <= 0 || stopped_) return;
    stopped_ = true;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    std::fclose(err_);
  }

  // SIGTERM, then the rest of standard error and the exit code.
  std::pair<int, std::string> stop() {
    stopped_ = true;
    kill(pid_, SIGTERM);
    std::string rest;
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, err_)) > 0) rest.append(buf, n);
    std::fclose(err_);
    int status = 0;
    waitpid(pid_, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, rest};
  }

 private:
  pid_t pid_ = -1;
  FILE* err_ = nullptr;
  int port_ = 0;
  std::string first_;
  bool stopped_ = false;
};

inline Codes parseCodes(const std::string& out) {
  Codes c;
  char priv[128] = {}, pub[128] = {};
  if (std::sscanf(out.c_str(), "private %127s public %127s", priv, pub) == 2) c = {priv, pub};
  return c;
}

}  // namespace board::testing
