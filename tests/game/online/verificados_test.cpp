// Verified boards on the real tiltway-board program: the runs of an upload are the autopilot's
// real best runs of the block's ten tracks, played back by the service on the game's own
// simulation. A true upload ranks; an edited, forged, misplaced, foreign or oversized one is
// refused with its reason, and a full queue answers 503 with Retry-After. And the game's side:
// an installation whose best runs are kept uploads them, on the program and on its own
// embedded default, whose boards are verified.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/core/base64.h"
#include "engine/replay/replay.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/common/repeticion.h"
#include "game/game.h"
#include "game/online/highscores.h"
#include "game/online/respuesta_tablero.h"
#include "tests/board/board_fixture.h"
#include "tests/board/board_process.h"
#include "tests/game/common/servicio_compartido.h"
#include "tests/game/economy/entorno_tienda.h"

namespace tiltway::prueba {
namespace {

using board::testing::Server;
using board::testing::TempDir;

// The autopilot's best run of a campaign track, as the game keeps it.
tw::Replay vueltaDe(int pista) {
  auto opciones = opcionesDelJuego();
  opciones.seed += static_cast<unsigned>(pista);
  EscenarioSinVentana escenario(opciones, 1 / 60.f);
  PartidaAutopiloto p;
  p.pista = pista;
  const ResultadoAutopiloto r = jugarConAutopiloto(escenario, p);
  EXPECT_TRUE(r.terminada()) << "track " << pista << ": " << r.motivo;
  const auto& vuelta = escenario.runtime().replays().lastFinished();
  EXPECT_TRUE(vuelta.has_value()) << "track " << pista;
  return vuelta.value_or(tw::Replay{});
}

// The runs of the first block (tracks 1 to 10) and of track 11, made once for the program.
struct Vueltas {
  std::vector<tw::Replay> bloque;
  tw::Replay once;
};
const Vueltas& vueltas() {
  static const Vueltas v = [] {
    Vueltas out;
    for (int pista = 1; pista <= 10; ++pista) out.bloque.push_back(vueltaDe(pista));
    out.once = vueltaDe(11);
    return out;
  }();
  return v;
}

int suma(const std::vector<tw::Replay>& runs) {
  int s = 0;
  for (const auto& r : runs) s += segundosDeRecord(r.result.time);
  return s;
}

std::string subida(const std::vector<std::string>& archivos, int segundos, const std::string& nombre = "Ana") {
  nlohmann::json replays = nlohmann::json::array();
  for (const auto& a : archivos) replays.push_back(tw::base64Encode(a));
  return nlohmann::json{{"name", nombre}, {"code", 4242}, {"seconds", segundos}, {"replays", replays}}.dump();
}

std::vector<std::string> archivos(const std::vector<tw::Replay>& runs) {
  std::vector<std::string> out;
  for (const auto& r : runs) out.push_back(tw::encodeReplay(r));
  return out;
}

// A run that claims to finish track 1 in most of an hour: its first second is the real run's,
// then the match is paused for the rest. Playing it back takes a while (a second or two), and it
// never reaches the finish.
tw::Replay vueltaLenta() {
  tw::Replay r = vueltas().bloque[0];
  r.frames.resize(60);
  r.frames.resize(59 * 60 * 60, tw::ReplayInput{});
  r.events = {{60, "ContainerMenuPartidas.pausar"}};
  r.result.time = 59 * 60 - 1;
  return r;
}

// Shuts the service down before the upload under way is waited for, whatever the test found.
struct SubidaDeFondo {
  Server& servidor;
  std::thread hilo;
  ~SubidaDeFondo() {
    servidor.kill9();
    if (hilo.joinable()) hilo.join();
  }
};

class Verificados : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vueltas().bloque.size(), 10u);
    db_ = (dir_.path / "boards.db").string();
    const auto hecho = board::testing::runBoard("new-board --db " + db_ + " --verified ranking-01");
    ASSERT_EQ(hecho.exitCode, 0) << hecho.out;
    codigos_ = board::testing::parseCodes(hecho.out);
  }
  void servir(std::vector<std::string> opciones = {}) {
    opciones.insert(opciones.end(), {"--assets", tw::findAssets(nullptr).string()});
    servidor_ = std::make_unique<Server>(db_, opciones);
    ASSERT_GT(servidor_->port(), 0) << servidor_->firstLine();
  }
  httplib::Result subir(const std::string& cuerpo) {
    httplib::Client c("127.0.0.1", servidor_->port());
    c.set_read_timeout(120, 0);
    return c.Post(("/lb/" + codigos_.privateCode + "/add-verified").c_str(), cuerpo, "text/plain");
  }
  std::string tablero() {
    httplib::Client c("127.0.0.1", servidor_->port());
    auto r = c.Get(("/lb/" + codigos_.publicCode + "/pipe-seconds-asc").c_str());
    return r ? r->body : "(no reply)";
  }

  TempDir dir_;
  std::string db_;
  board::Codes codigos_;
  std::unique_ptr<Server> servidor_;
};

