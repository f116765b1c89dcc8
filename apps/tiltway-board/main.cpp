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
#include "engine/automation/automation.h"
#include "game/autopilot/verificador_vueltas.h"
#include "game/game.h"

namespace {

// Turns the command line into one Options value, then either runs the HTTP service until it is
// told to stop or carries out a single operator command on the database. parse() only reads text
// and opens nothing; serve() and operate() make their own checks before they open the storage, so
// a usage mistake ends with status 2 and an untouched database. A stop request travels from the
// signal handler through stopAsked to a watcher thread, which stops the server while the main
// thread is inside run(). Errors thrown as board::Error on the way end in main(), which prints
// them and returns 1.
constexpr const char* kUsage =
    "usage: tiltway-board serve --db FILE|postgresql://... --listen HOST:PORT [--quiet]\n"
    "                           [--guesses-per-minute N] [--threads N] [--max-connections N]\n"
    "                           [--max-per-address N] [--header-timeout SECONDS]\n"
    "                           [--idle-timeout SECONDS] [--cors-origin ORIGIN]\n"
    "                           [--trusted-proxy ADDRESS]... [--cache-mb N] [--assets DIR]\n"
    "                           [--verify-workers N] [--verify-queue N] [--verify-time-limit SECONDS]\n"
    "                           [--max-upload-kb N]\n"
    "       tiltway-board new-board --db DB [--secret [--max-score N] [--max-seconds N] | --verified] NAME\n"
    "       tiltway-board secret --db DB [--max-score N] [--max-seconds N] NAME   (make a board secret)\n"
    "       tiltway-board verified --db DB NAME    (make a board take only verified runs)\n"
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
    "  --trusted-proxy ADDR   a proxy in front: its X-Forwarded-For names the client (repeat for several)\n"
    "serve's verified boards (they rank only runs the service plays back on the game):\n"
    "  --assets DIR           the game's assets: its simulation and its board list, whose block boards\n"
    "                         (named as there) take the best runs of their tracks (default: the game's own)\n"
    "  --verify-workers N     replays played back at once (default 2: one per core given to them)\n"
    "  --verify-queue N       uploads being verified or waiting at most; beyond, 503 with Retry-After\n"
    "                         (default 8)\n"
    "  --verify-time-limit S  one replay's playback at most, in seconds (default 20; 0.5 is half a second)\n"
    "  --max-upload-kb N      an upload larger than this is refused unread with 413 (default 4096)\n";

// Returns the exit status as well as printing, so a caller can write `return usage(...)`. Status 2
// means a wrong command line; 1 is kept for commands that were understood but failed.
int usage(const std::string& why) {
  std::cerr << "tiltway-board: " << why << "\n" << kUsage;
  return 2;
}

// One flat set for all commands. The optional fields keep "not given" apart from 0: `--top 0`
// prints no entries, while no --top prints them all.
struct Options {
  std::string command, db, listen, to, assets;
  std::vector<std::string> names, trustedProxies;
  board::HttpOptions http;
  // Read from a default-built ServiceSettings, so the default is kept in one place and serve() can
  // copy this field over without checking whether the option was given.
  int guessesPerMinute = board::ServiceSettings{}.guessesPerMinute;
  std::optional<long long> cacheMb;
  std::optional<long long> top, maxScore, maxSeconds;
  bool quiet = false, secret = false, verified = false;
  // Parsing fills only the verify fields here; serve() copies the whole struct and lays its other
  // settings over it.
  board::ServiceSettings verification;
  std::optional<long long> maxUploadKb;
};

// A whole number from `min` to `max`, or nullopt.
std::optional<long long> number(const std::string& text, long long min, long long max) {
  // Twelve digits at most keep v below 10^12, so the sum below cannot overflow a long long.
  // Leading zeros count towards the twelve.
  if (text.empty() || text.size() > 12) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    // Signs, spaces and decimal points are refused too, so "-1" or "1.5" is no number here.
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < min || v > max) return std::nullopt;
  return v;
}

