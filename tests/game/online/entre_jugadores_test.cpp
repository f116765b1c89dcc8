// The rankings between real players: two and three installations (each its own data folder) on
// one leaderboard service, the real tiltway-board program and the game's embedded default. Each
// player enters a board of their own, rewards are paid once and only for what the board took,
// and a reward left uncollected waits through a restart.
#include "game/online/control_ranking.h"
#include "game/online/highscores.h"
#include "game/online/respuesta_tablero.h"
#include "tests/game/common/servicio_compartido.h"
#include "tests/game/economy/entorno_tienda.h"

namespace tiltway::prueba {
namespace {

// One player's installation: its own saved game, pointed at the shared service.
class Jugador : public JuegoDePrueba {
 public:
  explicit Jugador(Ajustes ajustes) : ajustes_(std::move(ajustes)) {}

  Highscores& tablero(int k) { return de<Highscores>("Highscores" + std::to_string(k)); }
  ControlRanking& control() { return de<ControlRanking>("ControlRanking"); }
  // Types a name in the rankings menu and saves it, as on the first opening.
  void nombre(const std::string& n) {
    claves::escribir(store(), claves::Name, "");  // emptied in the settings, or never set
    control().abrirMenu();
    control().NombreText->setText(n);
    control().GuardarAbrir();
    frames(2);
  }
  // The first block done with `porPista` seconds on every track.
  void primerBloque(int porPista) {
    claves::escribir(store(), claves::MdesBlo, 11);
    for (int n = 1; n <= 10; ++n) claves::escribir(store(), claves::RecordInt(n), porPista);
    store().save();
  }
  // The board's panel opened and refreshed, and the requests it leads to answered.
  void refrescar(int k = 1) {
    tablero(k).AbrirMenu();
    tablero(k).Actualizar();
    frames(12);
  }
  void recoger(int k = 1) {
    tablero(k).recivirPuntos();
    frames(12);
  }
  void reiniciar() {
    juego.reset();
    arrancar();
    frames(3);
  }
  int codigo() { return claves::leer(store(), claves::CodigoJugador); }
  int monedas() { return claves::leer(store(), claves::Puntos); }

 protected:
  void configurar(Ajustes& c) override { c.insert(ajustes_.begin(), ajustes_.end()); }

 private:
  Ajustes ajustes_;
};

class EntreJugadores : public ::testing::TestWithParam<ClaseDeServicio> {
 protected:
  std::unique_ptr<ServicioCompartido> servicio;
  void SetUp() override { servicio = std::make_unique<ServicioCompartido>(GetParam()); }
  void TearDown() override { servicio.reset(); }

