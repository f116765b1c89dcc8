// Promo codes and gift codes found in the board's last reply; the reward panel that credits them.
#include <mutex>

#include "game/common/textos.h"
#include "game/online/tableros.h"
#include "tests/engine/net/loopback_http.h"
#include "tests/game/economy/entorno_tienda.h"

namespace tiltway::prueba {
namespace {

// Drives the code field and the reward panel of the get-points page. A code typed by canjear is
// looked for among the promo settings and in the lines of codigosEdu, which the tests fill
// directly in place of a board reply. The panel then shows an offer or a refusal, and balances
// change only when recoger presses its button. Codes already used are remembered by keys in the
// saved game, so the order of redeeming and collecting matters.
class Codigos : public EntornoTienda {
 protected:
  // Runs inside arrancar before the game is created, so the services start with these codes.
  void configurar(Ajustes& c) override {
    c["promoCode1"] = "TILTPRIMERO";
    c["promoCode2"] = "TILTSEGUNDO";
    c["promoCode3"] = "";
    c["promoCode4"] = "";
  }
  // The base set-up must come first: it loads the scene whose shop button abrir presses.
  void SetUp() override {
    EntornoTienda::SetUp();
    abrir();
    pagina(catalogo::kPaginaObtenerPuntos);
  }
  // The panel's offer is there at once; for a gift code the board's answer to the delete comes
  // a frame later (here from the game's own service, which holds none of these codes).
  void canjear(const std::string& codigo) {
    campo("Codigo").setText(codigo);
    ASSERT_TRUE(pulsar("CanjearCode"));
  }
  // The first wait is needed for gift codes, whose button cannot be pressed until the board has
  // answered. The second lets the panel finish closing before the next code is typed.
  void recoger() {
    frames(15);
    ASSERT_TRUE(pulsar("RecojerCode"));
    frames(15);
  }
};

TEST_F(Codigos, PromoCodeOneGivesItsTicketsOnceAndThenIsNoLongerValid) {
  canjear("TILTPRIMERO");
  EXPECT_EQ(etiqueta("RecompensaT"), "Has recibido 320 billetes por canjear un código. ¡Felicidades!");
  EXPECT_EQ(etiqueta("BoRecojerRecompensa"), "Recoger");
  EXPECT_EQ(leer(claves::Billetes), 0);  // credited only on collecting
  recoger();
  EXPECT_EQ(leer(claves::Billetes), 320);
  EXPECT_EQ(claves::leer(store(), claves::codigoPromocional("TILTPRIMERO")), 1);

  canjear("TILTPRIMERO");
  EXPECT_EQ(etiqueta("RecompensaT"), textoDe(t->engine(), t->LCodigoNoValido, 0));
  EXPECT_EQ(etiqueta("BoRecojerRecompensa"), "Cerrar");
  recoger();
  EXPECT_EQ(leer(claves::Billetes), 320);
}

TEST_F(Codigos, TheOtherPromoCodesGiveCoinsAndTickets) {
  canjear("TILTSEGUNDO");
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 2000);
  EXPECT_EQ(leer(claves::Billetes), 20);
}

TEST_F(Codigos, AnEmptyPromoSettingIsNoCode) {
  canjear("");
  EXPECT_EQ(etiqueta("RecompensaT"), textoDe(t->engine(), t->LCodigoErroneo, 0));
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 0);
}

// A gift board that answers the look-up and the delete as the test says (a hostile or an old
// service), and keeps the deletes it was sent.
class TableroFalso {
 public:
  tw::test::LoopbackServer servidor;
  std::string linea;                                // what pipe-get answers
  int estadoBusqueda = 200;                         // its status
  std::vector<std::string> respuestasBorrar{"OK"};  // the deletes' answers in turn (the last repeats); "500": an error
  std::vector<std::string> borrados;                // the paths of the deletes received

  TableroFalso() {
    servidor.http.Get(R"(/lb/[^/]+/pipe-get/[^/]+)", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> l(m_);
      res.status = estadoBusqueda;
      res.set_content(linea, "text/plain");
    });
    servidor.http.Get(R"(/lb/[^/]+/delete/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> l(m_);
      borrados.push_back(req.path);
      const std::string r = respuestasBorrar[std::min(borrados.size(), respuestasBorrar.size()) - 1];
      if (r == "500")
        res.status = 500;
      else
        res.set_content(r, "text/plain");
    });
    servidor.start();
  }
  std::vector<std::string> deletes() {
    std::lock_guard<std::mutex> l(m_);
    return borrados;
  }

 private:
  std::mutex m_;
};