// Seconds with up to three decimals ("0.25", "20") in milliseconds, or nullopt.
std::optional<long long> milliseconds(const std::string& text) {
  // Without a dot, find gives npos, and substr(0, npos) then takes the whole text as the seconds.
  auto dot = text.find('.');
  std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  // A fourth decimal is refused rather than rounded, and so is a dot with nothing after it, such
  // as "5.".
  if (fraction.size() > 3 || (dot != std::string::npos && fraction.empty())) return std::nullopt;
  // An empty whole part counts as 0, so ".5" is half a second. An empty text therefore gives 0 ms,
  // which the caller's minimum of 1 ms turns away.
  auto seconds = number(whole.empty() ? "0" : whole, 0, 3600);
  // Zeros are added on the right so that the digits always count thousandths: "0.25" becomes
  // "250", hence 250 ms, and "0.5" becomes "500". Added on the left, they would turn 0.25 into 25
  // ms.
  auto thousandths =
      fraction.empty() ? std::optional<long long>(0) : number(fraction + std::string(3 - fraction.size(), '0'), 0, 999);
  if (!seconds || !thousandths) return std::nullopt;
  return *seconds * 1000 + *thousandths;
}

// Walks the arguments once, names and options in any order after the command. On failure `error`
// holds the reason; the returns below use the comma operator to set it and give nullopt in one
// statement. A repeated option overwrites its earlier value, except --trusted-proxy, which
// collects.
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
    // Moves the loop's own index on, so the value is not read again as an argument. The next
    // argument is taken as it stands, even if it begins with dashes.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    // A missing value, a text that is no number and a number out of range all come back as false,
    // so each option needs just one message.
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
      // The range check above bounds the product: 86400 s is 86,400,000 ms, which fits an int.
      o.http.idleTimeoutMs = static_cast<int>(*n * 1000);
    } else if (a == "--cors-origin") {
      // Line breaks are refused because the origin is meant for a reply header, where a line break
      // would end the header early.
      if (!value(o.http.corsOrigin) || o.http.corsOrigin.empty() ||
          o.http.corsOrigin.find_first_of("\r\n") != std::string::npos)
        return error = "--cors-origin needs an origin", std::nullopt;
    } else if (a == "--guesses-per-minute") {
      if (!whole(n, 1, 1000000)) return error = "--guesses-per-minute needs a number", std::nullopt;
      o.guessesPerMinute = static_cast<int>(*n);
    } else if (a == "--cache-mb") {
      if (!whole(o.cacheMb, 1, 1 << 20)) return error = "--cache-mb needs a number of MiB", std::nullopt;
    } else if (a == "--trusted-proxy") {
      // The empty string is added first and then filled in place. When that fails, the leftover
      // element does not matter, as the whole Options is dropped.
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
    } else if (a == "--verified") {
      o.verified = true;
    } else if (a == "--assets") {
      if (!value(o.assets) || o.assets.empty()) return error = "--assets needs a folder", std::nullopt;
    } else if (a == "--verify-workers") {
      if (!whole(n, 1, 256)) return error = "--verify-workers needs a number from 1", std::nullopt;
      o.verification.verifyWorkers = static_cast<int>(*n);
    } else if (a == "--verify-queue") {
      if (!whole(n, 1, 100000)) return error = "--verify-queue needs a number from 1", std::nullopt;
      o.verification.verifyQueue = static_cast<std::size_t>(*n);
    } else if (a == "--verify-time-limit") {
      std::string text;
      auto ms = value(text) ? milliseconds(text) : std::nullopt;
      // The upper bound is needed besides the one in milliseconds(): "3600.5" passes there as
      // 3,600,500 ms and is refused here.
      if (!ms || *ms < 1 || *ms > 3600000) return error = "--verify-time-limit needs seconds (0.5, 20)", std::nullopt;
      o.verification.verifyTimeLimit = std::chrono::milliseconds(*ms);
    } else if (a == "--max-upload-kb") {
      if (!whole(o.maxUploadKb, 1, 1 << 20)) return error = "--max-upload-kb needs a number of KiB", std::nullopt;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (!a.starts_with("--")) {
      // Only two dashes mark an option, so an argument such as "-x" is taken as a name.
      o.names.push_back(a);
    } else {
      error = "unknown argument " + a;
      return std::nullopt;
    }
  }
  // Checked after the loop, so --db may stand anywhere, and a mistake in another argument is
  // reported first.
  if (o.db.empty()) return error = "--db is required", std::nullopt;
  return o;
}

