// Tiltway as deploy/ sets it up, on loopback: nginx from the Debian archive in front, with TLS on
// a certificate the test makes, three tiltway-board services started by the systemd unit's own
// command line, one PostgreSQL set up by deploy/postgresql-setup.sql. Several clients add and
// read through the proxy while one service is killed; every acknowledged add must then be
// readable through every service, and the game's own client must reach the boards over https.
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "../board/board_fixture.h"
#include "../board/board_process.h"
#include "../engine/net/loopback_http.h"
#include "engine/net/net.h"
#include "game/online/highscores.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using board::Codes;
using board::testing::PostgresServer;
using board::testing::TempDir;

const fs::path kSource = TILTWAY_SOURCE_DIR;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// nginx writes a request's access line once it has sent the reply, so a client that has its
// answer may look before the line is there: the log as it is once it holds `last` (the line of
// the last request made), or as it is when a hung nginx has had far more time than it needs.
// It listens for the file's writes (inotify) rather than looking again at a pace.
std::string logHolding(const fs::path& p, const std::string& last) {
  const int writes = inotify_init1(IN_CLOEXEC);
  if (writes >= 0) inotify_add_watch(writes, p.c_str(), IN_MODIFY);
  std::string text = contents(p);
  for (int i = 0; i < 100 && text.find(last) == std::string::npos; ++i) {
    pollfd w{writes, POLLIN, 0};
    if (writes >= 0 && poll(&w, 1, 100) > 0) {
      char events[4096];
      if (read(writes, events, sizeof events) < 0) break;
    }
    text = contents(p);
  }
  if (writes >= 0) close(writes);
  return text;
}

// A command's exit code and output (both streams).
std::pair<int, std::string> shell(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return {-1, "cannot run " + command};
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  const int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

fs::path findProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin";
  std::stringstream dirs(path);
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && ::access((fs::path(d) / name).c_str(), X_OK) == 0) return fs::path(d) / name;
  return {};
}

// A port nothing listens on now (bound, then let go).
int freePort() {
  int port = 0;
  const int fd = tw::test::bindLoopback(port);
  ::close(fd);
  return port;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to, int& count) {
  for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size(), ++count)
    s.replace(at, from.size(), to);
  return s;
}

// A program of the test's own, its standard output and error in a file.
class Process {
 public:
  Process() = default;
  Process(std::vector<std::string> argv, const fs::path& log) { start(std::move(argv), log); }
  ~Process() { stop(); }
  Process(const Process&) = delete;

  void start(std::vector<std::string> argv, const fs::path& log) {
    argv_ = argv;
    log_ = log;
    pid_ = ::fork();
    if (pid_ == 0) {
      std::FILE* f = std::fopen(log.c_str(), "a");
      if (f) {
        ::dup2(fileno(f), 1);
        ::dup2(fileno(f), 2);
      }
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      _exit(127);
    }
  }
  void kill9() { end(SIGKILL); }
  void stop() { end(SIGTERM); }
  void restart() { start(argv_, log_); }
  bool running() const { return pid_ > 0; }

 private:
  void end(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::vector<std::string> argv_;
  fs::path log_;
};

struct Reply {
  long status = 0;
  std::string body, headers, error;
};

// One client's connection (kept alive between requests), trusting the test's certificate.
class Client {
 public:
  // From `source`, a loopback address of its own (127.0.0.2, ...), when given: another player.
  explicit Client(const fs::path& caFile, std::string source = {})
      : easy_(curl_easy_init()), ca_(caFile.string()), source_(std::move(source)) {}
  ~Client() { curl_easy_cleanup(easy_); }
  Client(const Client&) = delete;

