// hostile_http_server: runs a command against the hostile server of hostile_server.h.
//   hostile_http_server BEHAVIOUR -- COMMAND [ARGS...]
// starts the server on a free loopback port, gives the command TILTWAY_WEBURL naming the server's
// BEHAVIOUR (huge, flood, endless, headers, redirect, names) as a leaderboard root, waits for it,
// then prints the command's peak memory and what the server sent, and exits with its status.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostile_server.h"

int main(int argc, char** argv) {
  if (argc < 4 || std::string(argv[2]) != "--") {
    std::fprintf(stderr, "usage: hostile_http_server BEHAVIOUR -- COMMAND [ARGS...]\n");
    return 2;
  }
  tw::test::HostileServer server;
  const std::string root = server.url("/" + std::string(argv[1]) + "/lb/");
  ::setenv("TILTWAY_WEBURL", root.c_str(), 1);
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[3], argv + 3);
    std::perror(argv[3]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  std::printf("hostile_http_server: %s: peak memory %ld KB, the server sent %llu bytes in %d requests\n", root.c_str(),
              usage.ru_maxrss, static_cast<unsigned long long>(server.bytesSent()), server.requests());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