  std::unique_ptr<Jugador> jugador(const std::string& quien, Ajustes cambios = {}) {
    Ajustes a = servicio->ajustes();
    for (auto& [k, v] : cambios) a[k] = v;
    auto j = std::make_unique<Jugador>(a);
    j->carpeta(quien);
    j->arrancar();
    return j;
  }
  // The board as the service has it, read with its public code.
  std::string tableroEnElServicio(Jugador& quien, const std::string& nombre = "ranking-01") {
    auto r =
        quien.runtime().http().get(servicio->webURL() + servicio->codigos(nombre).publicCode + "/pipe-seconds-asc");
    for (int i = 0; i < 400 && !r->isDone(); ++i) quien.runtime().http().pollFor(std::chrono::milliseconds(50));
    return r->text();
  }
};

INSTANTIATE_TEST_SUITE_P(Servicios, EntreJugadores,
                         ::testing::Values(ClaseDeServicio::Programa, ClaseDeServicio::Embebido), nombreDe);

TEST_P(EntreJugadores, EachPlayerEntersABoardOfTheirOwnAndIsPaidOnce) {
  auto ana = jugador("ana");
  auto beto = jugador("beto");
  auto carla = jugador("carla");
  ana->nombre("Ana");
  beto->nombre("Beto");
  carla->nombre("Carla");
  EXPECT_NE(ana->codigo(), beto->codigo());
  EXPECT_NE(beto->codigo(), carla->codigo());
  EXPECT_NE(ana->codigo(), carla->codigo());

  ana->primerBloque(30);    // 300 s
  beto->primerBloque(20);   // 200 s
  carla->primerBloque(40);  // 400 s
  for (Jugador* j : {ana.get(), beto.get(), carla.get()}) {
    j->refrescar();
    EXPECT_TRUE(j->tablero(1).menuRecompensa->activeSelf());
    j->recoger();
  }
  const auto lineas = lineasRespuesta(tableroEnElServicio(*ana));
  ASSERT_EQ(lineas.size(), 3u);
  EXPECT_TRUE(lineas[0].starts_with(std::to_string(beto->codigo()) + "|"));
  EXPECT_TRUE(lineas[1].starts_with(std::to_string(ana->codigo()) + "|"));
  EXPECT_TRUE(lineas[2].starts_with(std::to_string(carla->codigo()) + "|"));

  // Refreshing again finds each player's own entry, and pays no second entry reward.
  for (Jugador* j : {ana.get(), beto.get(), carla.get()}) {
    j->refrescar();
    j->refrescar();
  }
  EXPECT_EQ(beto->tablero(1).TuPosicion->text, "Tu posición: 1/ 50");
  EXPECT_EQ(ana->tablero(1).TuPosicion->text, "Tu posición: 2/ 50");
  EXPECT_EQ(carla->tablero(1).TuPosicion->text, "Tu posición: 3/ 50");
  for (Jugador* j : {ana.get(), beto.get(), carla.get()}) {
    EXPECT_EQ(j->monedas(), kPremioEntrar);
    EXPECT_EQ(claves::leer(j->store(), claves::premioRanking(1)), 0);
  }
  EXPECT_EQ(lineasRespuesta(tableroEnElServicio(*ana)).size(), 3u);
}

// A wrong write code: every add is refused. No entry, no entry reward, however often it refreshes,
// and one attempt per refresh rather than one per frame.
TEST_P(EntreJugadores, AServiceThatRefusesWritesPaysNoEntryReward) {
  auto ana = jugador("ana", {{"ranking-01.privateCode", "EsteNoEsElCodigoDeEscrituraDeNingunTablero00"}});
  ana->nombre("Ana");
  ana->primerBloque(30);
  for (int i = 0; i < 4; ++i) ana->refrescar();
  EXPECT_EQ(ana->monedas(), 0);
  EXPECT_EQ(claves::leer(ana->store(), claves::premioRanking(1)), 0);
  EXPECT_EQ(claves::leer(ana->store(), claves::raking(1)), 0);
  EXPECT_FALSE(ana->tablero(1).menuRecompensa->activeSelf());
  EXPECT_EQ(tableroEnElServicio(*ana), "");
  std::size_t intentos = 0;
  for (const std::string& l : ana->engine().log().lines()) intentos += l.starts_with("Error uploading: ");
  EXPECT_EQ(intentos, 4u) << "one add per refresh";
}

// The name emptied in the settings and saved again: the same player, the same entry, no second
// entry reward.
TEST_P(EntreJugadores, ANameSavedTwiceKeepsOneEntry) {
  auto ana = jugador("ana");
  ana->nombre("Ana");
  const int codigo = ana->codigo();
  ana->primerBloque(30);
  ana->refrescar();
  ana->recoger();
  ana->nombre("Ana Maria");
  EXPECT_EQ(ana->codigo(), codigo);
  ana->refrescar();
  ana->refrescar();
  const auto lineas = lineasRespuesta(tableroEnElServicio(*ana));
  ASSERT_EQ(lineas.size(), 1u);
  EXPECT_TRUE(lineas[0].starts_with(std::to_string(codigo) + "|"));
  EXPECT_EQ(ana->monedas(), kPremioEntrar);
}

// A place reward offered and not collected (the game closes) is there at the next start, and is
// paid once.
TEST_P(EntreJugadores, AnUncollectedRewardWaitsThroughARestartAndPaysOnce) {
  auto ana = jugador("ana");
  ana->nombre("Ana");
  ana->primerBloque(30);
  ana->refrescar();
  ana->recoger();
  ASSERT_EQ(ana->monedas(), kPremioEntrar);
  claves::escribir(ana->store(), claves::BaseDeHoras, "15/4/2030 10:00:00");  // a new day
  ana->refrescar();
  EXPECT_TRUE(ana->tablero(1).menuRecompensa->activeSelf());
  EXPECT_EQ(claves::leer(ana->store(), claves::premioRanking(1)), 1500) << "first place, saved with its date";
  ana->reiniciar();  // closed without collecting
  EXPECT_TRUE(ana->tablero(1).menuRecompensa->activeSelf()) << "shown again at the start";
  EXPECT_EQ(ana->tablero(1).PuntosRecibidos->text, "Tienes 1500 monedas del ranking por recoger.");
  ana->recoger();
  EXPECT_EQ(ana->monedas(), kPremioEntrar + 1500);
  ana->refrescar();  // the same day: no new reward
  ana->reiniciar();
  EXPECT_FALSE(ana->tablero(1).menuRecompensa->activeSelf());
  EXPECT_EQ(ana->monedas(), kPremioEntrar + 1500);
}

}  // namespace
}  // namespace tiltway::prueba
