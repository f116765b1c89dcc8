// The converter of tickets into coins on the get-points page: the amount field held within the
// ticket balance, the preview, and amounts that convert nothing.
#include "tests/game/economy/entorno_tienda.h"

namespace tiltway::prueba {
namespace {

class Convertidor : public EntornoTienda {
 protected:
  // Each call wipes the saved game and restarts with these balances, written before the scene is
  // created, so a test can call it in a loop and no pass inherits the wallet of the one before.
  void abrirConvertidor(int billetes, int monedas = 0) {
    deNuevo([&](tw::SettingsStore& s) {
      claves::escribir(s, claves::Billetes, billetes);
      claves::escribir(s, claves::Puntos, monedas);
    });
    abrir();
    pagina(catalogo::kPaginaObtenerPuntos);
    ASSERT_TRUE(pulsar("AbrirConvertidorB"));
    frames(15);
  }
  void teclear(const std::string& texto) { campo("Cantidad").setText(texto); }
  // Open or closed is read from the panel's scale, which is why tests run some frames after a
  // press before asking.
  bool abierto() { return objeto("MenuConvertidor").transform().localScale().x > 0.5f; }
};

TEST_F(Convertidor, AnAmountAboveTheTicketsBecomesTheTicketsWithItsPreview) {
  abrirConvertidor(120);
  teclear("500");
  // The field is corrected during a frame, not inside setText: 500 drops to the 120 tickets held,
  // and the preview shows 120 x 100 coins.
  frames(1);
  EXPECT_EQ(campo("Cantidad").text, "120");
  EXPECT_EQ(etiqueta("CombersionMoneda"), "12000");
}

TEST_F(Convertidor, SevenOfTenTicketsBecomeSevenHundredCoins) {
  abrirConvertidor(10);
  teclear("7");
  frames(1);
  ASSERT_TRUE(pulsar("Combertir"));
  // The wallet is already changed before another frame runs: 10 - 7 tickets, 7 x 100 coins. Only
  // the closing of the panel needs the frames further down.
  EXPECT_EQ(leer(claves::Billetes), 3);
  EXPECT_EQ(leer(claves::Puntos), 700);
  EXPECT_EQ(campo("Cantidad").text, "");
  EXPECT_EQ(etiqueta("DineroText"), "700");
  EXPECT_EQ(etiqueta("BilletesText"), "3");
  frames(15);
  EXPECT_FALSE(abierto());
}

TEST_F(Convertidor, EmptyZeroNegativeOrWordsConvertNothingAndTheConverterStaysOpen) {
  for (const char* texto : {"", "0", "-5", "siete", "5x"}) {
    // With no frame between typing and pressing, the conversion meets the raw text, so it must
    // itself refuse "-5" and "5x" instead of relying on the field to turn them into 5. The
    // starting 40 coins would show an unwanted credit or a reset.
    abrirConvertidor(10, 40);
    teclear(texto);  // pressed at once, before the field drops what is not a digit
    ASSERT_TRUE(pulsar("Combertir"));
    EXPECT_EQ(leer(claves::Billetes), 10) << texto;
    EXPECT_EQ(leer(claves::Puntos), 40) << texto;
    frames(15);
    EXPECT_TRUE(abierto()) << texto;
  }
}

TEST_F(Convertidor, TheFieldTakesDigitsOnly) {
  abrirConvertidor(100);
  teclear("-5");
  frames(1);
  // Only the sign is dropped, so what remains is a valid amount of 5.
  EXPECT_EQ(campo("Cantidad").text, "5");
  teclear("a1b2");
  frames(1);
  EXPECT_EQ(campo("Cantidad").text, "12");
  EXPECT_EQ(etiqueta("CombersionMoneda"), "1200");
}

TEST_F(Convertidor, AConversionReadsTheWalletAgainFirst) {
  abrirConvertidor(10, 0);
  // Written to the store behind the open shop, which started with 0 coins. The result must be 5000
  // + 400; adding to the balance from the opening would leave 400 and lose the payment.
  guardar(claves::Puntos, 5000);  // paid while the shop is open
  teclear("4");
  frames(1);
  ASSERT_TRUE(pulsar("Combertir"));
  EXPECT_EQ(leer(claves::Puntos), 5400);
  EXPECT_EQ(leer(claves::Billetes), 6);
}

// Only what the wallet can hold converts: the tickets past the coins' ceiling stay tickets.
TEST_F(Convertidor, OnlyWhatTheWalletCanHoldConverts) {
  // Tickets convert whole: in the first row 6 of them bring 600 coins, the other 4 stay, and the
  // balance ends 47 short of the ceiling because a seventh would pass it.
  struct Caso {
    int billetes, monedas, tecleado;
    int billetesDespues, monedasDespues;
  } casos[] = {
      {10, 2147483000, 10, 4, 2147483600},   // room for 647 coins: 6 tickets
      {10, 2147483647, 10, 10, 2147483647},  // full: nothing moves
      {10, 2147482647, 10, 0, 2147483647},   // exactly room for all ten
  };
  for (const Caso& c : casos) {
    // Names the failing row by its starting coins, which differ in each.
    SCOPED_TRACE(std::to_string(c.monedas));
    abrirConvertidor(c.billetes, c.monedas);
    teclear(std::to_string(c.tecleado));
    frames(1);
    ASSERT_TRUE(pulsar("Combertir"));
    EXPECT_EQ(leer(claves::Puntos), c.monedasDespues);
    EXPECT_EQ(leer(claves::Billetes), c.billetesDespues);
  }
}

class CodigoDeAcceso : public EntornoTienda {
 protected:
  // Runs while the game is starting, before its services read the settings.
  void configurar(Ajustes& c) override {
    c["hiddenAccessCode"] = "48151623";
    c["hiddenAccessName"] = "Probador";
  }
};

TEST_F(CodigoDeAcceso, TheHiddenCodeSetsThePlayerAndQuitsWithoutConverting) {
  // More tickets than the code's own number, so the limit to the balance cannot alter what is
  // typed, and an ordinary conversion would be possible: unchanged tickets show that the code was
  // taken first.
  guardar(claves::Billetes, 99999999);
  abrir();
  pagina(catalogo::kPaginaObtenerPuntos);
  ASSERT_TRUE(pulsar("AbrirConvertidorB"));
  // Marked before the code is typed, so the search below covers each log line written from then
  // on.
  const std::size_t marca = engine().log().mark();
  campo("Cantidad").setText("48151623");
  ASSERT_TRUE(pulsar("Combertir"));
  EXPECT_EQ(claves::leer(store(), claves::Name), "Probador");
  EXPECT_EQ(leer(claves::CodigoJugador), 48151623);
  EXPECT_EQ(leer(claves::Billetes), 99999999);
  EXPECT_TRUE(engine().quitRequested());
  for (const std::string& l : engine().log().since(marca)) EXPECT_EQ(l.find("48151623"), std::string::npos) << l;
}

TEST_F(Convertidor, WithoutAnAccessCodeSetEveryNumberJustConverts) {
  abrirConvertidor(10);
  teclear("3");
  ASSERT_TRUE(pulsar("Combertir"));
  // The same button, given a plain number, converts 3 of the 10 tickets and leaves the game
  // running.
  EXPECT_FALSE(engine().quitRequested());
  EXPECT_EQ(leer(claves::Billetes), 7);
}

}  // namespace
}  // namespace tiltway::prueba
