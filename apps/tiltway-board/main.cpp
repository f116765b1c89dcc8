// tiltway-board: Tiltway's leaderboard service.
//
//   tiltway-board serve --db FILE|postgresql://... --listen HOST:PORT [--threads N] [--quiet]
//   tiltway-board new-board --db FILE|postgresql://... NAME
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"

namespace {

// Turns the command line into one of two jobs against the same storage. parse() fills Options or
// an error text, and main() then either creates a board and prints its two codes, or binds a
// server and runs it until a signal asks it to stop. During serving, three parties share two
// flags: the signal handler sets stopAsked, the watcher thread polls it and calls stop(), and main
// sets ended to let the watcher go. Bad arguments exit with 2, a board::Error with 1.
constexpr const char* kUsage =
    "usage: tiltway-board serve --db FILE|postgresql://... --listen HOST:PORT [--threads N] [--quiet]\n"
    "       tiltway-board new-board --db FILE|postgresql://... NAME\n";

int usage(const std::string& why) {
    std::cerr << "tiltway-board: " << why << "\n" << kUsage;
    return 2;
}

struct Options {
    std::string command, db, listen, name;
    int threads = 8;
    bool quiet = false;
};

// Returns nullopt with error filled in for a bad line. It does not check which option belongs to
// which command; main() does that, for instance refusing a NAME given to serve.
std::optional<Options> parse(int argc, char** argv, std::string& error) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        error = "no command";
        return std::nullopt;
    }
    o.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Moves i onto the value it takes, so the loop's own ++i then steps past it: for "serve
        // --threads 4", i goes from 1 to 2 here and the loop goes on at 3.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string threads;
        if (args[i] == "--db") {
            if (!value(o.db)) return error = "--db needs a value", std::nullopt;
        } else if (args[i] == "--listen") {
            if (!value(o.listen)) return error = "--listen needs a value", std::nullopt;
        } else if (args[i] == "--threads") {
            // atoi gives 0 for text that is not a number, so the < 1 test turns away "abc" as well
            // as 0 and negatives.
            if (!value(threads) || (o.threads = std::atoi(threads.c_str())) < 1) return error = "--threads needs a number", std::nullopt;
        } else if (args[i] == "--quiet") {
            o.quiet = true;
        } else if (!args[i].starts_with("--") && o.name.empty()) {
            // Only the first bare word becomes the name; a second one falls through to the unknown
            // argument error.
            o.name = args[i];
        } else {
            error = "unknown argument " + args[i];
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

void logLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto opts = parse(argc, argv, error);
    if (!opts) return usage(error);
    try {
        if (opts->command == "new-board") {
            if (opts->name.empty()) return usage("new-board needs a NAME");
            board::Service service(board::openStorage(opts->db));
            auto codes = service.createBoard(opts->name);
            std::cout << "private " << codes.privateCode << "\npublic " << codes.publicCode << "\n";
            return 0;
        }
        if (opts->command == "serve") {
            if (!opts->name.empty()) return usage("unknown argument " + opts->name);
            auto address = board::parseListenAddress(opts->listen);
            if (!address) return usage("--listen needs HOST:PORT");
            board::Service service(board::openStorage(opts->db), opts->quiet ? board::LogFn{} : board::LogFn(logLine));
            board::HttpServer server(service, opts->threads);
            // The port printed below is the one bind() returns, not one read back from the option.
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
                // The watcher must be joined on this path too: destroying a thread that is still
                // joinable ends the process, and the watcher uses server, which goes away as the
                // exception leaves this block.
                ended = true;
                watcher.join();
                throw;
            }
            ended = true;
            watcher.join();
            return 0;
        }
        return usage("unknown command " + opts->command);
    } catch (const board::Error& e) {
        std::cerr << "tiltway-board: " << e.what() << "\n";
        return 1;
    }
}
