// Promo codes and gift codes found in the board's last reply; the reward panel that credits them.
#include "tests/game/economy/entorno_tienda.h"

namespace tiltway::prueba {
namespace {

class Codigos : public EntornoTienda {
 protected:
  void configurar(Ajustes& c) override {
    c["promoCode1"] = "TILTPRIMERO";
    c["promoCode2"] = "TILTSEGUNDO";
    c["promoCode3"] = "";
    c["promoCode4"] = "";
  }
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
  EXPECT_EQ(etiqueta("RecompensaT"), textoEn(t->LCodigoNoValido, 0));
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
  EXPECT_EQ(etiqueta("RecompensaT"), textoEn(t->LCodigoErroneo, 0));
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 0);
}

TEST_F(Codigos, AGiftLineOffersItsCoinsAndTickets) {
  t->codigosEdu = "123456|5|700|x|date|0\n";
  canjear("123456");
  EXPECT_EQ(etiqueta("RecompensaT"), "Has recibido 700 monedas y 5 billetes. ¡Felicidades!");
  EXPECT_EQ(t->valorDelCodigo, 700);
  EXPECT_EQ(t->valorDelCodigoB, 5);
}

TEST_F(Codigos, OfTwoLinesWithOneCodeTheLaterIsOffered) {
  t->codigosEdu = "777|1|10|x|d|0\n888|2|20|x|d|1\n777|3|30|x|d|2\n";
  canjear("777");
  EXPECT_EQ(t->valorDelCodigo, 30);
  EXPECT_EQ(t->valorDelCodigoB, 3);
  EXPECT_EQ(t->PosCodigo, 2);
}

TEST_F(Codigos, AGiftCodeThisInstallationRedeemedBeforeIsNoLongerValid) {
  claves::escribir(store(), claves::codigoRegalo(123456), 1);
  t->codigosEdu = "123456|5|700|x|date|0\n";
  canjear("123456");
  EXPECT_EQ(etiqueta("RecompensaT"), textoEn(t->LCodigoNoValido, 0));
  EXPECT_EQ(t->puntosCode, 0);
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 0);
}

TEST_F(Codigos, AGiftCodeTheBoardNoLongerHoldsCreditsNothing) {
  t->codigosEdu = "123456|5|700|x|date|0\n";  // an old list; the board has no such entry
  canjear("123456");
  EXPECT_FALSE(componenteEn<tw::Button>(escena(), "RecojerCode").interactable);
  frames(2);
  EXPECT_EQ(etiqueta("RecompensaT"), textoEn(t->LCodigoNoValido, 0));
  EXPECT_EQ(t->puntosCode, 0);
  EXPECT_EQ(t->billetesCode, 0);
  recoger();
  EXPECT_EQ(leer(claves::Puntos), 0);
  EXPECT_EQ(leer(claves::Billetes), 0);
}

TEST_F(Codigos, MalformedLinesAreSkippedAndAnUnknownCodeIsWrong) {
  t->codigosEdu = "\n\n999|x|5|a|b|0\n999|1|2|3\n";
  for (const char* tecleado : {"999", "abc", "12345"}) {
    canjear(tecleado);
    EXPECT_EQ(etiqueta("RecompensaT"), textoEn(t->LCodigoErroneo, 0)) << tecleado;
    EXPECT_EQ(t->puntosCode, 0);
    recoger();
  }
  EXPECT_TRUE(t->CodigoEdu.empty());
  EXPECT_EQ(leer(claves::Puntos), 0);
}

TEST_F(Codigos, ThePanelCreditsOnceAndSaturatesAtTheLargestBalance) {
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
  for (const std::string& l : engine().log().since(marca)) EXPECT_EQ(l.find("TILT"), std::string::npos) << l;
}

}  // namespace
}  // namespace tiltway::prueba
