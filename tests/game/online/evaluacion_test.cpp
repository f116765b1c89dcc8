// The player's standing after a reply: place rewards, the date cases, entering the board, a
// better total replacing the entry.
#include "entorno_online.h"

namespace tiltway::prueba {
namespace {

// Places 1 to 9 follow 1500 - 50 * (place - 1), so the ninth gets 1500 - 400 = 1100. Place 10
// breaks the step: it pays the flat 1000, not the 1050 the formula would give.
TEST(PremioPosicion, FallsByFiftyToTheNinthPlaceThenStaysAtAThousand) {
  struct Caso {
    int puesto, monedas;
  };
  for (Caso c : {Caso{1, 1500}, Caso{2, 1450}, Caso{9, 1100}, Caso{10, 1000}, Caso{11, 1000}, Caso{50, 1000}})
    EXPECT_EQ(premioPosicion(c.puesto), c.monedas) << c.puesto;
}

class Evaluacion : public EntornoOnline {
 protected:
  // The player at `puesto` of the first board (others ahead), already entered earlier.
  void enPuesto(int puesto) {
    // The stored times add up to the same 300 s as Ana's entry below, so the refresh has no better
    // total to upload and her place stays as set.
    bloqueHecho(30);  // 300 s
    jugador("Ana", 4242);
    // The others take 100 s upwards; with `puesto` 50 the last of them has 148 s, still ahead of
    // Ana's 300 s. That puts her exactly at `puesto`, and at 1 the loop adds nobody.
    for (int i = 0; i < puesto - 1; ++i) anadir("ranking-01", 6000 + i, 100 + i, "antes" + std::to_string(i));
    anadir("ranking-01", 4242, 300, "Ana");
    // The entry went straight to the service, so the mark the game stores when it enters a board
    // has to be written by hand.
    claves::escribir(store(), claves::raking(1), 1);
  }
  // The network date goes to the store, but the date of the last reward only into the board's
  // fields. A test can therefore tell a date the game saved from one set here.
  void fechas(const char* red, int d, int m, int a) {
    claves::escribir(store(), claves::BaseDeHoras, red);
    tablero(1).dia = d;
    tablero(1).mes = m;
    tablero(1).ano = a;
  }
};

TEST_F(Evaluacion, APlaceIsPaidWhenTheDateHasMovedOn) {
  struct Caso {
    int puesto, monedas;
  };
  for (Caso c : {Caso{1, 1500}, Caso{9, 1100}, Caso{10, 1000}, Caso{50, 1000}}) {
    // A fresh start for each case: the coins are compared with this case's reward alone, so
    // nothing paid in an earlier round may remain.
    SetUp();
    enPuesto(c.puesto);
    // Only the day differs, 10 against 15, and that is enough for a reward.
    fechas("15/4/2020 10:00:00", 10, 4, 2020);
    tablero(1).AbrirMenu();  // the player refreshes from the board's panel
    refrescar(1);
    Highscores& h = tablero(1);
    EXPECT_TRUE(h.encontrado) << c.puesto;
    // Even with the player in the first place the count reaches 50: finding the code does not end
    // the walk.
    EXPECT_EQ(h.CodigoCaptado, 50) << "the walk covers every row";
    EXPECT_EQ(h.TuPosicion->text, "Tu posición: " + std::to_string(c.puesto) + "/ 50");
    EXPECT_EQ(h.PuntosRecibirInt, c.monedas) << c.puesto;
    EXPECT_TRUE(h.menuRecompensa->activeSelf());
    h.recojerPuntos->click();
    frames(6);
    EXPECT_EQ(claves::leer(store(), claves::Puntos), c.monedas) << c.puesto;
    EXPECT_FALSE(h.menuRecompensa->activeSelf());
  }
}

TEST_F(Evaluacion, DayMonthAndYearCasesShowTheSameTextInThePlayersLanguage) {
  struct Caso {
    const char* red;
    int d, m, a;
    int idioma;
    bool premio;
    const char* texto;
  };
  const char* es = "Has recibido 1500 monedas por tu posición en el ranking. ¡Felicidades!";
  const char* en = "You won 1500 coins for your position in the ranking. Congratulations!";
  // The dates are compared for being different, not by the day alone: in the second case the
  // network's day 10 is lower than the stored 15, and the reward is due because the month changed.
  // Text and reward stay the same whichever part moved; only the language alters the words.
  for (const Caso& c : {
           Caso{"15/4/2020 9:00:00", 10, 4, 2020, 0, true, es},   // day
           Caso{"10/4/2020 9:00:00", 15, 3, 2020, 0, true, es},   // month
           Caso{"10/4/2020 9:00:00", 15, 3, 2020, 1, true, en},   // month, English
           Caso{"5/1/2021 9:00:00", 20, 12, 2020, 1, true, en},   // year, English
           Caso{"10/4/2020 9:00:00", 10, 4, 2020, 0, false, ""},  // the same date
           Caso{"", 10, 4, 2020, 0, false, ""},                   // no network date
           Caso{"ayer", 10, 4, 2020, 0, false, ""},               // one that cannot be read
       }) {
    SetUp();
    claves::escribir(store(), claves::Idioma, c.idioma);
    enPuesto(1);
    fechas(c.red, c.d, c.m, c.a);
    tablero(1).AbrirMenu();
    refrescar(1);
    Highscores& h = tablero(1);
    EXPECT_EQ(h.menuRecompensa->activeSelf(), c.premio) << c.red;
    EXPECT_EQ(h.PuntosRecibidos->text, c.texto) << c.red;
    if (c.premio) {
      // Giving the reward saves the network date as the new last date; part 0 of it is the day and
      // part 2 the year.
      EXPECT_EQ(claves::leer(store(), claves::Dia), ControlTiempo::fechaEspana(c.red, 0));
      EXPECT_EQ(claves::leer(store(), claves::Ano), ControlTiempo::fechaEspana(c.red, 2));
    } else {
      // Without a reward neither the field nor the store may change, or an empty or unreadable
      // date would replace the one that later refreshes compare with.
      EXPECT_EQ(h.dia, c.d) << "the stored date stays";
      EXPECT_FALSE(store().has("dia"));
    }
  }
}

TEST_F(Evaluacion, WithFortyNineEntriesAnyFinishedBlockEnters) {
  llenar("ranking-01", 49);  // 100..148 s
  // One place is still free, so the total is not compared with the others and the slowest time
  // goes in as the fiftieth.
  bloqueHecho(100);          // 1000 s: slower than all of them
  jugador("Ana", 4242);
  refrescar(1, 12);
  const std::string r = leer("ranking-01");
  EXPECT_NE(r.find("4242|4242|1000|Ana|"), std::string::npos);
  EXPECT_EQ(lineasRespuesta(r).size(), 50u);
  EXPECT_EQ(claves::leer(store(), claves::raking(1)), 1);
  EXPECT_EQ(tablero(1).PuntosRecibirInt, kPremioEntrar);
  EXPECT_EQ(fila(1, 50, "Nombre"), "Ana");
}

TEST_F(Evaluacion, WithFiftyEntriesATotalMustBeatTheFiftiethWhichLeavesFirst) {
  llenar("ranking-01", 50);  // the 50th: 149 s, code 5049
  jugador("Ana", 4242);
  // One second slower than the last entry, so the full board stays as it is and the block is not
  // marked as entered.
  bloqueHecho(15);  // 150 s: not better
  refrescar(1, 12);
  EXPECT_EQ(leer("ranking-01").find("4242|"), std::string::npos) << "no entry";
  EXPECT_EQ(claves::leer(store(), claves::raking(1)), 0);

  // Now 9 s better than the fiftieth. One entry leaves and one arrives, which keeps the board at
  // 50 lines.
  bloqueHecho(14);  // 140 s
  refrescar(1, 12);
  const std::string r = leer("ranking-01");
  EXPECT_NE(r.find("4242|4242|140|Ana|"), std::string::npos) << r;
  EXPECT_EQ(r.find("5049|"), std::string::npos) << "the 50th was deleted";
  EXPECT_EQ(lineasRespuesta(r).size(), 50u);
  EXPECT_EQ(claves::leer(store(), claves::raking(1)), 1);
}

TEST_F(Evaluacion, ABlockNotDoneShowsDashesAndNeverEnters) {
  // Nine tracks do have a time, 180 s together, but a partial sum would beat honest totals, so the
  // total must stay 0 and nothing is uploaded.
  bloqueHecho(20, 10);  // track 10 not yet won
  jugador("Ana", 4242);
  refrescar(1, 12);
  EXPECT_EQ(tablero(1).TuTiempo->text, "Tu tiempo: ----");
  EXPECT_EQ(tablero(1).SumaTiempos, 0);
  EXPECT_EQ(leer("ranking-01"), "");
  EXPECT_FALSE(tablero(1).menuRecompensa->activeSelf());
}

TEST_F(Evaluacion, ABetterTotalReplacesTheOwnEntry) {
  enPuesto(1);  // entered with 300 s
  anadir("ranking-01", 7000, 200, "Otra");
  // Ana's 250 s beats her own 300 s but not this entry, so two lines must remain: this one and her
  // new total.
  bloqueHecho(25);  // now 250 s
  refrescar(1, 12);
  const std::string r = leer("ranking-01");
  EXPECT_NE(r.find("4242|4242|250|Ana|"), std::string::npos) << r;
  EXPECT_EQ(lineasRespuesta(r).size(), 2u) << "replaced, not added";
}

TEST_F(Evaluacion, APlayerWithoutACodeIsNeverFoundOnEmptyRowsNorEntered) {
  // The block is done and a network date is stored, so the missing player code is the one thing
  // that keeps the player off the board.
  bloqueHecho(20);
  claves::escribir(store(), claves::BaseDeHoras, "15/4/2020 10:00:00");
  refrescar(1, 12);
  EXPECT_FALSE(tablero(1).encontrado);
  EXPECT_FALSE(tablero(1).menuRecompensa->activeSelf());
  EXPECT_EQ(leer("ranking-01"), "");
}

TEST_F(Evaluacion, CollectingPaysOnlyOnABoardThePlayerHolds) {
  // A reward is waiting, but the block carries no mark of an entry, so collecting must leave the
  // coins at 0.
  tablero(1).PuntosRecibirInt = 1000;
  tablero(1).recivirPuntos();
  EXPECT_EQ(claves::leer(store(), claves::Puntos), 0);
}

}  // namespace
}  // namespace tiltway::prueba