  // `target`: the request line's target as sent, when not the URL's path (an absolute form).
  Reply get(const std::string& url, const std::vector<std::string>& headers = {}, const std::string& target = {}) {
    Reply r;
    curl_slist* list = nullptr;
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    curl_easy_reset(easy_);
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_CAINFO, ca_.c_str());
    if (!source_.empty()) curl_easy_setopt(easy_, CURLOPT_INTERFACE, ("host!" + source_).c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L);
    if (!target.empty()) curl_easy_setopt(easy_, CURLOPT_REQUEST_TARGET, target.c_str());
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &append);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &r.headers);
    const CURLcode rc = curl_easy_perform(easy_);
    if (rc != CURLE_OK) r.error = curl_easy_strerror(rc);
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &r.status);
    curl_slist_free_all(list);
    return r;
  }
  // The value of a header of the reply ("" when absent), names compared without case.
  static std::string header(const Reply& r, const std::string& name) {
    std::stringstream lines(r.headers);
    for (std::string l; std::getline(lines, l);) {
      if (l.size() <= name.size() || l[name.size()] != ':' || strncasecmp(l.c_str(), name.c_str(), name.size()) != 0)
        continue;
      std::string value = l.substr(name.size() + 1);
      value.erase(0, value.find_first_not_of(" \t"));
      while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
      return value;
    }
    return "";
  }

 private:
  static std::size_t append(char* data, std::size_t size, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
  }
  CURL* easy_;
  std::string ca_, source_;
};

// The names (field 1) of a board's read reply.
std::set<std::string> namesOf(const std::string& reply) {
  std::set<std::string> names;
  std::stringstream lines(reply);
  for (std::string l; std::getline(lines, l);)
    if (!l.empty()) names.insert(l.substr(0, l.find('|')));
  return names;
}

// Everything the deployment needs, made once for the program's tests.
struct Deployment {
  TempDir dir;
  fs::path nginx = findProgram("nginx");
  std::unique_ptr<PostgresServer> pg;
  std::string db;  // the services' database URL, as the role of the setup script
  Codes ranking, gifts;
  std::vector<int> servicePorts;
  std::vector<std::unique_ptr<Process>> services;
  std::string skip, failure;
  fs::path cert, key;

  Deployment() {
    if (nginx.empty()) {
      skip = "nginx is not installed (scripts/setup installs Debian's nginx)";
      return;
    }
    ::chmod(dir.path.c_str(), 0755);
    pg = std::make_unique<PostgresServer>();
    if (!pg->running()) {
      failure = "PostgreSQL did not start: " + pg->whyNot();
      return;
    }
    // The set-up of deploy/: a role of its own owning the database.
    const auto [setupCode, setupOut] =
        shell("psql '" + pg->url() + "' -v ON_ERROR_STOP=1 -v password=\"'deploy-test'\" -f " +
              (kSource / "deploy" / "postgresql-setup.sql").string());
    if (setupCode != 0) {
      failure = "deploy/postgresql-setup.sql failed: " + setupOut;
      return;
    }
    const std::string host = pg->url().substr(pg->url().find("host="));
    db = "postgresql:///tiltway?" + host.substr(0, host.find('&')) + "&user=tiltway&password=deploy-test";
    const auto made = board::testing::runBoard("new-board --db '" + db + "' ranking-01");
    ranking = board::testing::parseCodes(made.out);
    gifts = board::testing::parseCodes(board::testing::runBoard("new-board --db '" + db + "' --secret gift-codes").out);
    if (ranking.privateCode.empty()) {
      failure = "new-board failed: " + made.out;
      return;
    }
    // A certificate for 127.0.0.1 and localhost, made for this run.
    cert = dir.path / "cert.pem";
    key = dir.path / "key.pem";
    const auto [certCode, certOut] = shell(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost"
        " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
        key.string() + " -out " + cert.string());
    if (certCode != 0) {
      failure = "openssl could not make the certificate: " + certOut;
      return;
    }
    for (int i = 0; i < 3; ++i) {
      servicePorts.push_back(freePort());
      services.push_back(std::make_unique<Process>(serviceCommand(servicePorts.back()),
                                                   dir.path / ("service-" + std::to_string(i) + ".log")));
    }
    for (int port : servicePorts)
      if (!answers("http://127.0.0.1:" + std::to_string(port) + "/healthz")) {
        failure = "a service did not answer on " + std::to_string(port) + ": " + contents(dir.path / "service-0.log");
        return;
      }
    makeWebFiles();
  }

