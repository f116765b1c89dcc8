// The seasonal event: on only when the build says so; its popup once per installation; the
// gift box on a track opening the prize panel with the day's prize.
#include <gtest/gtest.h>

#include "game/economy/caja_regalo.h"
#include "game/play/menu_partidas.h"
#include "tests/game/economy/juego_economia.h"

namespace tiltway {
namespace {

using prueba::JuegoEconomia;

// The ball reaches a gift box of the event's prize piece.
void tocarRegalo(JuegoEconomia& j) {
  tw::Scene& escena = j.engine().scene();
  const tw::GameObject* plantilla = escena.findTemplate("Regalo");
  ASSERT_TRUE(plantilla);
  tw::GameObject& regalo = escena.instantiate(*plantilla);
  tw::GameObject& bola = escena.create("BolaDePrueba");
  bola.setTag("Bolas");
  auto* caja = regalo.getComponent<CajaRegalo>();
  ASSERT_TRUE(caja) << "the gift box template carries the prize trigger";
  caja->onTriggerEnter(bola);
  j.frames(20);
}

bool panelAbierto(JuegoEconomia& j) { return j.objeto("MenuRecogerPremio").transform().localScale().x > 0.99f; }

void recogerPremio(JuegoEconomia& j) {
  ASSERT_TRUE(prueba::componenteEn<tw::Button>(j.engine().scene(), "botonRecojerGo").click());
  j.frames(20);
}

TEST(Evento, OutsideTheEventNothingOfItShows) {
  JuegoEconomia j;
  j.empezar("25/12/2020 11:30:00");
  EXPECT_FALSE(j.recompensa().EnEvento);
  EXPECT_FALSE(j.objeto("CartelEvento").activeInHierarchy());
  EXPECT_EQ(j.objeto("InfoDelEventoGo").transform().localScale().x, 0);
  EXPECT_EQ(j.leer("EventoNavidad"), 0);
  tocarRegalo(j);
  EXPECT_FALSE(panelAbierto(j));
  auto& partidas = prueba::componenteEn<MenuPartidas>(j.engine().scene(), "ContainerMenuPartidas");
  EXPECT_FALSE(partidas.EnEvento);
}

TEST(Evento, ThePopupShowsOncePerInstallation) {
  JuegoEconomia j;
  j.evento(true);
  j.empezar("20/12/2020 11:30:00");
  EXPECT_TRUE(j.objeto("CartelEvento").activeInHierarchy());
  EXPECT_EQ(j.objeto("InfoDelEventoGo").transform().localScale().x, 1);
  EXPECT_NE(j.objeto("InfoDelEvento").getComponent<tw::Label>()->text.find("Navidad"), std::string::npos);
  EXPECT_EQ(j.leer("EventoNavidad"), 1);
  ASSERT_TRUE(prueba::componenteEn<tw::Button>(j.engine().scene(), "ConfirmarEvento").click());
  j.frames(20);
  EXPECT_EQ(j.objeto("InfoDelEventoGo").transform().localScale().x, 0);
  // The track's prize piece is the gift box during the event.
  auto& partidas = prueba::componenteEn<MenuPartidas>(j.engine().scene(), "ContainerMenuPartidas");
  EXPECT_TRUE(partidas.EnEvento);
  EXPECT_EQ(partidas.Modulos.at(12).get(), partidas.PremioCaja.get());

  JuegoEconomia otraVez;
  otraVez.evento(true);
  otraVez.store().setInt("EventoNavidad", 1);
  otraVez.empezar("21/12/2020 11:30:00");
  EXPECT_EQ(otraVez.objeto("InfoDelEventoGo").transform().localScale().x, 0);
  // The maintenance switch makes it show again next time.
  otraVez.recompensa().restaurar = true;
  otraVez.frames(1);
  EXPECT_EQ(otraVez.leer("EventoNavidad"), 0);
  EXPECT_FALSE(otraVez.recompensa().restaurar);
}

TEST(Evento, TheGiftBoxOffersTheTicketsOnChristmasDayThenTheBall) {
  JuegoEconomia j;
  j.evento(true);
  j.store().setInt("billetes", 3);
  j.empezar("25/12/2020 11:30:00");
  tocarRegalo(j);
  ASSERT_TRUE(panelAbierto(j));
  EXPECT_EQ(j.recompensa().nPremio, 1);
  EXPECT_EQ(j.objeto("TipoPremio").getComponent<tw::Label>()->text, "70 billetes");
  recogerPremio(j);
  EXPECT_FALSE(panelAbierto(j));
  EXPECT_EQ(j.leer("billetes"), 73);
  EXPECT_EQ(j.leer("navidad2020d25"), 1);
  recogerPremio(j);  // a second press takes nothing more
  EXPECT_EQ(j.leer("billetes"), 73);

  // The tickets are taken: the next box offers the event ball.
  tocarRegalo(j);
  ASSERT_TRUE(panelAbierto(j));
  EXPECT_EQ(j.recompensa().nPremio, 2);
  EXPECT_EQ(j.objeto("TipoPremio").getComponent<tw::Label>()->text, "Bola de Navidad");
  recogerPremio(j);
  EXPECT_EQ(j.leer("n6"), 1);
  EXPECT_EQ(j.leer("navidadf2020d25final"), 1);
  // Both taken: the box offers nothing.
  tocarRegalo(j);
  EXPECT_FALSE(panelAbierto(j));
}

TEST(Evento, TheTicketsPrizeKeysGoByYearAndDay) {
  JuegoEconomia j;
  j.evento(true);
  j.store().setInt("navidad2020d25", 1);
  j.store().setInt("n6", 1);
  j.empezar("06/01/2021 11:30:00");
  tocarRegalo(j);
  ASSERT_TRUE(panelAbierto(j)) << "6 January 2021 has a key of its own";
  recogerPremio(j);
  EXPECT_EQ(j.leer("navidad2021d6"), 1);
  EXPECT_EQ(j.leer("billetes"), 70);

  JuegoEconomia otroDia;
  otroDia.evento(true);
  otroDia.store().setInt("n6", 1);
  otroDia.empezar("26/12/2020 11:30:00");
  tocarRegalo(otroDia);
  EXPECT_FALSE(panelAbierto(otroDia)) << "no tickets on other days, and the ball is owned";
  // Premio25y6 as the scene may call it: the day of the month alone decides.
  otroDia.recompensa().Premio25y6();
  EXPECT_EQ(otroDia.recompensa().nPremio, 0);
}

TEST(Evento, WithoutANetworkDateTheBoxOffersNothing) {
  JuegoEconomia j;
  j.evento(true);
  j.empezar("");
  tocarRegalo(j);
  EXPECT_FALSE(panelAbierto(j));
}

}  // namespace
}  // namespace tiltway
