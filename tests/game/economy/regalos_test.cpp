// Gift codes end to end: the leaderboard service runs on loopback (started here, its gift-code
// board made for the test) and two installations of the game, each with its own data folder,
// talk to it over HTTP. One makes a code, the other redeems it, and the coins move exactly once.
#include <gmock/gmock.h>

#include "board/board.h"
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

class CodigosDeRegalo : public ::testing::Test {
 protected:
  std::filesystem::path carpeta = std::filesystem::temp_directory_path() / ("servicio-regalos-" + std::to_string(::getpid()));
  std::unique_ptr<board::EmbeddedService> servicio;

  void SetUp() override {
    std::filesystem::remove_all(carpeta);
    servicio = board::EmbeddedService::start(carpeta, {"gift-codes"});
  }
  void TearDown() override {
    servicio.reset();
    std::filesystem::remove_all(carpeta);
  }
  std::unique_ptr<Instalacion> instalacion(const std::string& nombre, std::string webURL = {}) {
    if (webURL.empty()) webURL = servicio->baseUrl();
    const board::Codes codigos = *servicio->codes("gift-codes");
    auto i = std::make_unique<Instalacion>([=](Ajustes& c) {
      c["webURL"] = webURL;
      c["gift-codes.privateCode"] = codigos.privateCode;
      c["gift-codes.publicCode"] = codigos.publicCode;
    });
    i->carpeta(nombre);
    i->arrancar();
    return i;
  }
};

TEST_F(CodigosDeRegalo, OneGameMakesACodeAnotherRedeemsItAndTheCoinsMoveOnce) {
  auto ana = instalacion("ana");
  ana->guardar(claves::Puntos, 1000);
  ana->guardar(claves::Billetes, 10);
  ana->paginaDeCodigos();
  const std::string codigo = ana->regalar("250", "3");
  ASSERT_FALSE(codigo.empty());
  EXPECT_EQ(ana->leer(claves::Puntos), 750);
  EXPECT_EQ(ana->leer(claves::Billetes), 7);

  auto beto = instalacion("beto");
  beto->paginaDeCodigos();  // reads the board: the gift is score 3, seconds 250
  EXPECT_NE(beto->t->codigosEdu.find(codigo + "|3|250|"), std::string::npos) << beto->t->codigosEdu;
  beto->canjear(codigo);
  EXPECT_EQ(beto->etiqueta("RecompensaT"), "Has recibido 250 monedas y 3 billetes. ¡Felicidades!");
  EXPECT_FALSE(beto->recogerPosible());  // until the board has given the code up
  beto->frames(2);
  EXPECT_TRUE(beto->recogerPosible());
  beto->recoger();
  EXPECT_EQ(beto->leer(claves::Puntos), 250);
  EXPECT_EQ(beto->leer(claves::Billetes), 3);

  // Again from the same installation: the board read after the delete no longer lists it.
  beto->canjear(codigo);
  EXPECT_EQ(beto->etiqueta("RecompensaT"), textoEn(beto->t->LCodigoErroneo, 0));
  beto->frames(2);
  beto->recoger();
  EXPECT_EQ(beto->leer(claves::Puntos), 250);

  // A third installation: the code is off the board.
  auto carla = instalacion("carla");
  carla->paginaDeCodigos();
  carla->canjear(codigo);
  EXPECT_EQ(carla->etiqueta("RecompensaT"), textoEn(carla->t->LCodigoErroneo, 0));
  carla->recoger();
  EXPECT_EQ(carla->leer(claves::Puntos), 0);
  EXPECT_EQ(ana->leer(claves::Puntos), 750);
}