  // The unit's ExecStart, with the test's program, database and port.
  std::vector<std::string> serviceCommand(int port) const {
    std::stringstream unit(contents(kSource / "deploy" / "tiltway-board@.service"));
    std::string line;
    while (std::getline(unit, line) && !line.starts_with("ExecStart=")) {}
    if (!line.starts_with("ExecStart=")) return {"/bin/false"};
    int n = 0;
    line = replaceAll(line.substr(10), "/usr/local/bin/tiltway-board", TILTWAY_BOARD_BIN, n);
    line = replaceAll(line, "${TILTWAY_DB}", db, n);
    line = replaceAll(line, "%i", std::to_string(port), n);
    line = replaceAll(line, "/usr/local/share/tiltway/assets", (kSource / "assets").string(), n);
    std::vector<std::string> argv;
    std::stringstream words(line);
    for (std::string w; words >> w;) argv.push_back(w);
    return argv;
  }

  bool answers(const std::string& url) const {
    Client c(cert);
    for (int i = 0; i < 600; ++i) {
      if (c.get(url).status == 200) return true;
      std::this_thread::sleep_for(50ms);  // a condition with a generous limit, not a timing
    }
    return false;
  }

  void makeWebFiles() const {
    const fs::path web = dir.path / "web";
    fs::create_directories(web);
    std::ofstream(web / "index.html") << "<!doctype html><title>Tiltway</title>" << std::string(400, ' ');
    std::ofstream(web / "tiltway.js") << "console.log('tiltway');" << std::string(4000, ';');
    std::ofstream(web / "icon-192.png") << "png";
    shell("gzip -k -9 " + (web / "tiltway.js").string());
  }

  // deploy/nginx-tiltway.conf on the test's ports, certificate and folders; every place the test
  // rewrites must be found, so a change of the file that the test no longer follows shows here.
  std::string siteConfig(int https, int http, const std::string& rate, std::string& missing) const {
    std::string conf = contents(kSource / "deploy" / "nginx-tiltway.conf");
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"listen 443 ssl http2;", "listen 127.0.0.1:" + std::to_string(https) + " ssl http2;"},
        {"listen [::]:443 ssl http2;", ""},
        {"listen 80;", "listen 127.0.0.1:" + std::to_string(http) + ";"},
        {"listen [::]:80;", ""},
        {"/etc/letsencrypt/live/tiltway.example.org/fullchain.pem", cert.string()},
        {"/etc/letsencrypt/live/tiltway.example.org/privkey.pem", key.string()},
        {"/var/log/nginx/tiltway-access.log", (dir.path / "access.log").string()},
        {"root /srv/tiltway/web;", "root " + (dir.path / "web").string() + ";"},
        {"rate=20r/s", "rate=" + rate},
        {"server 127.0.0.1:8081", "server 127.0.0.1:" + std::to_string(servicePorts[0])},
        {"server 127.0.0.1:8082", "server 127.0.0.1:" + std::to_string(servicePorts[1])},
        {"server 127.0.0.1:8083", "server 127.0.0.1:" + std::to_string(servicePorts[2])},
    };
    for (const auto& [from, to] : edits) {
      int n = 0;
      conf = replaceAll(conf, from, to, n);
      if (n == 0) missing += " \"" + from + "\"";
    }
    return conf;
  }
};

Deployment& deployment() {
  static Deployment d;
  return d;
}