class CodigosDeRegaloFalsos : public Codigos {
 protected:
  TableroFalso falso;
  void SetUp() override {
    Codigos::SetUp();
    Tableros& t = *tableros(engine());
    t.webURL();
    t.fijarRaiz(falso.servidor.url("/lb/"));
    t.fijarCodigos("gift-codes", {"privado", "publico"});
  }
  // Types the code, lets the board answer.
  void canjearYEsperar(const std::string& codigo) {
    canjear(codigo);
    frames(4);
  }
  std::string mensaje() { return etiqueta("RecompensaT"); }
};

TEST_F(CodigosDeRegaloFalsos, AGiftLineOffersItsCoinsAndTicketsAndTheDeleteNamesTheRedeemer) {
  falso.linea = "123456|5|700|x|date|0\n";
  canjear("123456");
  EXPECT_EQ(mensaje(), "Comprobando el código...");
  EXPECT_FALSE(componenteEn<tw::Button>(escena(), "RecojerCode").interactable);
  frames(4);
  EXPECT_EQ(mensaje(), "Has recibido 700 monedas y 5 billetes. ¡Felicidades!");
  EXPECT_TRUE(componenteEn<tw::Button>(escena(), "RecojerCode").interactable);
  EXPECT_EQ(leer(claves::PremioMonedas), 700) << "granted and saved with the code marked used";
  EXPECT_EQ(claves::leer(store(), claves::codigoRegalo(123456)), 1);
  const int yo = claves::leer(store(), claves::CodigoJugador);
  EXPECT_GE(yo, 1) << "a receiver without a name gets its player code here";
  ASSERT_EQ(falso.deletes().size(), 1u);
  EXPECT_EQ(falso.deletes()[0], "/lb/privado/delete/123456/" + std::to_string(yo));
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 700);
  EXPECT_EQ(leer(claves::Billetes), 5);
}

TEST_F(CodigosDeRegaloFalsos, OfTwoLinesWithOneCodeTheLaterIsOffered) {
  falso.linea = "777|1|10|x|d|0\n888|2|20|x|d|1\n777|3|30|x|d|2\n";
  canjearYEsperar("1777");  // not on the list
  EXPECT_EQ(mensaje(), textoDe(t->engine(), t->LCodigoErroneo, 0));
  falso.linea = "7777|1|10|x|d|0\n8888|2|20|x|d|1\n7777|3|30|x|d|2\n";
  canjearYEsperar("7777");
  EXPECT_EQ(t->valorDelCodigo, 30);
  EXPECT_EQ(t->valorDelCodigoB, 3);
  EXPECT_EQ(t->PosCodigo, 2);
}

TEST_F(CodigosDeRegaloFalsos, AGiftCodeThisInstallationRedeemedBeforeIsNoLongerValid) {
  claves::escribir(store(), claves::codigoRegalo(123456), 1);
  falso.linea = "123456|5|700|x|date|0\n";
  canjearYEsperar("123456");
  EXPECT_EQ(mensaje(), textoDe(t->engine(), t->LCodigoNoValido, 0));
  EXPECT_TRUE(falso.deletes().empty());
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 0);
}

TEST_F(CodigosDeRegaloFalsos, AGiftAnotherPlayerTookFirstCreditsNothing) {
  falso.linea = "123456|5|700|x|date|0\n";
  falso.respuestasBorrar = {"OK NONE"};
  canjearYEsperar("123456");
  EXPECT_EQ(mensaje(), textoDe(t->engine(), t->LCodigoNoValido, 0));
  EXPECT_EQ(leer(claves::PremioMonedas), 0);
  EXPECT_EQ(leer(claves::CanjeEnCurso), 0);
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 0);
  EXPECT_EQ(leer(claves::Billetes), 0);
}

// Not a code (asked of nobody), nothing on the board, a malformed line: all a wrong code.
TEST_F(CodigosDeRegaloFalsos, MalformedLinesAndTextsThatAreNoCodeAreWrong) {
  falso.linea = "\n\n9999|x|5|a|b|0\n9999|1|2|3\n";
  for (const char* tecleado : {"9999", "abc", "999", "1000000000", ""}) {
    canjearYEsperar(tecleado);
    EXPECT_EQ(mensaje(), textoDe(t->engine(), t->LCodigoErroneo, 0)) << tecleado;
    recoger();
  }
  falso.linea = "";
  canjearYEsperar("123456");
  EXPECT_EQ(mensaje(), textoDe(t->engine(), t->LCodigoErroneo, 0));
  EXPECT_TRUE(falso.deletes().empty());
  EXPECT_EQ(leer(claves::Puntos), 0);
}