TEST_F(Verificados, TheAutopilotsBestRunsRankAndAPlainAddIsRefused) {
  servir();
  const int segundos = suma(vueltas().bloque);
  auto r = subir(subida(archivos(vueltas().bloque), segundos));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(r->body, "OK");
  EXPECT_TRUE(tablero().starts_with("4242|4242|" + std::to_string(segundos) + "|Ana|")) << tablero();

  httplib::Client c("127.0.0.1", servidor_->port());
  auto plano = c.Get(("/lb/" + codigos_.privateCode + "/add/7/7/1/Tramposo").c_str());
  ASSERT_TRUE(plano);
  EXPECT_EQ(plano->status, 403);
  EXPECT_NE(plano->body.find("add-verified"), std::string::npos) << plano->body;
  EXPECT_EQ(tablero().find("Tramposo"), std::string::npos) << tablero();
  EXPECT_NE(board::testing::runBoard("boards --db " + db_).out.find("ranking verified"), std::string::npos);
}

TEST_F(Verificados, RunsThatDoNotProveTheClaimAreRefusedWithTheirReason) {
  servir();
  const auto& bloque = vueltas().bloque;
  const int segundos = suma(bloque);
  struct Caso {
    std::string que;
    std::vector<std::string> archivos;
    int segundos;
    std::string motivo;  // in the body of the 422
  };
  std::vector<Caso> casos;
  {
    auto a = archivos(bloque);
    a[4][a[4].size() / 2] ^= 0x5a;
    casos.push_back({"one byte edited", a, segundos, "run 5: the file is damaged"});
  }
  casos.push_back({"a claim lower than the runs", archivos(bloque), segundos - 3,
                   "the runs add up to " + std::to_string(segundos) + " s, the upload claims " +
                       std::to_string(segundos - 3) + " s"});
  {
    // The replay's own time cut short, its checksum made again: only playing it shows the lie.
    auto runs = bloque;
    runs[2].result.time -= 2;
    casos.push_back(
        {"a run whose time is cut short", archivos(runs), suma(runs), "run 3 (track 3): the run finished in"});
  }
  {
    auto runs = bloque;
    runs[9] = vueltas().once;
    casos.push_back({"a run of another track", archivos(runs), suma(runs),
                     "run 10 (track 11) is of a track this board does not take"});
  }
  {
    // Track 11's run passed off as track 10's.
    auto runs = bloque;
    runs[9] = vueltas().once;
    runs[9].info.track = 10;
    casos.push_back({"a run of another track named as this one's", archivos(runs), suma(runs),
                     "run 10 (track 10): the track's map code is not the replay's"});
  }
  {
    auto runs = bloque;
    runs[0].version = tw::kReplayFormatVersion + 1;
    casos.push_back({"another format version", archivos(runs), segundos, "run 1: the replay is of format version"});
  }
  {
    auto runs = bloque;
    runs[6] = runs[5];
    casos.push_back({"one track twice", archivos(runs), suma(runs), "run 7 (track 6): a second run of that track"});
  }
  {
    auto runs = bloque;
    runs.pop_back();
    casos.push_back({"nine runs", archivos(runs), suma(runs), "each of its 10 tracks; the upload holds 9"});
  }
  for (const Caso& c : casos) {
    auto r = subir(subida(c.archivos, c.segundos));
    ASSERT_TRUE(r) << c.que;
    EXPECT_EQ(r->status, 422) << c.que << ": " << r->body;
    EXPECT_NE(r->body.find(c.motivo), std::string::npos) << c.que << ": " << r->body;
  }
  EXPECT_EQ(tablero(), "");
}