// One nginx in front of the services, on ports of its own.
class Proxy {
 public:
  Proxy(const Deployment& d, const std::string& name, const std::string& rate) {
    root_ = d.dir.path / name;
    fs::create_directories(root_ / "tmp");
    https = freePort();
    http = freePort();
    const std::string site = d.siteConfig(https, http, rate, missing);
    std::ofstream(root_ / "site.conf") << site;
    std::ofstream(root_ / "nginx.conf") << (::geteuid() == 0 ? "user root;\n" : "")
                                        << "daemon off;\nmaster_process on;\nworker_processes 2;\n"
                                        << "pid " << (root_ / "nginx.pid").string() << ";\n"
                                        << "error_log " << (root_ / "error.log").string() << " warn;\n"
                                        << "events { worker_connections 512; }\n"
                                        << "http {\n"
                                        << "  access_log " << (root_ / "all-access.log").string() << ";\n"
                                        << "  client_body_temp_path " << (root_ / "tmp/body").string() << ";\n"
                                        << "  proxy_temp_path " << (root_ / "tmp/proxy").string() << ";\n"
                                        << "  fastcgi_temp_path " << (root_ / "tmp/fastcgi").string() << ";\n"
                                        << "  uwsgi_temp_path " << (root_ / "tmp/uwsgi").string() << ";\n"
                                        << "  scgi_temp_path " << (root_ / "tmp/scgi").string() << ";\n"
                                        << "  include " << (root_ / "site.conf").string() << ";\n}\n";
    const auto [code, out] = shell(d.nginx.string() + " -t -p " + root_.string() + " -c " +
                                   (root_ / "nginx.conf").string() + " -e " + (root_ / "error.log").string());
    configOk = code == 0;
    configCheck = out;
    if (!configOk) return;
    process_.start({d.nginx.string(), "-p", root_.string(), "-c", (root_ / "nginx.conf").string(), "-e",
                    (root_ / "error.log").string()},
                   root_ / "nginx.out");
    up = d.answers(url("/time"));
  }
  ~Proxy() { process_.stop(); }
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(https) + path; }
  std::string errors() const { return contents(root_ / "error.log"); }
  const fs::path& root() const { return root_; }

  int https = 0, http = 0;
  bool configOk = false, up = false;
  std::string configCheck, missing;

 private:
  fs::path root_;
  Process process_;
};

class Despliegue : public ::testing::Test, public JuegoEnPrueba {
 protected:
  Deployment& d = deployment();
  void SetUp() override {
    if (!d.skip.empty()) GTEST_SKIP() << d.skip;
    ASSERT_TRUE(d.failure.empty()) << d.failure;
  }
  std::string add(const std::string& name, int score, int seconds, const std::string& text) const {
    return "/lb/" + d.ranking.privateCode + "/add/" + name + "/" + std::to_string(score) + "/" +
           std::to_string(seconds) + "/" + text;
  }
  std::string list() const { return "/lb/" + d.ranking.publicCode + "/pipe-seconds-asc"; }
  std::string direct(int i, const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(d.servicePorts[static_cast<std::size_t>(i)]) + path;
  }
};

TEST_F(Despliegue, TheUnitAndTheProxyConfigurationAreValid) {
  Proxy proxy(d, "check", "20r/s");
  EXPECT_EQ(proxy.missing, "") << "deploy/nginx-tiltway.conf no longer has what the test rewrites";
  EXPECT_TRUE(proxy.configOk) << proxy.configCheck;
  EXPECT_TRUE(proxy.up) << proxy.errors();
  const fs::path analyze = findProgram("systemd-analyze");
  if (analyze.empty()) {
    std::printf("systemd-analyze is not here: the unit is checked only by the services it started\n");
    return;
  }
  // The unit as installed, its program where the test has it.
  const fs::path unit = d.dir.path / "tiltway-board@8081.service";
  int n = 0;
  std::ofstream(unit) << replaceAll(contents(kSource / "deploy" / "tiltway-board@.service"),
                                    "/usr/local/bin/tiltway-board", TILTWAY_BOARD_BIN, n);
  const auto [code, out] = shell(analyze.string() + " verify " + unit.string());
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.find(unit.filename().string()), std::string::npos) << "no complaint about the unit: " << out;
}

