// A kill -9 while a gift's add is on its way: the real game program makes a gift and is killed
// before the board's answer reaches it. The next start asks the board and settles the gift:
// the code on the board, the gift stays paid; not there, its coins go back. Never both, never
// neither: the coins in the giver's wallet and on the board always add up to what it had.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

#include "game/common/textos.h"
#include "game/economy/linea_regalo.h"
#include "tests/engine/net/loopback_http.h"
#include "tests/game/common/servicio_compartido.h"
#include "tests/game/economy/entorno_tienda.h"

namespace tiltway::prueba {
namespace {

// Between the game and the service: passes every request on, but holds an add's answer for
// good (`pasarAnadir`: the add reaches the board; otherwise it is swallowed), and tells the test
// once an add has come.
class Intermediario {
 public:
  Intermediario(std::string destino, bool pasarAnadir) : destino_(std::move(destino)) {
    servidor.http.Get(".*", [this, pasarAnadir](const httplib::Request& req, httplib::Response& res) {
      const bool anadir = req.path.find("/add/") != std::string::npos;
      if (!anadir || pasarAnadir) {
        httplib::Client c("127.0.0.1", puerto());
        auto r = c.Get(req.path.c_str());
        if (r)
          res.set_content(r->body, "text/plain");
        else
          res.status = 502;
      }
      if (!anadir) return;
      std::unique_lock<std::mutex> l(m_);
      anadido_ = true;
      cv_.notify_all();
      cv_.wait(l, [this] { return parar_; });  // the answer never goes back
    });
    servidor.start();
  }
  ~Intermediario() {
    {
      std::lock_guard<std::mutex> l(m_);
      parar_ = true;
    }
    cv_.notify_all();
    servidor.http.stop();
  }
  bool esperarAnadido() {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, std::chrono::seconds(60), [this] { return anadido_; });
  }
  std::string webURL() const { return servidor.url("/lb/"); }

 private:
  int puerto() const { return std::stoi(destino_.substr(destino_.rfind(':') + 1)); }
  std::string destino_;  // "127.0.0.1:PORT" of the service
  std::mutex m_;
  std::condition_variable cv_;
  bool anadido_ = false, parar_ = false;

 public:
  tw::test::LoopbackServer servidor;  // last: it stops (and its held answer ends) before the rest goes
};

class Instalacion : public JuegoDePrueba {
 public:
  explicit Instalacion(Ajustes a) : ajustes_(std::move(a)) {}
  void configurar(Ajustes& c) override { c.insert(ajustes_.begin(), ajustes_.end()); }

 private:
  Ajustes ajustes_;
};

class MatarDuranteElRegalo : public ::testing::TestWithParam<std::tuple<ClaseDeServicio, bool>> {};

TEST_P(MatarDuranteElRegalo, TheNextStartSettlesTheGiftPaidOrRefunded) {
  const auto [clase, llegaAlTablero] = GetParam();
  ServicioCompartido servicio(clase);
  const std::string raiz = servicio.webURL();  // http://127.0.0.1:PORT/lb/
  const std::string hostPuerto = raiz.substr(7, raiz.find('/', 7) - 7);
  Intermediario intermedio(hostPuerto, llegaAlTablero);

  Instalacion ana(servicio.ajustes());
  ana.carpeta("ana-kill");
  std::filesystem::create_directories(ana.datos);
  const auto guion = ana.datos.parent_path() / (ana.datos.filename().string() + ".tws");
  std::ofstream(guion) << "store-set privacidad int 1\n"
                          "store-set DificultadEstablecida int 1\n"
                          "store-set Puntos int 1000\n"
                          "frames 5\n"
                          "click AbrirTienda\n"
                          "frames 20\n"
                          "select TipoBola 4\n"
                          "frames 20\n"
                          "click RegalarB\n"
                          "frames 20\n"
                          "type NMonedas 400\n"
                          "frames 2\n"
                          "click CrearCodigoB\n"
                          "frames 100000\n";

  // The game program, pointed at the go-between.
  std::vector<std::string> entorno = {"TILTWAY_WEBURL=" + intermedio.webURL(),
                                      "TILTWAY_GIFT_CODES_PRIVATECODE=" + servicio.codigos("gift-codes").privateCode,
                                      "TILTWAY_GIFT_CODES_PUBLICCODE=" + servicio.codigos("gift-codes").publicCode,
                                      "TILTWAY_ASSETS=" + tw::findAssets(nullptr).string()};
  std::vector<std::string> args = {TILTWAY_BIN,        "--headless", "--data-dir",
                                   ana.datos.string(), "--script",   guion.string()};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : entorno) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t hijo = fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    const int nulo = ::open("/dev/null", O_WRONLY);
    dup2(nulo, 1);
    dup2(nulo, 2);
    execve(TILTWAY_BIN, argv.data(), envp.data());
    _exit(127);
  }
  const bool anadido = intermedio.esperarAnadido();
  ::kill(hijo, SIGKILL);
  int estado = 0;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(anadido) << "the game never sent the gift's add";
  ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);

  // What the killed game left saved: the gift set aside, its answer unknown.
  int codigo = 0;
  {
    auto guardado = tw::SettingsStore::open(tw::settingsFile(ana.datos.string()), {});
    EXPECT_EQ(claves::leer(*guardado, claves::Puntos), 600);
    EXPECT_EQ(claves::leer(*guardado, claves::RegaloMonedas), 400) << "set aside before the add went out";
    codigo = claves::leer(*guardado, claves::RegaloEnCurso);
  }
  ASSERT_GE(codigo, 1000);

  // The next start, on the service itself: the shop asks the board about the gift.
  ana.arrancar();
  ana.frames(5);
  EXPECT_EQ(ana.leer(claves::RegaloEnCurso), 0) << "settled";
  auto r = ana.runtime().http().get(raiz + servicio.codigos("gift-codes").publicCode + "/pipe-get/" +
                                    std::to_string(codigo));
  for (int i = 0; i < 400 && !r->isDone(); ++i) ana.runtime().http().pollFor(std::chrono::milliseconds(50));
  const bool enElTablero = regaloEn(r->text(), codigo).has_value();
  EXPECT_EQ(enElTablero, llegaAlTablero);
  EXPECT_EQ(ana.leer(claves::Puntos), llegaAlTablero ? 600 : 1000) << (llegaAlTablero ? "paid" : "refunded");
  EXPECT_EQ(ana.leer(claves::Puntos) + (enElTablero ? 400 : 0), 1000) << "never both, never neither";
  // The giver is shown how it ended when the shop opens: the code paid for, or nothing spent.
  ana.abrir();
  EXPECT_TRUE(ana.objeto("CodigoRegaloGo").transform().localScale().x > 0.5f);
  EXPECT_EQ(ana.campo("CodigoRegalo").text, llegaAlTablero ? std::to_string(codigo) : "");
  EXPECT_EQ(ana.etiqueta("EstadoRegalo"),
            textoDe(ana.t->engine(), llegaAlTablero ? ana.t->LRegaloCreado : ana.t->LRegaloFallido, 0));
  std::filesystem::remove(guion);
}

INSTANTIATE_TEST_SUITE_P(Servicios, MatarDuranteElRegalo,
                         ::testing::Combine(::testing::Values(ClaseDeServicio::Programa, ClaseDeServicio::Embebido),
                                            ::testing::Bool()),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param) == ClaseDeServicio::Programa ? "TiltwayBoard"
                                                                                                : "Embebido") +
                                  (std::get<1>(i.param) ? "LlegaAlTablero" : "NoLlega");
                         });

}  // namespace
}  // namespace tiltway::prueba
