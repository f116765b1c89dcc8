// tiltway-board: Tiltway's leaderboard service, and the operator's commands on its database.
// The usage text below lists them; every command but serve may run while a service serves the
// same database.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"

namespace {

constexpr const char* kUsage =
    "usage: tiltway-board serve --db FILE|postgresql://... --listen HOST:PORT [--quiet]\n"
    "                           [--guesses-per-minute N] [--threads N] [--max-connections N]\n"
    "                           [--max-per-address N] [--header-timeout SECONDS]\n"
    "                           [--idle-timeout SECONDS] [--cors-origin ORIGIN]\n"
    "                           [--trusted-proxy ADDRESS]... [--cache-mb N]\n"
    "       tiltway-board new-board --db DB [--secret [--max-score N] [--max-seconds N]] NAME\n"
    "       tiltway-board secret --db DB [--max-score N] [--max-seconds N] NAME   (make a board secret)\n"
    "       tiltway-board boards --db DB\n"
    "       tiltway-board entries --db DB [--top N] BOARD\n"
    "       tiltway-board remove --db DB BOARD NAME\n"
    "       tiltway-board ban --db DB BOARD NAME      (refused on later adds; its entry removed)\n"
    "       tiltway-board unban --db DB BOARD NAME\n"
    "       tiltway-board backup --db FILE --to FILE  (SQLite; PostgreSQL: pg_dump)\n"
    "serve's connections:\n"
    "  --threads N            requests answered at once (default 16; idle connections hold none)\n"
    "  --max-connections N    open connections at most, beyond them 503 (default 10000, 0: no limit)\n"
    "  --max-per-address N    open connections of one client address at most, beyond them 429\n"
    "                         (default 256, 0: no limit; behind a proxy every client has its address)\n"
    "  --header-timeout S     a request head must arrive within S seconds (default 10)\n"
    "  --idle-timeout S       a kept-alive connection without a request closes after S seconds (default 60)\n"
    "  --cors-origin ORIGIN   replies allow a web page of ORIGIN to read them (https://game.example)\n"
    "  --cache-mb N           memory for the boards kept in memory, and as much for read replies\n"
    "                         (default 64 and 32; the least recently used go first)\n"
    "serve's gift codes:\n"
    "  --guesses-per-minute N failed look-ups a client address may make on secret boards (default 30)\n"
    "  --trusted-proxy ADDR   a proxy in front: its X-Forwarded-For names the client (repeat for several)\n";

int usage(const std::string& why) {
  std::cerr << "tiltway-board: " << why << "\n" << kUsage;
  return 2;
}

struct Options {
  std::string command, db, listen, to;
  std::vector<std::string> names, trustedProxies;
  board::HttpOptions http;
  int guessesPerMinute = board::ServiceSettings{}.guessesPerMinute;
  std::optional<long long> cacheMb;
  std::optional<long long> top, maxScore, maxSeconds;
  bool quiet = false, secret = false;
};

// A whole number from `min` to `max`, or nullopt.
std::optional<long long> number(const std::string& text, long long min, long long max) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < min || v > max) return std::nullopt;
  return v;
}