TEST_F(Despliegue, EveryAcknowledgedAddIsReadThroughEveryServiceAfterOneWasKilled) {
  // The clients share one address here: the per-address limit is checked on its own below.
  Proxy proxy(d, "load", "100000r/s");
  ASSERT_TRUE(proxy.up) << proxy.configCheck << proxy.errors();
  constexpr int kClients = 6, kAdds = 80;
  std::mutex mutex;
  std::set<std::string> acknowledged;
  std::atomic<int> done{0}, failedAdds{0}, failedReads{0}, reads{0};
  std::vector<std::string> failures;
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t)
    clients.emplace_back([&, t] {
      Client c(d.cert);
      for (int i = 0; i < kAdds; ++i) {
        const std::string name = "c" + std::to_string(t) + "x" + std::to_string(i);
        const Reply r = c.get(proxy.url(add(name, t * 1000 + i, 100 + i, "n" + name)));
        if (r.status == 200 && r.body == "OK") {
          std::lock_guard lock(mutex);
          acknowledged.insert(name);
        } else {
          ++failedAdds;
          std::lock_guard lock(mutex);
          failures.push_back(name + ": " + std::to_string(r.status) + " " + r.body + r.error);
        }
        ++done;
        if (i % 4 == 3) {
          ++reads;
          if (c.get(proxy.url(list())).status != 200) ++failedReads;
        }
      }
    });
  // One service dies by kill -9 a third of the way in.
  while (done < kClients * kAdds / 3) std::this_thread::sleep_for(1ms);
  d.services[1]->kill9();
  const int atKill = done;
  for (auto& t : clients) t.join();
  EXPECT_EQ(failedAdds, 0) << "the proxy passes a request that met the dead service on: "
                           << ::testing::PrintToString(failures);
  EXPECT_EQ(failedReads, 0);

  // Every acknowledged add, through both living services, through the proxy, and through the
  // killed one once it is back (systemd's Restart=on-failure).
  d.services[1]->restart();
  ASSERT_TRUE(d.answers(direct(1, "/healthz")));
  Client c(d.cert);
  std::vector<std::pair<std::string, std::string>> readers = {{"service 1", direct(0, list())},
                                                              {"service 2 (killed, started again)", direct(1, list())},
                                                              {"service 3", direct(2, list())},
                                                              {"the proxy", proxy.url(list())}};
  for (const auto& [who, url] : readers) {
    const Reply r = c.get(url);
    ASSERT_EQ(r.status, 200) << who << r.error;
    const std::set<std::string> names = namesOf(r.body);
    int missing = 0;
    for (const std::string& name : acknowledged) missing += !names.count(name);
    EXPECT_EQ(missing, 0) << who << " misses " << missing << " of " << acknowledged.size() << " acknowledged adds";
  }
  // Each service answered its share (its access log: one line per request).
  std::string shares;
  for (int i = 0; i < 3; ++i) {
    const std::string log = contents(d.dir.path / ("service-" + std::to_string(i) + ".log"));
    std::size_t adds = 0;
    for (std::size_t at = 0; (at = log.find("/add/c", at)) != std::string::npos; ++at) ++adds;
    EXPECT_GT(adds, 0u) << "service " << i + 1 << " answered no add";
    shares += " " + std::to_string(adds);
  }
  std::printf(
      "deployment: %d clients, %zu adds acknowledged of %d, %d failed, %d reads (%d failed), service 2 killed "
      "after %d adds; adds answered by each service:%s\n",
      kClients, acknowledged.size(), kClients * kAdds, failedAdds.load(), reads.load(), failedReads.load(), atKill,
      shares.c_str());
}

