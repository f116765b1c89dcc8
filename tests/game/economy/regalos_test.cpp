// Gift codes end to end: the leaderboard service runs on loopback (started here, its gift-code
// board made for the test) and two installations of the game, each with its own data folder,
// talk to it over HTTP. One makes a code, the other redeems it, and the coins move exactly once.
#include <gmock/gmock.h>

#include "board/board.h"
#include "game/common/textos.h"
#include "tests/engine/net/loopback_http.h"
#include "tests/game/common/servicio_compartido.h"
#include "tests/game/economy/entorno_tienda.h"

namespace tiltway::prueba {
namespace {

// One installation of the game on the shared service.
class Instalacion : public JuegoDePrueba {
 public:
  explicit Instalacion(std::function<void(Ajustes&)> ajustes) : ajustes_(std::move(ajustes)) {}

  void paginaDeCodigos() {
    abrir();
    pagina(catalogo::kPaginaObtenerPuntos);
    frames(2);
  }
  // Makes a gift; returns the code shown, empty when none was made.
  std::string regalar(const std::string& monedas, const std::string& billetes) {
    EXPECT_TRUE(pulsar("RegalarB"));
    campo("NMonedas").setText(monedas);
    campo("NBilletes").setText(billetes);
    frames(1);
    EXPECT_TRUE(pulsar("CrearCodigoB"));
    frames(3);
    return campo("CodigoRegalo").text;
  }
  void canjear(const std::string& codigo) {
    campo("Codigo").setText(codigo);
    EXPECT_TRUE(pulsar("CanjearCode"));
  }
  bool recogerPosible() { return componenteEn<tw::Button>(escena(), "RecojerCode").interactable; }
  void recoger() {
    EXPECT_TRUE(pulsar("RecojerCode"));
    frames(15);
  }

 protected:
  void configurar(Ajustes& c) override { ajustes_(c); }

 private:
  std::function<void(Ajustes&)> ajustes_;
};

// Every case runs on the real tiltway-board program and on the game's embedded default.
class CodigosDeRegalo : public ::testing::TestWithParam<ClaseDeServicio> {
 protected:
  std::unique_ptr<ServicioCompartido> servicio;