// Entries no game makes, put on a board by hand: refused, left alone, nothing credited.
TEST_F(CodigosDeRegaloFalsos, AGiftTheGameWouldNeverMakeIsAWrongCode) {
  for (const char* linea : {"123456|-5|-700|x|d|0", "123456|0|0|x|d|0", "123456|0|2147483647|x|d|0",
                            "123456|2147483647|0|x|d|0", "123456|5|-1|x|d|0", "123456|100001|0|x|d|0"}) {
    falso.linea = linea;
    canjearYEsperar("123456");
    EXPECT_EQ(mensaje(), textoDe(t->engine(), t->LCodigoErroneo, 0)) << linea;
    recoger();
  }
  EXPECT_TRUE(falso.deletes().empty()) << "never taken off the board";
  EXPECT_EQ(leer(claves::Puntos), 0);
  EXPECT_EQ(leer(claves::Billetes), 0);
  falso.linea = "123456|100000|10000000|x|d|0";  // the limits themselves are a gift
  canjearYEsperar("123456");
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 10000000);
  EXPECT_EQ(leer(claves::Billetes), 100000);
}

// The delete's answer is lost: the redemption stays saved and the same redeemer asks again at the
// next opening of the shop, which the board answers "OK" again: paid once.
TEST_F(CodigosDeRegaloFalsos, ALostDeleteAnswerIsAskedForAgainAndPaysOnce) {
  falso.linea = "123456|5|700|x|date|0\n";
  falso.respuestasBorrar = {"500", "OK"};
  canjearYEsperar("123456");
  EXPECT_EQ(mensaje(), textoDe(t->engine(), t->LIntentarMasTarde, 0));
  EXPECT_EQ(leer(claves::CanjeEnCurso), 123456);
  EXPECT_EQ(leer(claves::PremioMonedas), 0);
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 0);
  ASSERT_TRUE(pulsar("CerrarTienda"));
  frames(15);
  abrir();
  frames(4);
  EXPECT_EQ(mensaje(), "Has recibido 700 monedas y 5 billetes. ¡Felicidades!");
  const auto d = falso.deletes();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], d[1]) << "the same redeemer asks again";
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 700);
  abrir();
  frames(4);
  EXPECT_EQ(falso.deletes().size(), 2u);
  EXPECT_EQ(leer(claves::Puntos), 700);
}

// The card closed with its × while the board is still being asked: nothing is lost; the gift,
// once the board gives it up, is saved and its card comes back.
TEST_F(CodigosDeRegaloFalsos, ClosingTheCardWhileTheBoardIsAskedLosesNothing) {
  falso.linea = "123456|5|700|x|date|0\n";
  canjear("123456");
  frames(1);
  ASSERT_TRUE(pulsar("CerrarRecompensa"));
  frames(15);
  EXPECT_EQ(leer(claves::PremioMonedas), 700);
  EXPECT_EQ(mensaje(), "Has recibido 700 monedas y 5 billetes. ¡Felicidades!");
  EXPECT_GT(objeto("RecompensaCode").transform().localScale().x, 0.5f) << "its card is back";
  ASSERT_TRUE(pulsar("CerrarRecompensa"));  // this time closing collects it
  frames(15);
  EXPECT_EQ(leer(claves::Puntos), 700);
  EXPECT_EQ(leer(claves::Billetes), 5);
  EXPECT_EQ(falso.deletes().size(), 1u);
}

TEST_F(CodigosDeRegaloFalsos, ABoardThatLimitsGuessesSaysTryLater) {
  falso.estadoBusqueda = 429;
  canjearYEsperar("123456");
  EXPECT_EQ(mensaje(), textoDe(t->engine(), t->LIntentarMasTarde, 0));
  EXPECT_TRUE(falso.deletes().empty());
}

TEST_F(Codigos, ThePanelCreditsOnceAndSaturatesAtTheLargestBalance) {
  // 2147483000 + 2000 would pass the largest int by 1353, so the coins stop at 2147483647. With
  // coins already at the limit, only the tickets can reveal a second credit.
  guardar(claves::Puntos, 2147483000);
  canjear("TILTSEGUNDO");
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 2147483647);
  EXPECT_EQ(leer(claves::Billetes), 20);
  t->RecojerPremio();  // a second press while the panel shrinks away
  EXPECT_EQ(leer(claves::Billetes), 20);
}

TEST_F(Codigos, NoCodeReachesTheLog) {
  const std::size_t marca = engine().log().mark();
  canjear("TILTPRIMERO");
  canjear("TILTSEGUNDO");
  // Both codes contain this fragment, so one search catches either of them, whole or cut short.
  for (const std::string& l : engine().log().since(marca)) EXPECT_EQ(l.find("TILT"), std::string::npos) << l;
}

}  // namespace
}  // namespace tiltway::prueba