// The signal handler only raises a flag: stopping the server from it would deadlock on the
// server's own locks, and a thread of its own could still be stopping the server while main
// destroys it. A watcher that main joins does the stopping.
volatile std::sig_atomic_t stopAsked = 0;

void onSignal(int) { stopAsked = 1; }

void logLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The game's simulation for the runs of verified boards, with its board list, from its assets.
std::shared_ptr<const board::Verifier> gameVerifier(const std::string& assetsOption, const char* argv0) {
  std::filesystem::path assets = assetsOption.empty() ? tw::findAssets(argv0) : std::filesystem::path(assetsOption);
  return tiltway::verificadorDeVueltas(tiltway::opcionesDelJuego(assets));
}

int serve(const Options& opts, const char* argv0) {
  if (!opts.names.empty()) return usage("unknown argument " + opts.names[0]);
  auto address = board::parseListenAddress(opts.listen);
  if (!address) return usage("--listen needs HOST:PORT");
  board::ServiceSettings settings = opts.verification;
  settings.verifier = gameVerifier(opts.assets, argv0);
  // KiB to bytes: 4096 becomes 4,194,304. Without the option, the limit from ServiceSettings
  // stays.
  if (opts.maxUploadKb) settings.maxUploadBytes = static_cast<std::size_t>(*opts.maxUploadKb) << 10;
  settings.guessesPerMinute = opts.guessesPerMinute;
  settings.trustedProxies = opts.trustedProxies;
  board::LogFn log = opts.quiet ? board::LogFn{} : board::LogFn(logLine);
  std::size_t boardBytes = board::kDefaultStorageMemory;
  if (opts.cacheMb) {
    boardBytes = static_cast<std::size_t>(*opts.cacheMb) << 20;
    // The same size goes to both caches, so `--cache-mb 100` allows 100 MiB for boards and another
    // 100 MiB for replies. Without the option, each keeps its own default.
    settings.replyCacheBytes = boardBytes;
  }
  board::Service service(board::openStorage(opts.db, boardBytes), log, {}, settings);
  board::HttpOptions http = opts.http;
  http.log = log;
  // Gives the HTTP layer the same upload limit as the service; change them together.
  http.maxBodyBytes = settings.maxUploadBytes;
  board::HttpServer server(service, http);
  // Binding comes before the watcher starts, so an exception from here reaches main() with no
  // thread left to join.
  int port = server.bind(*address);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::atomic<bool> ended{false};
  // Asked again until the server has stopped: a signal may come before it listens.
  std::thread watcher([&] {
    while (!ended) {
      // Runs every 20 ms from the signal until run() has ended, so stop() must bear repeated calls
      // from a thread other than the one in run().
      if (stopAsked) server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  std::fprintf(stderr, "tiltway-board: serving on %s:%d\n", address->host.c_str(), port);
  try {
    server.run();
  } catch (...) {
    // The watcher must be told to end and be joined before the exception goes on: destroying a
    // std::thread that is still joinable terminates the program.
    ended = true;
    watcher.join();
    throw;
  }
  ended = true;
  watcher.join();
  return 0;
}

board::BoardRules rulesOf(const Options& o) {
  // Starts from the standard secret limits and replaces only those given. parse() has already held
  // both numbers to the int32 range.
  board::BoardRules rules = board::secretRules();
  if (o.maxScore) rules.maxScore = static_cast<std::int32_t>(*o.maxScore);
  if (o.maxSeconds) rules.maxSeconds = static_cast<std::int32_t>(*o.maxSeconds);
  return rules;
}

std::string describe(const board::BoardRules& r) {
  if (r.verified) return "ranking verified";
  if (!r.secret) return "ranking";
  return "secret score<=" + std::to_string(r.maxScore) + " seconds<=" + std::to_string(r.maxSeconds);
}

// The board of that name, or an error that names it.
board::BoardInfo boardNamed(board::Storage& storage, const std::string& name) {
  for (auto& b : storage.boards()) {
    if (b.name == name) return b;
  }
  // Thrown rather than returned, so the callers need no check; main() prints it and exits with 1.
  throw board::Error("there is no board named \"" + name + "\"");
}

// The operator's commands on the database; an exit code.
int operate(const Options& o) {
  // What each command takes besides --db, checked before the database is opened.
  static const std::map<std::string, std::pair<std::size_t, const char*>> kCommands = {
      {"new-board", {1, "a NAME"}},
      {"secret", {1, "a NAME"}},
      {"verified", {1, "a NAME"}},
      {"boards", {0, "no NAME"}},
      {"entries", {1, "a BOARD"}},
      {"remove", {2, "a BOARD and a NAME"}},
      {"ban", {2, "a BOARD and a NAME"}},
      {"unban", {2, "a BOARD and a NAME"}},
      {"backup", {0, "--to FILE and no NAME"}},
  };
  auto known = kCommands.find(o.command);
  if (known == kCommands.end()) return usage("unknown command " + o.command);
  // The count must match exactly: `ban` with only a board name is refused, as is `boards` with any
  // name.
  if (o.names.size() != known->second.first) return usage(o.command + " needs " + known->second.second);
  if (o.command == "backup" && o.to.empty()) return usage("backup needs --to FILE");
  if (o.command == "new-board") {
    if (!o.secret && (o.maxScore || o.maxSeconds)) return usage("--max-score and --max-seconds go with --secret");
    if (o.secret && o.verified) return usage("a board is --secret or --verified, not both");
    board::Service service(board::openStorage(o.db));
    // Both flags together were refused above, so the order of the tests does not matter. With
    // neither, the default rules apply.
    auto codes = service.createBoard(o.names[0], o.secret     ? rulesOf(o)
                                                 : o.verified ? board::verifiedRules()
                                                              : board::BoardRules{});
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
    // Called only for its exception: an unknown name stops here, before any rules are written.
    boardNamed(*storage, o.names[0]);
    // The rules are replaced as a whole: a limit not given returns to the secretRules() value, not
    // to what the board had before.
    storage->setRules(o.names[0], rulesOf(o));
    std::cout << o.names[0] << " is " << describe(rulesOf(o)) << "\n";
    return 0;
  }
  if (o.command == "verified") {
    boardNamed(*storage, o.names[0]);
    storage->setRules(o.names[0], board::verifiedRules());
    std::cout << o.names[0] << " is " << describe(board::verifiedRules()) << "\n";
    return 0;
  }
  if (o.command == "entries") {
    auto entries = storage->entries(boardNamed(*storage, o.names[0]).id, board::Order::SecondsAscending);
    // A --top larger than the board prints every entry.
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
      // Banning a name without an entry still succeeds; the result only decides what the message
      // says.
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
  // Reached only when a command is in kCommands but has no branch above, so a new command needs
  // both.
  return usage("unknown command " + o.command);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto opts = parse(argc, argv, error);
  if (!opts) return usage(error);
  try {
    if (opts->command == "serve") return serve(*opts, argv[0]);
    return operate(*opts);
  } catch (const board::Error& e) {
    std::cerr << "tiltway-board: " << e.what() << "\n";
    return 1;
  }
}