TEST_F(Despliegue, TheProxyCompressesCachesRedirectsAndMasksTheCodes) {
  Proxy proxy(d, "front", "100000r/s");
  ASSERT_TRUE(proxy.up) << proxy.configCheck << proxy.errors();
  Client c(d.cert);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(c.get(proxy.url(add("g" + std::to_string(i), i, 500 + i, "Gzip"))).body, "OK");
  const Reply board = c.get(proxy.url(list()), {"Accept-Encoding: gzip"});
  EXPECT_EQ(board.status, 200);
  EXPECT_EQ(Client::header(board, "Content-Encoding"), "gzip") << board.headers;
  const Reply page = c.get(proxy.url("/"));
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(Client::header(page, "Cache-Control"), "no-cache") << "the service worker checks every file";
  const Reply program = c.get(proxy.url("/tiltway.js"), {"Accept-Encoding: gzip"});
  EXPECT_EQ(Client::header(program, "Content-Encoding"), "gzip") << "the .gz beside it";
  EXPECT_EQ(Client::header(program, "Cache-Control"), "no-cache");
  EXPECT_EQ(Client::header(c.get(proxy.url("/icon-192.png")), "Cache-Control"), "public, max-age=86400");
  EXPECT_EQ(c.get(proxy.url("/time")).status, 200) << "the web build's network time";
  EXPECT_EQ(c.get(proxy.url("/metrics")).status, 404) << "the operator's pages stay on the services' own addresses";
  EXPECT_EQ(c.get(proxy.url("/healthz")).status, 404);
  const Reply plain = c.get("http://127.0.0.1:" + std::to_string(proxy.http) + "/lb/x");
  EXPECT_EQ(plain.status, 301);
  EXPECT_TRUE(Client::header(plain, "Location").starts_with("https://")) << plain.headers;
  // A code hidden in the other ways a target can be written is masked too.
  c.get(proxy.url("/lb//" + d.ranking.privateCode + "/add/dbl/1/1/x"));
  c.get(proxy.url("/"), {}, proxy.url(add("abs", 1, 1, "x")));
  c.get("http://127.0.0.1:" + std::to_string(proxy.http) + add("plain", 1, 1, "x"));
  const std::string access = logHolding(d.dir.path / "access.log", "/add/plain/");
  EXPECT_NE(access.find("/lb//****/add/dbl/"), std::string::npos) << access;
  EXPECT_NE(access.find("/lb/****/add/g3/3/503/Gzip"), std::string::npos) << access.substr(0, 300);
  EXPECT_NE(access.find("/lb/****/add/plain/"), std::string::npos) << "plain http is logged masked too";
  EXPECT_EQ(access.find(d.ranking.privateCode), std::string::npos) << "no private code in nginx's access log";
  EXPECT_EQ(contents(proxy.root() / "all-access.log").find(d.ranking.privateCode), std::string::npos)
      << "nor in the machine's own access log";
  EXPECT_EQ(access.find(d.ranking.publicCode), std::string::npos);
}

TEST_F(Despliegue, OneAddressIsLimitedAsTheConfigurationSays) {
  Proxy proxy(d, "limited", "20r/s");
  ASSERT_TRUE(proxy.up) << proxy.configCheck << proxy.errors();
  Client c(d.cert);
  std::vector<long> statuses;
  for (int i = 0; i < 400; ++i) statuses.push_back(c.get(proxy.url(list())).status);
  // burst=40 with nodelay: 41 at once, then 20 a second; the proxy's readiness check (/time, under
  // the same limit) took one of the 41.
  const auto firstRefused = std::find(statuses.begin(), statuses.end(), 429);
  EXPECT_GE(firstRefused - statuses.begin(), 40);
  EXPECT_NE(firstRefused, statuses.end()) << "400 requests in a row from one address were all answered";
  std::printf("rate limit: %td of 400 answered before the first 429, %td refused\n", firstRefused - statuses.begin(),
              std::count(statuses.begin(), statuses.end(), 429));
  Client other(d.cert, "127.0.0.2");
  EXPECT_EQ(other.get(proxy.url(list())).status, 200) << "another address has a limit of its own";
}

