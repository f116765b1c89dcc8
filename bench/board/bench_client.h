// What the service's benchmarks share: blocking loopback clients (HTTP and Redis' protocol), the
// servers they start as child processes pinned to given CPUs, and percentiles.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Each connection is a file: as many as the hard limit allows.
inline void raiseFileLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) == 0) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
}

inline int connectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return fd;
}

// A loopback port that is free now (bound and let go), for a server that takes its port as told.
inline int freePort() {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
  close(probe);
  return ntohs(a.sin_port);
}

// Sends one GET and reads its whole reply; the status, or 0 when the connection failed.
inline int request(int fd, const std::string& target, std::string* body = nullptr) {
  std::string head = "GET " + target + " HTTP/1.1\r\nHost: bench\r\n\r\n";
  if (send(fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size())) return 0;
  std::string in;
  char buf[65536];
  while (true) {
    auto end = in.find("\r\n\r\n");
    if (end != std::string::npos) {
      auto cl = in.find("Content-Length: ");
      std::size_t length = cl != std::string::npos && cl < end ? std::stoul(in.substr(cl + 16)) : 0;
      if (in.size() >= end + 4 + length) {
        if (body) *body = in.substr(end + 4, length);
        return std::atoi(in.c_str() + 9);
      }
    }
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return 0;
    in.append(buf, static_cast<std::size_t>(n));
  }
}

// Sends one command in Redis' protocol and reads its whole reply; false when the connection failed
// or the reply is an error.
inline bool redisCommand(int fd, const std::vector<std::string>& args) {
  std::string out = "*" + std::to_string(args.size()) + "\r\n";
  for (const auto& a : args) out += "$" + std::to_string(a.size()) + "\r\n" + a + "\r\n";
  if (send(fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) return false;
  std::string in;
  char buf[65536];
  // The length of one whole reply at `at`, or 0 while incomplete.
  auto whole = [&](auto&& self, std::size_t at) -> std::size_t {
    auto eol = in.find("\r\n", at);
    if (eol == std::string::npos) return 0;
    char kind = in[at];
    long n = std::atol(in.c_str() + at + 1);
    std::size_t next = eol + 2;
    if (kind == '$')
      return n < 0 ? next
                   : (in.size() >= next + static_cast<std::size_t>(n) + 2 ? next + static_cast<std::size_t>(n) + 2 : 0);
    if (kind == '*') {
      for (long i = 0; i < n; ++i) {
        next = self(self, next);
        if (next == 0) return 0;
      }
    }
    return next;
  };
  while (true) {
    if (!in.empty() && whole(whole, 0) != 0) return in[0] != '-';
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    in.append(buf, static_cast<std::size_t>(n));
  }
}

// A server program in a child process on the given CPUs ("0,1"), its standard error copied to
// ours after the first line, which is returned by start().
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }

  std::string start(std::vector<std::string> argv, const std::string& cpus, bool readFirstLine = true) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_ = fork();
    if (pid_ == 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      std::stringstream list(cpus);
      for (std::string cpu; std::getline(list, cpu, ',');) CPU_SET(std::atoi(cpu.c_str()), &set);
      sched_setaffinity(0, sizeof set, &set);
      dup2(fds[1], 2);
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(fds[1]);
    FILE* err = fdopen(fds[0], "r");
    std::string first;
    char line[512];
    if (readFirstLine && std::fgets(line, sizeof line, err)) first = line;
    std::thread([err] {
      char sink[512];
      while (std::fgets(sink, sizeof sink, err)) {}
      std::fclose(err);
    }).detach();
    return first;
  }

  pid_t pid() const { return pid_; }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// `tiltway-board serve` on a fresh SQLite file (or the database given), with one board.
struct BoardServer {
  Child child;
  int port = 0;
  std::filesystem::path dir;
  std::string privateCode, publicCode;

  // `base`: the folder the database's own folder is made in.
  BoardServer(const std::string& program, const std::string& cpus, const std::vector<std::string>& extra,
              std::string db = "", const std::string& base = "/tmp") {
    std::string t = base + "/tw-board-bench-XXXXXX";
    if (!mkdtemp(t.data())) return;
    dir = t;
    if (db.empty()) db = (dir / "boards.db").string();
    std::string out;
    FILE* p = popen((program + " new-board --db '" + db + "' bench-" + std::to_string(getpid()) + "-" +
                     std::to_string(Clock::now().time_since_epoch().count()))
                        .c_str(),
                    "r");
    char buf[256];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    std::istringstream lines(out);
    std::string word, code;
    while (lines >> word >> code) (word == "private" ? privateCode : publicCode) = code;
    std::vector<std::string> argv = {program, "serve", "--db", db, "--listen", "127.0.0.1:0", "--quiet"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::string first = child.start(argv, cpus);
    auto colon = first.rfind(':');
    if (colon != std::string::npos) port = std::atoi(first.c_str() + colon + 1);
  }
  ~BoardServer() {
    child.stop();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  std::string read() const { return "/lb/" + publicCode + "/pipe-seconds-asc"; }
  std::string add(int name, int seconds) const {
    return "/lb/" + privateCode + "/add/" + std::to_string(name) + "/" + std::to_string(name) + "/" +
           std::to_string(seconds) + "/Jugador%20" + std::to_string(name);
  }
};

}  // namespace bench