TEST_F(Verificados, MalformedAndOversizedUploadsAreRefusedBeforeAnyRunPlays) {
  servir({"--max-upload-kb", "64"});
  const std::string bien = subida(archivos(vueltas().bloque), suma(vueltas().bloque));
  ASSERT_LT(bien.size(), 64u << 10);
  struct Caso {
    std::string cuerpo;
    int estado;
    std::string motivo;
  };
  const Caso casos[] = {
      {"not json", 400, "not a JSON object"},
      {R"({"name": "Ana", "code": 1, "seconds": 10})", 400, "\"replays\""},
      {R"({"name": "Ana", "code": "1", "seconds": 10, "replays": ["AAAA"]})", 400, "\"code\""},
      {R"({"name": "Ana", "code": 1, "seconds": 0, "replays": ["AAAA"]})", 400, "\"seconds\""},
      {R"({"name": "Ana", "code": 1, "seconds": 10, "replays": ["not base64!"]})", 400, "replay 1 is not a file"},
      {R"({"name": "", "code": 1, "seconds": 10, "replays": ["AAAA"]})", 400, "empty name"},
      {bien + std::string(70 << 10, ' '), 413, "larger than 65536 bytes"},
  };
  for (const Caso& c : casos) {
    auto r = subir(c.cuerpo);
    ASSERT_TRUE(r) << c.cuerpo.substr(0, 60);
    EXPECT_EQ(r->status, c.estado) << c.cuerpo.substr(0, 60) << ": " << r->body;
    EXPECT_NE(r->body.find(c.motivo), std::string::npos) << c.cuerpo.substr(0, 60) << ": " << r->body;
  }

  // A head that announces too much is answered at once: not a byte of its body is awaited.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(servidor_->port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const std::string cabeza =
      "POST /lb/" + codigos_.privateCode + "/add-verified HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n";
  ASSERT_EQ(send(fd, cabeza.data(), cabeza.size(), MSG_NOSIGNAL), static_cast<ssize_t>(cabeza.size()));
  std::string respuesta;
  for (int i = 0; i < 600 && respuesta.find("\r\n\r\n") == std::string::npos; ++i) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    respuesta.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  EXPECT_TRUE(respuesta.starts_with("HTTP/1.1 413")) << respuesta;

  // The same service still verifies a true upload.
  auto r = subir(bien);
  if (!r) std::printf("no answer; the service said:\n%s\n", servidor_->stop().second.c_str());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200) << r->body;
}

// How many uploads the service is verifying now, as /metrics says.
int enCurso(int puerto) {
  httplib::Client c("127.0.0.1", puerto);
  auto r = c.Get("/metrics");
  if (!r) return -1;
  const std::string clave = "\ntiltway_board_verifications_in_flight ";
  const auto at = r->body.find(clave);
  return at == std::string::npos ? -1 : std::atoi(r->body.c_str() + at + clave.size());
}

TEST_F(Verificados, AFullQueueAnswers503WithRetryAfter) {
  servir({"--verify-workers", "1", "--verify-queue", "1", "--verify-time-limit", "600"});
  auto lentas = vueltas().bloque;
  lentas[0] = vueltaLenta();
  const std::string lenta = subida(archivos(lentas), suma(lentas));
  SubidaDeFondo primera{*servidor_, std::thread([&] { subir(lenta); })};
  for (int i = 0; i < 1000 && enCurso(servidor_->port()) != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(enCurso(servidor_->port()), 1);

  auto r = subir(subida(archivos(vueltas().bloque), suma(vueltas().bloque)));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 503) << r->body;
  EXPECT_TRUE(r->has_header("Retry-After"));
  EXPECT_GE(std::atoi(r->get_header_value("Retry-After").c_str()), 1);
}

