// The game's time query against a real NTP server: chrony, started here as a server on
// 127.0.0.1 at a free high port with its own clock as the reference, never touching the
// machine's clock, its files in a temporary folder.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/economy/ntp.h"
#include "tests/engine/net/udp_responder.h"

extern char** environ;

namespace tiltway {
namespace {

namespace fs = std::filesystem;

// A port no one listens on now; chronyd takes it a moment later.
std::uint16_t puertoLibre() {
  const int fd = tw::testing::UdpResponder::bound();
  const std::uint16_t puerto = tw::testing::UdpResponder::portOf(fd);
  ::close(fd);
  return puerto;
}

std::string buscarChronyd() {
  for (const char* d : {"/usr/sbin", "/usr/bin", "/sbin", "/usr/local/sbin"})
    if (fs::exists(fs::path(d) / "chronyd")) return (fs::path(d) / "chronyd").string();
  return {};
}

class Chrony {
 public:
  Chrony() {
    const std::string chronyd = buscarChronyd();
    if (chronyd.empty()) {
      problema_ = "chronyd is not installed (scripts/setup installs chrony)";
      return;
    }
    char plantilla[] = "/tmp/tiltway-chrony-XXXXXX";
    if (!::mkdtemp(plantilla)) {
      problema_ = "no temporary folder";
      return;
    }
    dir_ = plantilla;
    fs::permissions(dir_, fs::perms::all);  // chronyd may drop to an unprivileged user
    puerto_ = puertoLibre();
    std::ofstream(dir_ / "chrony.conf") << "port " << puerto_ << "\n"
                                        << "bindaddress 127.0.0.1\n"
                                        << "allow 127.0.0.1\n"
                                        << "local stratum 10\n"
                                        << "cmdport 0\n"
                                        << "pidfile " << (dir_ / "chronyd.pid").string() << "\n";
    std::vector<std::string> args{chronyd, "-x", "-d", "-f", (dir_ / "chrony.conf").string()};
    if (::geteuid() == 0) args.insert(args.end(), {"-u", "nobody"});  // serve without root
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    const std::string log = (dir_ / "chronyd.log").string();
    posix_spawn_file_actions_addopen(&acciones, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&acciones, 1, 2);
    if (posix_spawn(&pid_, chronyd.c_str(), &acciones, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
      problema_ = "chronyd could not be started";
    }
    posix_spawn_file_actions_destroy(&acciones);
  }
  ~Chrony() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  const std::string& problema() const { return problema_; }
  std::uint16_t puerto() const { return puerto_; }
  bool vivo() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Until chronyd's UDP port shows in the kernel's socket table; false if chronyd ends first.
  bool esperarPuerto() const {
    char puertoHex[8];
    std::snprintf(puertoHex, sizeof puertoHex, ":%04X ", puerto_);
    while (vivo()) {
      std::ifstream tabla("/proc/net/udp");
      for (std::string linea; std::getline(tabla, linea);)
        if (linea.find(puertoHex) != std::string::npos) return true;
      std::this_thread::yield();
    }
    return false;
  }
  std::string log() const {
    std::ifstream in(dir_ / "chronyd.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path dir_;
  std::uint16_t puerto_ = 0;
  pid_t pid_ = -1;
  std::string problema_;
};

// Seconds since 1970 of a local date-time, read back in the same time zone.
std::int64_t segundosDe(const FechaHora& f) {
  std::tm tm{};
  tm.tm_mday = f.dia, tm.tm_mon = f.mes - 1, tm.tm_year = f.ano - 1900;
  tm.tm_hour = f.hora, tm.tm_min = f.minuto, tm.tm_sec = f.segundo, tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

TEST(ServidorChrony, TheGamesQueryReadsTheDateOfARealServer) {
  Chrony chrony;
  if (!chrony.problema().empty()) GTEST_SKIP() << chrony.problema();
  tw::Engine e;
  tw::SocketUdp red;
  tw::UdpQueries consultas(red);
  e.provide<tw::UdpQueries>(&consultas);
  e.config().set("ntpServer", "127.0.0.1");
  e.config().set("ntpPort", std::to_string(chrony.puerto()));
  // chronyd takes a moment to open its port (a query before is refused at once): ask once it
  // listens, however long a loaded machine makes that take.
  if (!chrony.esperarPuerto()) GTEST_SKIP() << "chronyd ended before it listened: " << chrony.log();
  const std::optional<FechaHora> f = NTP::GetNetworkTime(e);
  ASSERT_TRUE(f) << "chronyd listens but did not answer: " << chrony.log();
  // chrony serves the machine's clock: the same date, give or take a few minutes.
  const std::int64_t ahora = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_LT(std::llabs(segundosDe(*f) - ahora), 600) << NTP::textoFecha(*f);
  const std::string texto = NTP::textoFecha(*f);
  EXPECT_EQ(ControlTiempo::fechaEspana(texto, 0), f->dia);
  EXPECT_EQ(ControlTiempo::fechaEspana(texto, 1), f->mes);
  EXPECT_EQ(ControlTiempo::fechaEspana(texto, 2), f->ano);
}

}  // namespace
}  // namespace tiltway