  void SetUp() override { servicio = std::make_unique<ServicioCompartido>(GetParam()); }
  void TearDown() override { servicio.reset(); }
  std::unique_ptr<Instalacion> instalacion(const std::string& nombre, std::string webURL = {}) {
    Ajustes ajustes = servicio->ajustes();
    if (!webURL.empty()) ajustes["webURL"] = webURL;
    auto i = std::make_unique<Instalacion>([=](Ajustes& c) { c.insert(ajustes.begin(), ajustes.end()); });
    i->carpeta(nombre);
    i->arrancar();
    return i;
  }
  // What every installation holds, coins and tickets together (the gifts in flight count as held).
  static long long total(std::initializer_list<Instalacion*> todas, const claves::ClaveInt& moneda) {
    long long t = 0;
    for (Instalacion* i : todas) t += i->leer(moneda);
    return t;
  }
};

INSTANTIATE_TEST_SUITE_P(Servicios, CodigosDeRegalo,
                         ::testing::Values(ClaseDeServicio::Programa, ClaseDeServicio::Embebido), nombreDe);

TEST_P(CodigosDeRegalo, OneGameMakesACodeAnotherRedeemsItAndTheCoinsMoveOnce) {
  auto ana = instalacion("ana");
  ana->guardar(claves::Puntos, 1000);
  ana->guardar(claves::Billetes, 10);
  ana->paginaDeCodigos();
  const std::string codigo = ana->regalar("250", "3");
  ASSERT_FALSE(codigo.empty());
  EXPECT_EQ(ana->leer(claves::Puntos), 750);
  EXPECT_EQ(ana->leer(claves::Billetes), 7);
  EXPECT_EQ(ana->leer(claves::RegaloEnCurso), 0) << "the gift exists: nothing left in flight";

  auto beto = instalacion("beto");
  beto->paginaDeCodigos();
  beto->canjear(codigo);
  EXPECT_FALSE(beto->recogerPosible());  // until the board has given the code up
  beto->frames(3);
  EXPECT_EQ(beto->etiqueta("RecompensaT"), "Has recibido 250 monedas y 3 billetes. ¡Felicidades!");
  EXPECT_NE(beto->t->codigosEdu.find(codigo + "|3|250|"), std::string::npos) << "score 3, seconds 250";
  EXPECT_TRUE(beto->recogerPosible());
  beto->recoger();
  EXPECT_EQ(beto->leer(claves::Puntos), 250);
  EXPECT_EQ(beto->leer(claves::Billetes), 3);

  // Again from the same installation: it redeemed that code already.
  beto->canjear(codigo);
  beto->frames(3);
  EXPECT_EQ(beto->etiqueta("RecompensaT"), textoDe(beto->t->engine(), beto->t->LCodigoNoValido, 0));
  beto->recoger();
  EXPECT_EQ(beto->leer(claves::Puntos), 250);

  // A third installation: the code is off the board.
  auto carla = instalacion("carla");
  carla->paginaDeCodigos();
  carla->canjear(codigo);
  carla->frames(3);
  EXPECT_EQ(carla->etiqueta("RecompensaT"), textoDe(carla->t->engine(), carla->t->LCodigoErroneo, 0));
  carla->recoger();
  EXPECT_EQ(carla->leer(claves::Puntos), 0);
  EXPECT_EQ(total({ana.get(), beto.get(), carla.get()}, claves::Puntos), 1000);
  EXPECT_EQ(total({ana.get(), beto.get(), carla.get()}, claves::Billetes), 10);
}

// Every installation runs the same seeded generator here (as every copy of the game once did), yet
// their gift codes come from the system's secure source: two givers never overwrite each other's
// gift, both friends get theirs, and what the givers gave is what the friends got.
TEST_P(CodigosDeRegalo, TwoGiversGiftsAreBothRedeemableByTheirFriends) {
  auto ana = instalacion("ana");
  auto beto = instalacion("beto");
  ana->guardar(claves::Puntos, 1000);
  beto->guardar(claves::Puntos, 1000);
  ana->paginaDeCodigos();
  beto->paginaDeCodigos();
  const std::string deAna = ana->regalar("300", "0");
  const std::string deBeto = beto->regalar("200", "0");
  ASSERT_FALSE(deAna.empty());
  ASSERT_FALSE(deBeto.empty());
  EXPECT_NE(deAna, deBeto);

  auto carla = instalacion("carla");
  auto dani = instalacion("dani");
  for (auto& [quien, codigo] :
       std::vector<std::pair<Instalacion*, std::string>>{{carla.get(), deAna}, {dani.get(), deBeto}}) {
    quien->paginaDeCodigos();
    quien->canjear(codigo);
    quien->frames(2);
    ASSERT_TRUE(quien->recogerPosible());
    quien->recoger();
  }
  EXPECT_EQ(carla->leer(claves::Puntos), 300);
  EXPECT_EQ(dani->leer(claves::Puntos), 200);
  EXPECT_EQ(
      ana->leer(claves::Puntos) + beto->leer(claves::Puntos) + carla->leer(claves::Puntos) + dani->leer(claves::Puntos),
      2000);
}

// The board is secret: its public code, in every copy of the game, lists nothing.
TEST_P(CodigosDeRegalo, TheGiftListIsRefusedWithThePublicCode) {
  auto ana = instalacion("ana");
  ana->guardar(claves::Puntos, 500);
  ana->paginaDeCodigos();
  ASSERT_FALSE(ana->regalar("500", "0").empty());
  auto r =
      ana->runtime().http().get(servicio->webURL() + servicio->codigos("gift-codes").publicCode + "/pipe-seconds-asc");
  for (int i = 0; i < 400 && !r->isDone(); ++i) ana->runtime().http().pollFor(std::chrono::milliseconds(50));
  EXPECT_EQ(r->status(), 403);
  EXPECT_EQ(r->text().find("|500|"), std::string::npos);
}

// The answer to a redemption's delete was lost (the game closed on the way): at the next start
// the same redeemer asks again, the board answers "OK" again, and the gift is paid once.
TEST_P(CodigosDeRegalo, ARedemptionWhoseAnswerWasLostIsPaidOnceAtTheNextStart) {
  auto ana = instalacion("ana");
  ana->guardar(claves::Puntos, 500);
  ana->paginaDeCodigos();
  const std::string codigo = ana->regalar("500", "0");
  ASSERT_FALSE(codigo.empty());

  auto beto = instalacion("beto");
  beto->guardar(claves::CodigoJugador, 424242);
  // Its delete reached the board; its answer never reached the game, which kept the redemption.
  beto->guardar(claves::CanjeEnCurso, std::stoi(codigo));
  beto->guardar(claves::CanjeMonedas, 500);
  auto r = beto->runtime().http().get(servicio->webURL() + servicio->codigos("gift-codes").privateCode + "/delete/" +
                                      codigo + "/424242");
  for (int i = 0; i < 400 && !r->isDone(); ++i) beto->runtime().http().pollFor(std::chrono::milliseconds(50));
  ASSERT_EQ(r->text(), "OK");
  beto->juego.reset();
  beto->arrancar();
  beto->frames(3);
  EXPECT_EQ(beto->leer(claves::PremioMonedas), 500) << "settled at the start";
  beto->abrir();
  EXPECT_EQ(beto->etiqueta("RecompensaT"), "Tienes una recompensa por recoger: 500 monedas y 0 billetes.");
  beto->recoger();
  EXPECT_EQ(beto->leer(claves::Puntos), 500);
  EXPECT_EQ(beto->leer(claves::CanjeEnCurso), 0);
  beto->abrir();
  beto->frames(3);
  EXPECT_EQ(beto->leer(claves::Puntos), 500) << "paid once";

  // Anyone else asking with that code now is told it is gone.
  auto carla = instalacion("carla");
  carla->paginaDeCodigos();
  carla->canjear(codigo);
  carla->frames(3);
  EXPECT_EQ(carla->etiqueta("RecompensaT"), textoDe(carla->t->engine(), carla->t->LCodigoErroneo, 0));
  EXPECT_EQ(total({ana.get(), beto.get(), carla.get()}, claves::Puntos), 500);
}

TEST_P(CodigosDeRegalo, AGiftFieldHoldsAtMostTheBalanceAndTheGiftCarriesThat) {
  auto ana = instalacion("ana");
  ana->guardar(claves::Puntos, 30);
  ana->paginaDeCodigos();
  ASSERT_TRUE(ana->pulsar("RegalarB"));
  ana->campo("NMonedas").setText("50");
  ana->frames(1);
  EXPECT_EQ(ana->campo("NMonedas").text, "30");
  ASSERT_TRUE(ana->pulsar("CrearCodigoB"));
  ana->frames(3);
  const std::string codigo = ana->campo("CodigoRegalo").text;
  ASSERT_FALSE(codigo.empty());
  EXPECT_EQ(ana->leer(claves::Puntos), 0);

  auto beto = instalacion("beto");
  beto->paginaDeCodigos();
  beto->canjear(codigo);
  beto->frames(2);
  beto->recoger();
  EXPECT_EQ(beto->leer(claves::Puntos), 30);
}

TEST_P(CodigosDeRegalo, AnEmptyOrZeroGiftMakesNoCode) {
  auto ana = instalacion("ana");
  ana->guardar(claves::Puntos, 100);
  ana->paginaDeCodigos();
  EXPECT_EQ(ana->regalar("0", ""), "");
  EXPECT_EQ(ana->etiqueta("EstadoRegalo"), textoDe(ana->t->engine(), ana->t->LRegaloVacio, 0));
  EXPECT_EQ(ana->leer(claves::Puntos), 100);
}

TEST_P(CodigosDeRegalo, WhenTheAddFailsNoCodeIsShownAndNothingIsTaken) {
  auto ana = instalacion("ana", "http://127.0.0.1:1/lb/");  // nobody listens there
  ana->guardar(claves::Puntos, 400);
  ana->guardar(claves::Billetes, 4);
  ana->paginaDeCodigos();
  EXPECT_EQ(ana->regalar("400", "4"), "");
  EXPECT_EQ(ana->etiqueta("EstadoRegalo"), textoDe(ana->t->engine(), ana->t->LRegaloFallido, 0));
  EXPECT_EQ(ana->leer(claves::Puntos), 400);
  EXPECT_EQ(ana->leer(claves::Billetes), 4);
}

// The add goes out and no answer ever comes (a service that hangs): the gift's coins stay set
// aside, no second gift starts meanwhile, and once the board can be asked the gift is settled:
// it never reached the board, so its coins come back.
TEST_P(CodigosDeRegalo, AGiftWithoutAnAnswerStaysSetAsideUntilTheBoardIsAsked) {
  tw::test::RawPort colgado(true);
  Ajustes cuelga = servicio->ajustes();
  cuelga["webURL"] = colgado.url("/lb/");
  cuelga["httpTimeLimitSeconds"] = "0.2";
  auto ana = std::make_unique<Instalacion>([=](Ajustes& c) { c = cuelga; });
  ana->carpeta("ana");
  ana->arrancar();
  ana->guardar(claves::Puntos, 700);
  ana->paginaDeCodigos();
  EXPECT_EQ(ana->regalar("300", "0"), "");
  EXPECT_EQ(ana->leer(claves::Puntos), 400);
  EXPECT_NE(ana->leer(claves::RegaloEnCurso), 0);
  EXPECT_EQ(ana->leer(claves::RegaloMonedas), 300);
  for (int i = 0; i < 60 && ana->etiqueta("EstadoRegalo") != textoDe(ana->t->engine(), ana->t->LRegaloPendiente, 0);
       ++i)
    ana->frames(1);
  EXPECT_EQ(ana->etiqueta("EstadoRegalo"), textoDe(ana->t->engine(), ana->t->LRegaloPendiente, 0));
  EXPECT_EQ(ana->regalar("100", "0"), "") << "one gift at a time";
  EXPECT_EQ(ana->leer(claves::Puntos), 400);

  // The same saved game, now on the service itself.
  const auto datos = ana->datos;
  ana->juego.reset();
  auto luego = std::make_unique<Instalacion>([this](Ajustes& c) { c = servicio->ajustes(); });
  luego->datos = datos;
  luego->arrancar();
  luego->frames(3);
  EXPECT_EQ(luego->leer(claves::RegaloEnCurso), 0);
  EXPECT_EQ(luego->leer(claves::Puntos), 700) << "it never reached the board: refunded";
  ana->datos.clear();  // the folder is luego's now
}

TEST_P(CodigosDeRegalo, WhenTheDeleteFailsThePlayerIsToldToTryLaterAndNothingIsCredited) {
  auto ana = instalacion("ana");
  ana->guardar(claves::Puntos, 100);
  ana->paginaDeCodigos();
  const std::string codigo = ana->regalar("100", "0");
  ASSERT_FALSE(codigo.empty());
  auto beto = instalacion("beto");
  beto->paginaDeCodigos();
  servicio->parar();  // the service goes away before the redeem
  beto->canjear(codigo);
  beto->frames(3);
  EXPECT_EQ(beto->etiqueta("RecompensaT"), textoDe(beto->t->engine(), beto->t->LIntentarMasTarde, 0));
  EXPECT_TRUE(beto->recogerPosible());
  beto->recoger();
  EXPECT_EQ(beto->leer(claves::Puntos), 0);
}

}  // namespace
}  // namespace tiltway::prueba