std::optional<Options> parse(int argc, char** argv, std::string& error) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    error = "no command";
    return std::nullopt;
  }
  o.command = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    auto whole = [&](std::optional<long long>& into, long long min, long long max) {
      std::string text;
      return value(text) && (into = number(text, min, max)).has_value();
    };
    std::optional<long long> n;
    if (a == "--db") {
      if (!value(o.db)) return error = "--db needs a value", std::nullopt;
    } else if (a == "--listen") {
      if (!value(o.listen)) return error = "--listen needs a value", std::nullopt;
    } else if (a == "--to") {
      if (!value(o.to)) return error = "--to needs a file", std::nullopt;
    } else if (a == "--threads") {
      if (!whole(n, 1, 4096)) return error = "--threads needs a number", std::nullopt;
      o.http.workerThreads = static_cast<int>(*n);
    } else if (a == "--max-connections") {
      if (!whole(n, 0, 1000000)) return error = "--max-connections needs a number", std::nullopt;
      o.http.maxConnections = static_cast<std::size_t>(*n);
    } else if (a == "--max-per-address") {
      if (!whole(n, 0, 1000000)) return error = "--max-per-address needs a number", std::nullopt;
      o.http.maxConnectionsPerAddress = static_cast<std::size_t>(*n);
    } else if (a == "--header-timeout") {
      if (!whole(n, 1, 3600)) return error = "--header-timeout needs a number of seconds", std::nullopt;
      o.http.headerTimeoutMs = static_cast<int>(*n * 1000);
    } else if (a == "--idle-timeout") {
      if (!whole(n, 1, 86400)) return error = "--idle-timeout needs a number of seconds", std::nullopt;
      o.http.idleTimeoutMs = static_cast<int>(*n * 1000);
    } else if (a == "--cors-origin") {
      if (!value(o.http.corsOrigin) || o.http.corsOrigin.empty() ||
          o.http.corsOrigin.find_first_of("\r\n") != std::string::npos)
        return error = "--cors-origin needs an origin", std::nullopt;
    } else if (a == "--guesses-per-minute") {
      if (!whole(n, 1, 1000000)) return error = "--guesses-per-minute needs a number", std::nullopt;
      o.guessesPerMinute = static_cast<int>(*n);
    } else if (a == "--cache-mb") {
      if (!whole(o.cacheMb, 1, 1 << 20)) return error = "--cache-mb needs a number of MiB", std::nullopt;
    } else if (a == "--trusted-proxy") {
      if (!value(o.trustedProxies.emplace_back()) || o.trustedProxies.back().empty())
        return error = "--trusted-proxy needs an address", std::nullopt;
    } else if (a == "--top") {
      if (!whole(o.top, 0, INT32_MAX)) return error = "--top needs a number", std::nullopt;
    } else if (a == "--max-score") {
      if (!whole(o.maxScore, 0, INT32_MAX)) return error = "--max-score needs a number from 0", std::nullopt;
    } else if (a == "--max-seconds") {
      if (!whole(o.maxSeconds, 0, INT32_MAX)) return error = "--max-seconds needs a number from 0", std::nullopt;
    } else if (a == "--secret") {
      o.secret = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (!a.starts_with("--")) {
      o.names.push_back(a);
    } else {
      error = "unknown argument " + a;
      return std::nullopt;
    }
  }
  if (o.db.empty()) return error = "--db is required", std::nullopt;
  return o;
}

// The signal handler only raises a flag: stopping the server from it would deadlock on the
// server's own locks, and a thread of its own could still be stopping the server while main
// destroys it. A watcher that main joins does the stopping.
volatile std::sig_atomic_t stopAsked = 0;

void onSignal(int) { stopAsked = 1; }

void logLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

