// A private X server for tests and benchmarks on machines without a display.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/virtual_display.h"

extern char** environ;

namespace tw {

VirtualDisplay::VirtualDisplay() {
  if (const char* d = std::getenv("DISPLAY"); d && *d) {
    available_ = true;
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    reason_ = "no display, and no pipe to start Xvfb";
    return;
  }
  // Xvfb picks a free display number itself and writes it to the pipe when it is ready.
  std::string fd = std::to_string(fds[1]);
  std::string args[] = {"Xvfb", "-displayfd", fd, "-screen", "0", "1920x1920x24", "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // Its chatter is not ours, and it must not hold our output open after we finish.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (err != 0) {
    close(fds[0]);
    reason_ = "no display and Xvfb is not installed";
    return;
  }
  serverPid_ = pid;
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    reason_ = "Xvfb did not start";
    return;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  available_ = true;
}

VirtualDisplay::~VirtualDisplay() {
  if (serverPid_ <= 0) return;
  kill(serverPid_, SIGTERM);
  int status = 0;
  waitpid(serverPid_, &status, 0);
  unsetenv("DISPLAY");
}

}  // namespace tw
