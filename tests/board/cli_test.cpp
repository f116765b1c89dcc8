// tiltway-board on the command line: new-board prints a code pair, serve answers on loopback and
// logs writes with the private code masked.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <httplib.h>

#include "board_fixture.h"

namespace board::testing {
namespace {

// Runs the built program as a separate process and checks what a user at a shell would see: exit
// codes, printed text and served replies. Short commands run to their end through runBoard, and
// parseCodes picks the code pair out of the output. The serve command runs in a forked child owned
// by Server, which learns the port from the child's first line. The database file carries the
// board from new-board to serve.
struct Finished {
    int exitCode = -1;
    std::string out;
};

// Standard error is folded into the captured output, so usage and error messages can be checked
// there too. The arguments pass through the shell unquoted and split at spaces. A child ended by a
// signal gives -1.
Finished runBoard(const std::string& args) {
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
    explicit Server(const std::string& db) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            execl(TILTWAY_BOARD_BIN, TILTWAY_BOARD_BIN, "serve", "--db", db.c_str(), "--listen", "127.0.0.1:0", nullptr);
            // Reached only when execl fails; _exit keeps the forked copy from going on with the
            // test program.
            _exit(127);
        }
        // While the parent held this end open, the read loop in stop() would never reach end of
        // file.
        close(fds[1]);
        err_ = fdopen(fds[0], "r");
        char line[256];
        // The first line names the port: "tiltway-board: serving on 127.0.0.1:PORT".
        if (std::fgets(line, sizeof line, err_)) {
            first_ = line;
            // The last colon is the one before the port; the program name is followed by one too.
            // With no line or no colon port_ stays 0, which the test rejects.
            auto colon = first_.rfind(':');
            if (colon != std::string::npos) port_ = std::atoi(first_.c_str() + colon + 1);
        }
    }
    ~Server() {
        // Ends the child when a failed assertion leaves the test before it calls stop().
        if (pid_ > 0 && !stopped_) stop();
    }

    int port() const { return port_; }
    const std::string& firstLine() const { return first_; }

    // SIGTERM, then the rest of standard error and the exit code.
    std::pair<int, std::string> stop() {
        stopped_ = true;
        kill(pid_, SIGTERM);
        // Reading to end of file comes before waitpid, because a child blocked on a full pipe
        // could not exit.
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

// The width 127 leaves room for the closing zero in each 128-byte buffer. Output of another form
// gives empty codes, which fail the caller's length checks.
Codes parseCodes(const std::string& out) {
    Codes c;
    char priv[128] = {}, pub[128] = {};
    if (std::sscanf(out.c_str(), "private %127s public %127s", priv, pub) == 2) c = {priv, pub};
    return c;
}

TEST(Cli, NewBoardPrintsItsCodesAndServeAnswersWithThem) {
    TempDir dir;
    std::string db = (dir.path / "boards.db").string();
    Finished made = runBoard("new-board --db " + db + " ranking-01");
    ASSERT_EQ(made.exitCode, 0) << made.out;
    Codes c = parseCodes(made.out);
    ASSERT_EQ(c.privateCode.size(), 44u) << made.out;
    ASSERT_EQ(c.publicCode.size(), 24u) << made.out;

    Finished twice = runBoard("new-board --db " + db + " ranking-01");
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.out.find("exists already"), std::string::npos) << twice.out;

    Server server(db);
    ASSERT_GT(server.port(), 0) << server.firstLine();
    httplib::Client client("127.0.0.1", server.port());
    auto add = client.Get(("/lb/" + c.privateCode + "/add/9/9/61/Ana").c_str());
    ASSERT_TRUE(add);
    EXPECT_EQ(add->body, "OK");
    auto read = client.Get(("/lb/" + c.publicCode + "/pipe-seconds-asc").c_str());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->body.substr(0, 11), "9|9|61|Ana|");
    client.stop();

    auto [code, log] = server.stop();
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(log.find("GET /lb/****/add/9/9/61/Ana 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(c.privateCode), std::string::npos) << log;
}

// Wrong use exits with 2, apart from the 1 of a refused command such as a repeated board name.
TEST(Cli, WrongUseSaysHow) {
    for (const char* args : {"", "serve --listen 127.0.0.1:0", "serve --db x.db --listen nowhere", "new-board --db x.db",
                             "dance --db x.db"}) {
        Finished r = runBoard(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.out.find("usage: tiltway-board serve"), std::string::npos) << args;
    }
}

}  // namespace
}  // namespace board::testing