// The services trust nginx's X-Forwarded-For (the unit's --trusted-proxy): the limit on gift-code
// guesses counts each player, not everyone behind the proxy together.
TEST_F(Despliegue, GuessesAreCountedPerPlayerBehindTheProxy) {
  Proxy proxy(d, "guesses", "100000r/s");
  ASSERT_TRUE(proxy.up) << proxy.configCheck << proxy.errors();
  Client guesser(d.cert, "127.0.0.3"), player(d.cert, "127.0.0.4");
  Reply r;
  int guesses = 0;
  // A guess goes to any of the services, and each keeps its own count: three times the limit.
  for (; guesses < 400 && r.status != 429; ++guesses)
    r = guesser.get(proxy.url("/lb/" + d.gifts.publicCode + "/pipe-get/" + std::to_string(100000 + guesses)));
  EXPECT_EQ(r.status, 429) << "the guesser is stopped";
  EXPECT_NE(Client::header(r, "Retry-After"), "") << "by the service's guess limit, not by nginx";
  EXPECT_EQ(player.get(proxy.url("/lb/" + d.gifts.publicCode + "/pipe-get/7777")).status, 200)
      << "another player is not";
  std::printf("guess limit behind the proxy: the guesser refused at its guess %d, another player answered\n", guesses);
}

TEST_F(Despliegue, TheGamesClientReachesTheBoardsOverHttps) {
  Proxy proxy(d, "game", "20r/s");
  ASSERT_TRUE(proxy.up) << proxy.configCheck << proxy.errors();
  Client c(d.cert);
  ASSERT_EQ(c.get(proxy.url(add("4242", 4242, 3, "Arriba"))).body, "OK");
  {
    tw::HttpClient trusting(tw::HttpOptions{.caFile = d.cert.string()});
    tw::HttpClient systemStore;
    auto good = trusting.get(proxy.url(list()));
    auto refused = systemStore.get(proxy.url(list()));
    for (int i = 0; i < 1200 && !(good->isDone() && refused->isDone()); ++i) {
      trusting.pollFor(50ms);
      systemStore.pollFor(50ms);
    }
    EXPECT_FALSE(good->failed()) << good->error();
    EXPECT_NE(good->text().find("|Arriba|"), std::string::npos);
    EXPECT_TRUE(refused->failed()) << "a certificate the system does not trust is refused";
    EXPECT_NE(refused->error().find("certificate"), std::string::npos) << refused->error();
  }
  // The real game, set up as a deployment sets it: webURL, the board's codes and the CA file.
  ::setenv("TILTWAY_WEBURL", proxy.url("/lb/").c_str(), 1);
  ::setenv("TILTWAY_RANKING_01_PRIVATECODE", d.ranking.privateCode.c_str(), 1);
  ::setenv("TILTWAY_RANKING_01_PUBLICCODE", d.ranking.publicCode.c_str(), 1);
  ::setenv("TILTWAY_HTTPCAFILE", d.cert.string().c_str(), 1);
  opciones = opcionesDelJuego();
  crear();
  primerInicioHecho(store());
  cargarEscena();
  ASSERT_FALSE(HasFatalFailure());
  Highscores& tablero = de<Highscores>("Highscores1");
  tablero.Actualizar();
  for (int i = 0; i < 600 && !enElLog("actualizando...") && !enElLog("Error Downloading"); ++i) {
    frames(1);
    juego->http().pollFor(20ms);
  }
  EXPECT_FALSE(enElLog("Error Downloading")) << proxy.errors();
  EXPECT_EQ(tablero.NombresString[0], "Arriba");
  for (const char* v :
       {"TILTWAY_WEBURL", "TILTWAY_RANKING_01_PRIVATECODE", "TILTWAY_RANKING_01_PUBLICCODE", "TILTWAY_HTTPCAFILE"})
    ::unsetenv(v);
}

}  // namespace
}  // namespace tiltway::prueba
