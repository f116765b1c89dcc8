// The calendar as the player meets it: which day opens after which collection, what each day
// pays, the day-7 ball, the doubled reward and the turn of the year.
#include <gtest/gtest.h>

#include "game/play/menu_partidas.h"
#include "tests/game/economy/juego_economia.h"

namespace tiltway {
namespace {

using prueba::JuegoEconomia;

// Starting save for a test, filled by position: {100, 2021, 2} means day 100 of 2021 was the last
// one collected and the stored reward index is 2. That index counts from zero, so 2 leads to
// calendar day 3.
struct Guardado {
  int diaTotal = 0, anoTotal = 0, recompensaDia = 0, bolaRecompensa = 0;
};

// Writes only the nonzero fields, so a zero in a row means the key is absent from the store, as in
// a first run or a save without the year. It has to run before empezar, which starts the game on
// what is stored.
void guardar(JuegoEconomia& j, const Guardado& g) {
  auto& s = j.store();
  if (g.diaTotal) s.setInt("diaTotal", g.diaTotal);
  if (g.anoTotal) s.setInt("anoTotal", g.anoTotal);
  if (g.recompensaDia) s.setInt("recompensaDia", g.recompensaDia);
  if (g.bolaRecompensa) s.setInt("bolaRecompensa", g.bolaRecompensa);
  s.save();
}

TEST(Calendario, OpensOnTheDayTheLastCollectionLeadsTo) {
  struct Caso {
    const char* que;
    Guardado antes;
    const char* fecha;
    // The day expected to be marked, counted from 1. 10/04/2021 is day 31 + 28 + 31 + 10 = 100, so
    // after {100, 0, 2} the 11th is the next day and marks 3, while the 13th is day 103 and starts
    // again at 1.
    int marcador;  // 0: the calendar stays closed
  } casos[] = {
      {"first run, any date", {}, "10/04/2021 12:00:00", 1},
      {"first run on 1 January", {}, "01/01/2021 0:30:00", 1},
      {"the day after day 100", {100, 0, 2}, "11/04/2021 12:00:00", 3},
      {"two days missed", {100, 0, 2}, "13/04/2021 12:00:00", 1},
      {"the same day again", {100, 0, 2}, "10/04/2021 23:59:00", 0},
      {"an earlier day", {100, 0, 2}, "01/03/2021 12:00:00", 0},
      {"31 December, then 1 January", {366, 2020, 4}, "01/01/2021 9:00:00", 5},
      {"31 December, then 2 January", {366, 2020, 4}, "02/01/2021 9:00:00", 1},
      {"31 December, then 31 December", {366, 2020, 4}, "31/12/2020 22:00:00", 0},
      {"a year later, a later day", {100, 2020, 4}, "11/04/2021 9:00:00", 1},
      {"a year later, the same day number", {100, 2020, 4}, "09/04/2021 9:00:00", 1},
      {"an old save without the year, 31 December then 1 January", {366, 0, 4}, "01/01/2021 9:00:00", 0},
      {"the day after, in a save with the year", {100, 2021, 2}, "11/04/2021 12:00:00", 3},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    // A fresh game for each row, so no stored key carries over into the next one.
    JuegoEconomia j;
    guardar(j, c.antes);
    j.empezar(c.fecha);
    EXPECT_EQ(j.calendarioVisible(), c.marcador != 0);
    EXPECT_EQ(j.marcador(), c.marcador);
    // The date is stored on every start, also when the calendar stays closed.
    EXPECT_EQ(j.store().getText("BaseDeHoras", ""), c.fecha);
  }
}

TEST(Calendario, DayOfTheYearCountsLeapYearsByTheGregorianRule) {
  struct Caso {
    const char* fecha;
    // With 29 days in February, 1 March is 31 + 29 + 1 = 61; without, it is 60. 2100 divides by
    // 100 but not by 400, so it ends on day 365, while 2000 ends on 366.
    int diaTotal;
  } casos[] = {
      {"29/02/2024 12:00:00", 60},  {"01/03/2023 12:00:00", 60},  {"01/03/2024 12:00:00", 61},
      {"31/12/2024 12:00:00", 366}, {"31/12/2100 12:00:00", 365}, {"31/12/2000 12:00:00", 366},
      {"01/01/2021 12:00:00", 1},
  };
  for (const auto& c : casos) {
    JuegoEconomia j;
    j.empezar(c.fecha);
    EXPECT_EQ(j.recompensa().diaTotal, c.diaTotal) << c.fecha;
  }
}

TEST(Calendario, EachDayPaysItsRewardIntoTheWalletAndWalksOn) {
  struct Caso {
    // The stored index before collecting, from zero, and the multiplier; the next line holds what
    // is paid in points and in tickets, and the index left in the store.
    int recompensaDia, doble;
    int puntos, billetes, siguiente;
  } casos[] = {
      {0, 1, 100, 0, 1}, {1, 1, 300, 0, 2},  {2, 1, 500, 0, 3},
      {3, 1, 700, 0, 4}, {3, 2, 1400, 0, 4},  // the double-reward ad on day 4
      {4, 1, 0, 2, 5},   {5, 1, 0, 3, 6},    {5, 2, 0, 6, 6},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE("day " + std::to_string(c.recompensaDia + 1) + " x" + std::to_string(c.doble));
    JuegoEconomia j;
    // The wallet starts with something in it, so a reward that replaced the balance instead of
    // adding to it would show: day 4 doubled must leave 5 + 1400 = 1405 points.
    j.store().setInt("Puntos", 5);
    j.store().setInt("billetes", 1);
    // Day 100 was the last one collected and 11/04/2021 is day 101, so the streak holds and the
    // marked day is the index plus one.
    guardar(j, {100, 2021, c.recompensaDia});
    j.empezar("11/04/2021 12:00:00");
    ASSERT_EQ(j.marcador(), c.recompensaDia + 1);
    j.recompensa().dobleRecompensa = c.doble;
    j.recoger();
    EXPECT_EQ(j.leer("Puntos"), 5 + c.puntos);
    EXPECT_EQ(j.leer("billetes"), 1 + c.billetes);
    EXPECT_EQ(j.leer("recompensaDia"), c.siguiente);
    EXPECT_EQ(j.leer("diaTotal"), 101);
    EXPECT_EQ(j.leer("anoTotal"), 2021);
    EXPECT_FALSE(j.calendarioVisible());
  }
}

TEST(Calendario, Day7GivesTheBallOnceThenTickets) {
  JuegoEconomia j;
  // Index 6 is the seventh day, and bolaRecompensa is left out, so the ball has not been given
  // yet.
  guardar(j, {100, 2021, 6});
  j.empezar("11/04/2021 12:00:00");
  ASSERT_EQ(j.marcador(), 7);
  EXPECT_EQ(j.objeto("texto7Recompensa").getComponent<tw::Label>()->text, "Bola de regalo");
  // The double-reward control never shows for the ball, even where an ad could pay it.
  j.recompensa().DobleRecompensa->setActive(true);
  // Hora runs again after the control is forced on, so the check sees Hora itself switch it off.
  j.recompensa().Hora();
  EXPECT_FALSE(j.recompensa().DobleRecompensa->activeSelf());
  j.recompensa().dobleRecompensa = 2;  // the ball is not multiplied
  j.recoger();
  EXPECT_EQ(j.leer("n2"), 1);
  EXPECT_EQ(j.leer("bola"), 2);
  EXPECT_EQ(j.leer("bolaRecompensa"), 1);
  // After the seventh day the index wraps to 0, and the next week starts at day 1.
  EXPECT_EQ(j.leer("recompensaDia"), 0);
  EXPECT_EQ(j.leer("billetes"), 0);

  for (int doble : {1, 2}) {
    JuegoEconomia luego;
    // The 1 at the end marks the ball as already given. 20/07/2021 is day 201, right after the
    // stored 200, so day 7 opens again and pays 4 tickets, or 8 doubled.
    guardar(luego, {200, 2021, 6, 1});
    luego.empezar("20/07/2021 12:00:00");
    EXPECT_EQ(luego.objeto("texto7Recompensa").getComponent<tw::Label>()->text, "4 billetes");
    luego.recompensa().DobleRecompensa->setActive(true);
    luego.recompensa().Hora();
    EXPECT_TRUE(luego.recompensa().DobleRecompensa->activeSelf()) << "tickets can be doubled";
    luego.recompensa().dobleRecompensa = doble;
    luego.recoger();
    EXPECT_EQ(luego.leer("billetes"), 4 * doble);
    EXPECT_EQ(luego.leer("recompensaDia"), 0);
    EXPECT_EQ(luego.leer("bola", 1), 1) << "the ball in use stays";
  }
}

TEST(Calendario, CollectsOnceAndThenPlaysTheNewDailyTrack) {
  JuegoEconomia j;
  j.empezar("25/12/2020 11:30:00");
  // The daily track's code is still empty with the calendar open; collecting is what fills it.
  EXPECT_EQ(j.store().getText("codigoPartidaDiaria", ""), "");
  j.recoger();
  const std::string codigo = j.store().getText("codigoPartidaDiaria", "");
  EXPECT_FALSE(codigo.empty());
  // A second press while the panel closes, or the ad's call afterwards, pays nothing more.
  ASSERT_TRUE(prueba::componenteEn<tw::Button>(j.engine().scene(), "RecojerPremio").click());
  j.recompensa().recojerPremio();
  // Still the 100 points of the first day, after one real collection and two repeated attempts.
  EXPECT_EQ(j.leer("Puntos"), 100);
  ASSERT_TRUE(prueba::componenteEn<tw::Button>(j.engine().scene(), "AbrirMapa").click());
  j.frames(60);
  auto& partidas = prueba::componenteEn<MenuPartidas>(j.engine().scene(), "ContainerMenuPartidas");
  EXPECT_TRUE(partidas.partidaCurso);
  EXPECT_EQ(partidas.TipoPartida, 1);
  // The match that opens runs on the very code that collecting stored.
  EXPECT_EQ(partidas.CodigoPartida, codigo);
}

TEST(Calendario, StoredIndexOutsideTheWeekPaysNothingButRecordsTheDay) {
  JuegoEconomia j;
  // Index 9 lies past the week's 0 to 6. The day still follows the last one collected, so the
  // calendar opens and collecting moves diaTotal on to 101 with the wallet unchanged.
  guardar(j, {100, 2021, 9});
  j.empezar("11/04/2021 12:00:00");
  EXPECT_TRUE(j.calendarioVisible());
  j.recoger();
  EXPECT_EQ(j.leer("Puntos"), 0);
  EXPECT_EQ(j.leer("billetes"), 0);
  EXPECT_EQ(j.leer("diaTotal"), 101);
}

TEST(Calendario, WithoutANetworkDateNothingOpens) {
  JuegoEconomia j;
  // An earlier date is put in first, so the check below can tell a kept value from one overwritten
  // by the failed request.
  j.store().setText("BaseDeHoras", "24/12/2020 9:00:00");
  // An empty date plays the part of a network time request that brought nothing back.
  j.empezar("");
  EXPECT_FALSE(j.calendarioVisible());
  EXPECT_EQ(j.marcador(), 0);
  EXPECT_EQ(j.store().getText("BaseDeHoras", ""), "24/12/2020 9:00:00");
  EXPECT_EQ(j.recompensa().dia + j.recompensa().mes + j.recompensa().ano, 0);
  EXPECT_TRUE(j.enElLog("Error NTP: "));
}

}  // namespace
}  // namespace tiltway