// Every installation runs the same seeded generator here (as every copy of the game once did), yet
// their gift codes come from the system's secure source: two givers never overwrite each other's
// gift, both friends get theirs, and what the givers gave is what the friends got.
TEST_F(CodigosDeRegalo, TwoGiversGiftsAreBothRedeemableByTheirFriends) {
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
  for (auto& [quien, codigo] : std::vector<std::pair<Instalacion*, std::string>>{{carla.get(), deAna}, {dani.get(), deBeto}}) {
    quien->paginaDeCodigos();
    quien->canjear(codigo);
    quien->frames(2);
    ASSERT_TRUE(quien->recogerPosible());
    quien->recoger();
  }
  EXPECT_EQ(carla->leer(claves::Puntos), 300);
  EXPECT_EQ(dani->leer(claves::Puntos), 200);
  EXPECT_EQ(ana->leer(claves::Puntos) + beto->leer(claves::Puntos) + carla->leer(claves::Puntos) + dani->leer(claves::Puntos),
            2000);
}

TEST_F(CodigosDeRegalo, AStaleListFindsTheCodeButTheBoardSaysItIsGoneAndNothingIsCredited) {
  auto ana = instalacion("ana");
  ana->guardar(claves::Puntos, 500);
  ana->paginaDeCodigos();
  const std::string codigo = ana->regalar("500", "0");
  ASSERT_FALSE(codigo.empty());

  auto beto = instalacion("beto");
  auto carla = instalacion("carla");
  beto->paginaDeCodigos();
  carla->paginaDeCodigos();  // both lists hold the code
  beto->canjear(codigo);
  beto->frames(2);
  beto->recoger();
  carla->canjear(codigo);
  EXPECT_EQ(carla->t->valorDelCodigo, 500);  // found in its old list...
  carla->frames(2);                      // ...but the board had no such entry any more
  EXPECT_EQ(carla->etiqueta("RecompensaT"), textoEn(carla->t->LCodigoNoValido, 0));
  EXPECT_EQ(carla->t->puntosCode, 0);
  carla->recoger();
  EXPECT_EQ(carla->leer(claves::Puntos), 0);
  EXPECT_EQ(beto->leer(claves::Puntos), 500);
}

TEST_F(CodigosDeRegalo, AGiftFieldHoldsAtMostTheBalanceAndTheGiftCarriesThat) {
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

TEST_F(CodigosDeRegalo, AnEmptyOrZeroGiftMakesNoCode) {
  auto ana = instalacion("ana");
  ana->guardar(claves::Puntos, 100);
  ana->paginaDeCodigos();
  EXPECT_EQ(ana->regalar("0", ""), "");
  EXPECT_EQ(ana->etiqueta("EstadoRegalo"), textoEn(ana->t->LRegaloVacio, 0));
  EXPECT_EQ(ana->leer(claves::Puntos), 100);
}

TEST_F(CodigosDeRegalo, WhenTheAddFailsNoCodeIsShownAndNothingIsTaken) {
  auto ana = instalacion("ana", "http://127.0.0.1:1/lb/");  // nobody listens there
  ana->guardar(claves::Puntos, 400);
  ana->guardar(claves::Billetes, 4);
  ana->paginaDeCodigos();
  EXPECT_EQ(ana->regalar("400", "4"), "");
  EXPECT_EQ(ana->etiqueta("EstadoRegalo"), textoEn(ana->t->LRegaloFallido, 0));
  EXPECT_EQ(ana->leer(claves::Puntos), 400);
  EXPECT_EQ(ana->leer(claves::Billetes), 4);
}

TEST_F(CodigosDeRegalo, WhenTheDeleteFailsThePlayerIsToldToTryLaterAndNothingIsCredited) {
  auto ana = instalacion("ana");
  ana->guardar(claves::Puntos, 100);
  ana->paginaDeCodigos();
  const std::string codigo = ana->regalar("100", "0");
  ASSERT_FALSE(codigo.empty());
  auto beto = instalacion("beto");
  beto->paginaDeCodigos();
  servicio.reset();  // the service goes away before the redeem
  beto->canjear(codigo);
  beto->frames(3);
  EXPECT_EQ(beto->etiqueta("RecompensaT"), textoEn(beto->t->LIntentarMasTarde, 0));
  EXPECT_TRUE(beto->recogerPosible());
  beto->recoger();
  EXPECT_EQ(beto->leer(claves::Puntos), 0);
}

}  // namespace
}  // namespace tiltway::prueba
