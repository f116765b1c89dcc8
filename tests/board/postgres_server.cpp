// A throw-away PostgreSQL server in a temporary folder.
#include "postgres_server.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace board::testing {
namespace fs = std::filesystem;

namespace {

// The newest installed server: /usr/lib/postgresql/<version>/bin.
fs::path findServerBin() {
  // Versions are compared as numbers, so 16 beats 9, which a comparison of folder names would get
  // wrong. With no such folder, the error code turns the loop into no rounds and the empty path
  // tells the constructor that nothing is installed.
  fs::path best;
  int bestVersion = -1;
  std::error_code ec;
  for (const auto& d : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    int v = std::atoi(d.path().filename().c_str());
    if (v > bestVersion && fs::exists(d.path() / "bin" / "initdb")) {
      bestVersion = v;
      best = d.path() / "bin";
    }
  }
  return best;
}

}  // namespace

PostgresServer::PostgresServer(const std::vector<std::string>& settings) {
  bin_ = findServerBin();
  if (bin_.empty()) {
    whyNot_ = "no PostgreSQL server is installed (/usr/lib/postgresql/*/bin/initdb); scripts/setup installs it";
    return;
  }
  // mkdtemp overwrites the X's in place, so after it this string holds the real folder name.
  std::string tmpl = (fs::temp_directory_path() / "tw-pg-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    whyNot_ = "cannot make a temporary folder";
    return;
  }
  dir_ = tmpl;
  // The folder belongs to the user who made it. As root it has to be handed over, or initdb, which
  // run() then starts as "postgres", could not create "data" in it.
  asPostgresUser_ = geteuid() == 0;
  if (asPostgresUser_) {
    passwd* pw = getpwnam("postgres");
    if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      whyNot_ = "running as root, and there is no \"postgres\" user to run PostgreSQL as";
      return;
    }
  }
  fs::path data = dir_ / "data";
  if (!run({(bin_ / "initdb").string(), "-D", data.string(), "-A", "trust", "-U", "postgres", "-E", "UTF8", "--no-sync",
            "--no-instructions"})) {
    whyNot_ = "initdb failed (see " + (dir_ / "log").string() + ")";
    return;
  }
  // An empty listen_addresses turns TCP off, and -k puts the socket in the folder that url() names
  // as host. All of this travels as one string, so a setting with a space in it would be split.
  std::string options = "-k " + dir_.string() + " -c listen_addresses=";
  for (const auto& s : settings) options += " -c " + s;
  // -w waits until the server is up, so running_ is only set once clients can connect.
  if (!run({(bin_ / "pg_ctl").string(), "-D", data.string(), "-o", options, "-w", "-t", "60", "-l",
            (dir_ / "server.log").string(), "start"})) {
    whyNot_ = "pg_ctl start failed (see " + (dir_ / "server.log").string() + ")";
    return;
  }
  running_ = true;
}

PostgresServer::~PostgresServer() {
  // An immediate stop skips the clean shutdown, since the data is deleted next.
  if (running_) run({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "immediate", "-w", "stop"});
  std::error_code ec;
  // After a failed start the folder stays, because whyNot_ may point to a log in it.
  if (!dir_.empty() && running_) fs::remove_all(dir_, ec);
}

bool PostgresServer::restart() {
  if (!running_) return false;
  running_ = run({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "fast", "-w", "-t", "60", "-l",
                  (dir_ / "server.log").string(), "restart"});
  return running_;
}

std::string PostgresServer::url() const { return "postgresql:///postgres?host=" + dir_.string() + "&user=postgres"; }

// Runs a server program (as "postgres" when we are root), its output appended to dir/log.
bool PostgresServer::run(const std::vector<std::string>& argv) {
  std::vector<std::string> full;
  if (asPostgresUser_) full = {"runuser", "-u", "postgres", "--"};
  full.insert(full.end(), argv.begin(), argv.end());
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::string log = (dir_ / "log").string();
    if (FILE* f = std::fopen(log.c_str(), "a")) {
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
    }
    // The caller's working directory may be closed to the "postgres" user, so the child moves to a
    // folder that user owns.
    if (chdir(dir_.c_str()) != 0) _exit(126);
    // These pointers lead into the strings of full, which must stay unchanged until execvp. A
    // failed exec ends in 127, which the parent reports as false.
    std::vector<char*> args;
    for (auto& a : full) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so only other errors give up.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace board::testing