TEST_F(Verificados, ARunThatTakesLongerThanTheLimitIsRefused) {
  servir({"--verify-time-limit", "0.1"});
  auto lentas = vueltas().bloque;
  lentas[0] = vueltaLenta();
  auto r = subir(subida(archivos(lentas), suma(lentas)));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 422) << r->body;
  EXPECT_NE(r->body.find("run 1 (track 1): playing it back took longer than the service allows"), std::string::npos)
      << r->body;
}

// One installation whose first block is done with the autopilot's runs, kept as the game keeps
// its best runs (all of them, or all but `sinVuelta`'s).
class Instalacion : public JuegoDePrueba {
 public:
  explicit Instalacion(Ajustes ajustes) : ajustes_(std::move(ajustes)) {}

  void empezar(const std::string& quien, const std::string& nombre, int codigo, int sinVuelta = 0) {
    carpeta(quien);
    std::filesystem::create_directories(datos / "replays");
    for (const tw::Replay& v : vueltas().bloque) {
      if (v.info.track == sinVuelta) continue;
      char archivo[32];
      std::snprintf(archivo, sizeof archivo, "track-%03d.twr", v.info.track);
      std::string error;
      ASSERT_TRUE(tw::writeReplayFile(datos / "replays" / archivo, v, error)) << error;
    }
    arrancar([&](tw::SettingsStore& s) {
      claves::escribir(s, claves::MdesBlo, 11);
      for (const tw::Replay& v : vueltas().bloque)
        claves::escribir(s, claves::RecordInt(v.info.track), segundosDeRecord(v.result.time));
      claves::escribir(s, claves::Name, nombre);
      claves::escribir(s, claves::CodigoJugador, codigo);
    });
  }
  Highscores& tablero() { return de<Highscores>("Highscores1"); }
  // The board's panel opened and refreshed, and the requests it leads to answered.
  void refrescar() {
    tablero().AbrirMenu();
    tablero().Actualizar();
    frames(12);
  }
  // The first block's board as its service has it.
  std::string enElServicio() {
    Tableros& t = *tableros(engine());
    auto r = runtime().http().get(peticionLeer(t.webURL(), t.codigos("ranking-01").publicCode));
    for (int i = 0; i < 400 && !r->isDone(); ++i) runtime().http().pollFor(std::chrono::milliseconds(50));
    return r->text();
  }

 protected:
  void configurar(Ajustes& c) override {
    for (const auto& [k, v] : ajustes_) c[k] = v;
  }

 private:
  Ajustes ajustes_;
};

// `compartido`: both installations play on the one service, else each on its own.
void subeSusVueltasYEntra(Ajustes ajustes, bool compartido) {
  const int segundos = suma(vueltas().bloque);
  Instalacion ana(ajustes);
  ana.empezar("ana", "Ana", 4242);
  ana.refrescar();
  EXPECT_TRUE(ana.enElLog("Upload Successful"));
  EXPECT_TRUE(ana.enElServicio().starts_with("4242|4242|" + std::to_string(segundos) + "|Ana|")) << ana.enElServicio();
  EXPECT_EQ(claves::leer(ana.store(), claves::premioRanking(1)), kPremioEntrar);

  // A record whose run is not kept proves nothing: no upload, no entry, no entry reward.
  Instalacion beto(ajustes);
  beto.empezar("beto", "Beto", 777, 4);
  beto.refrescar();
  EXPECT_TRUE(beto.enElLog("Error uploading: no best run of track 4 is kept")) << "no reason logged";
  EXPECT_EQ(lineasRespuesta(beto.enElServicio()).size(), compartido ? 1u : 0u) << beto.enElServicio();
  EXPECT_EQ(claves::leer(beto.store(), claves::premioRanking(1)), 0);
}

TEST(JuegoVerificado, TheGameUploadsItsBestRunsToTheProgramsVerifiedBoard) {
  ServicioCompartido servicio(ClaseDeServicio::Programa, {}, true);
  subeSusVueltasYEntra(servicio.ajustes(), true);
}

TEST(JuegoVerificado, TheEmbeddedDefaultsBoardsAreVerified) {
  subeSusVueltasYEntra({{"verifiedRankings", "1"}}, false);
}

}  // namespace
}  // namespace tiltway::prueba
