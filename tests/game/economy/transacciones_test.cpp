// Money moves once, in one saved transaction, whatever happens: each move in the shop is exactly
// one store commit that leaves nothing unsaved behind it (the store's commit is all or nothing,
// even under kill -9: see the store's tests), a reward granted is saved as pending with the code
// it uses up and survives a closed card and a restart, and the balance labels follow the store.
#include "game/common/cartera.h"
#include "tests/game/economy/entorno_tienda.h"

namespace tiltway::prueba {
namespace {

using namespace catalogo;

class Transacciones : public EntornoTienda {
 protected:
  void configurar(Ajustes& c) override { c["promoCode2"] = "TILTSEGUNDO"; }

  // Runs `accion` and checks that it saved exactly once and left nothing unsaved: a kill before
  // the commit finds the move not done, a kill after finds all of it done.
  template <class F>
  void unaTransaccion(const char* que, F accion) {
    SCOPED_TRACE(que);
    ASSERT_EQ(store().pendingCount(), 0u);
    const std::size_t antes = store().commits();
    accion();
    EXPECT_EQ(store().commits(), antes + 1);
    EXPECT_EQ(store().pendingCount(), 0u);
  }
  void canjear(const std::string& codigo) {
    campo("Codigo").setText(codigo);
    ASSERT_TRUE(pulsar("CanjearCode"));
  }
  bool tarjetaAbierta() { return objeto("RecompensaCode").transform().localScale().x > 0.5f; }
  // Closes the game and starts it again on the same saved game.
  void reiniciar() {
    juego.reset();
    arrancar();
  }
};

TEST_F(Transacciones, EveryMoveOfMoneyInTheShopIsOneSavedTransaction) {
  deNuevo([](tw::SettingsStore& s) {
    claves::escribir(s, claves::Puntos, 20000);
    claves::escribir(s, claves::Billetes, 1000);
  });
  abrir();
  irA(kPaginaNormales, 3);
  unaTransaccion("a ball for coins", [&] { ASSERT_TRUE(pulsar("Comprar")); });
  EXPECT_EQ(leer(claves::N3), 1);
  EXPECT_EQ(leer(claves::Puntos), 10000);
  irA(kPaginaPersonalizables, 2);
  unaTransaccion("a ball for tickets", [&] { ASSERT_TRUE(pulsar("Comprar")); });
  EXPECT_EQ(leer(claves::P2), 1);
  irA(kPaginaHabilidades, 2);
  unaTransaccion("a skill", [&] { ASSERT_TRUE(pulsar("Comprar")); });
  EXPECT_EQ(leer(claves::Ca2), 1);
  EXPECT_EQ(leer(claves::Billetes), 1000 - 150 - 200);

  pagina(kPaginaObtenerPuntos);
  ASSERT_TRUE(pulsar("AbrirConvertidorB"));
  frames(15);
  campo("Cantidad").setText("7");
  frames(1);
  unaTransaccion("a conversion", [&] { ASSERT_TRUE(pulsar("Combertir")); });
  EXPECT_EQ(leer(claves::Billetes), 643);
  EXPECT_EQ(leer(claves::Puntos), 10700);

  unaTransaccion("a promo code used up and its reward set aside", [&] { canjear("TILTSEGUNDO"); });
  EXPECT_EQ(leer(claves::PremioMonedas), 2000);
  EXPECT_EQ(leer(claves::PremioBilletes), 20);
  EXPECT_EQ(leer(claves::Puntos), 10700);
  frames(15);
  unaTransaccion("the reward collected", [&] { ASSERT_TRUE(pulsar("RecojerCode")); });
  EXPECT_EQ(leer(claves::Puntos), 12700);
  EXPECT_EQ(leer(claves::Billetes), 663);
  EXPECT_EQ(leer(claves::PremioMonedas), 0);
  EXPECT_EQ(leer(claves::PremioBilletes), 0);
}

// The card's × collects what it holds; a card left open when the game closes comes back at the
// next opening of the shop and pays once.
TEST_F(Transacciones, AGrantedRewardIsNeverLostNorPaidTwice) {
  abrir();
  pagina(kPaginaObtenerPuntos);
  canjear("TILTSEGUNDO");
  frames(15);
  ASSERT_TRUE(pulsar("CerrarRecompensa"));
  frames(15);
  EXPECT_FALSE(tarjetaAbierta());
  EXPECT_EQ(leer(claves::Puntos), 2000) << "closing the card collected it";
  EXPECT_EQ(leer(claves::Billetes), 20);
  EXPECT_EQ(etiqueta("DineroText"), "2000");
  reiniciar();
  abrir();
  EXPECT_FALSE(tarjetaAbierta()) << "nothing left to collect";
  EXPECT_EQ(leer(claves::Puntos), 2000) << "still there, collected once";
  EXPECT_EQ(leer(claves::PremioMonedas), 0);

  // Granted, and the game goes before the player collects.
  guardar(claves::Puntos, 0);
  guardar(claves::Billetes, 0);
  store().setInt("TILTSEGUNDO", 0);
  store().save();
  canjear("TILTSEGUNDO");
  reiniciar();
  EXPECT_EQ(leer(claves::Puntos), 0);
  EXPECT_EQ(leer(claves::PremioMonedas), 2000);
  abrir();
  EXPECT_TRUE(tarjetaAbierta()) << "the reward waits on its card";
  EXPECT_EQ(etiqueta("RecompensaT"), "Tienes una recompensa por recoger: 2000 monedas y 20 billetes.");
  ASSERT_TRUE(pulsar("RecojerCode"));
  frames(15);
  EXPECT_EQ(leer(claves::Puntos), 2000);
  EXPECT_EQ(leer(claves::Billetes), 20);
  ASSERT_TRUE(pulsar("RecojerCode"));  // a second press while the card shrinks away
  reiniciar();
  abrir();
  EXPECT_FALSE(tarjetaAbierta());
  EXPECT_EQ(leer(claves::Puntos), 2000) << "collected once";
  EXPECT_EQ(leer(claves::Billetes), 20);
}

// A reward paid while the shop is open (an ad's coins) shows on the shop's labels at once.
TEST_F(Transacciones, TheBalanceLabelsFollowTheStore) {
  abrir();
  Cartera(store()).sumar(Moneda::Puntos, 500);
  Cartera(store()).sumar(Moneda::Billetes, 5);
  frames(1);
  EXPECT_EQ(etiqueta("DineroText"), "500");
  EXPECT_EQ(etiqueta("BilletesText"), "5");
}

}  // namespace
}  // namespace tiltway::prueba