int serve(const Options& opts) {
  if (!opts.names.empty()) return usage("unknown argument " + opts.names[0]);
  auto address = board::parseListenAddress(opts.listen);
  if (!address) return usage("--listen needs HOST:PORT");
  board::ServiceSettings settings;
  settings.guessesPerMinute = opts.guessesPerMinute;
  settings.trustedProxies = opts.trustedProxies;
  board::LogFn log = opts.quiet ? board::LogFn{} : board::LogFn(logLine);
  std::size_t boardBytes = board::kDefaultStorageMemory;
  if (opts.cacheMb) {
    boardBytes = static_cast<std::size_t>(*opts.cacheMb) << 20;
    settings.replyCacheBytes = boardBytes;
  }
  board::Service service(board::openStorage(opts.db, boardBytes), log, {}, settings);
  board::HttpOptions http = opts.http;
  http.log = log;
  board::HttpServer server(service, http);
  int port = server.bind(*address);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::atomic<bool> ended{false};
  // Asked again until the server has stopped: a signal may come before it listens.
  std::thread watcher([&] {
    while (!ended) {
      if (stopAsked) server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  std::fprintf(stderr, "tiltway-board: serving on %s:%d\n", address->host.c_str(), port);
  try {
    server.run();
  } catch (...) {
    ended = true;
    watcher.join();
    throw;
  }
  ended = true;
  watcher.join();
  return 0;
}

board::BoardRules rulesOf(const Options& o) {
  board::BoardRules rules = board::secretRules();
  if (o.maxScore) rules.maxScore = static_cast<std::int32_t>(*o.maxScore);
  if (o.maxSeconds) rules.maxSeconds = static_cast<std::int32_t>(*o.maxSeconds);
  return rules;
}

std::string describe(const board::BoardRules& r) {
  if (!r.secret) return "ranking";
  return "secret score<=" + std::to_string(r.maxScore) + " seconds<=" + std::to_string(r.maxSeconds);
}

// The board of that name, or an error that names it.
board::BoardInfo boardNamed(board::Storage& storage, const std::string& name) {
  for (auto& b : storage.boards()) {
    if (b.name == name) return b;
  }
  throw board::Error("there is no board named \"" + name + "\"");
}

// The operator's commands on the database; an exit code.
int operate(const Options& o) {
  // What each command takes besides --db, checked before the database is opened.
  static const std::map<std::string, std::pair<std::size_t, const char*>> kCommands = {
      {"new-board", {1, "a NAME"}},
      {"secret", {1, "a NAME"}},
      {"boards", {0, "no NAME"}},
      {"entries", {1, "a BOARD"}},
      {"remove", {2, "a BOARD and a NAME"}},
      {"ban", {2, "a BOARD and a NAME"}},
      {"unban", {2, "a BOARD and a NAME"}},
      {"backup", {0, "--to FILE and no NAME"}},
  };
  auto known = kCommands.find(o.command);
  if (known == kCommands.end()) return usage("unknown command " + o.command);
  if (o.names.size() != known->second.first) return usage(o.command + " needs " + known->second.second);
  if (o.command == "backup" && o.to.empty()) return usage("backup needs --to FILE");
  if (o.command == "new-board") {
    if (!o.secret && (o.maxScore || o.maxSeconds)) return usage("--max-score and --max-seconds go with --secret");
    board::Service service(board::openStorage(o.db));
    auto codes = service.createBoard(o.names[0], o.secret ? rulesOf(o) : board::BoardRules{});
    std::cout << "private " << codes.privateCode << "\npublic " << codes.publicCode << "\n";
    return 0;
  }
  auto storage = board::openStorage(o.db);
  if (o.command == "boards") {
    for (const auto& b : storage->boards())
      std::cout << b.name << "\t" << b.entryCount << "\t" << describe(b.rules) << "\n";
    return 0;
  }
  if (o.command == "secret") {
    boardNamed(*storage, o.names[0]);
    storage->setRules(o.names[0], rulesOf(o));
    std::cout << o.names[0] << " is " << describe(rulesOf(o)) << "\n";
    return 0;
  }
  if (o.command == "entries") {
    auto entries = storage->entries(boardNamed(*storage, o.names[0]).id, board::Order::SecondsAscending);
    std::size_t n = o.top ? std::min<std::size_t>(entries.size(), static_cast<std::size_t>(*o.top)) : entries.size();
    for (std::size_t i = 0; i < n; ++i) std::cout << board::pipeLine(entries[i], static_cast<std::int64_t>(i));
    return 0;
  }
  if (o.command == "remove" || o.command == "ban" || o.command == "unban") {
    std::int64_t id = boardNamed(*storage, o.names[0]).id;
    const std::string& name = o.names[1];
    if (o.command == "remove") {
      if (!storage->remove(id, name)) {
        std::cerr << "tiltway-board: " << o.names[0] << " has no entry named \"" << name << "\"\n";
        return 1;
      }
      std::cout << "removed " << name << "\n";
    } else if (o.command == "ban") {
      bool removed = storage->ban(id, name);
      std::cout << "banned " << name << (removed ? "; its entry removed" : "") << "\n";
    } else {
      if (!storage->unban(id, name)) {
        std::cerr << "tiltway-board: \"" << name << "\" is not banned on " << o.names[0] << "\n";
        return 1;
      }
      std::cout << "unbanned " << name << "\n";
    }
    return 0;
  }
  if (o.command == "backup") {
    storage->backup(o.to);
    std::cout << "backed up into " << o.to << "\n";
    return 0;
  }
  return usage("unknown command " + o.command);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto opts = parse(argc, argv, error);
  if (!opts) return usage(error);
  try {
    if (opts->command == "serve") return serve(*opts);
    return operate(*opts);
  } catch (const board::Error& e) {
    std::cerr << "tiltway-board: " << e.what() << "\n";
    return 1;
  }
}
