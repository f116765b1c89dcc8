// The rankings menu in the real scene: the name entry, the player code, the list of boards,
// and the match flow's refresh after the last track of a block.
#include "entorno_online.h"

namespace tiltway::prueba {
namespace {

class Menu : public EntornoOnline {
 protected:
  bool pulsar(const std::string& nombre) { return en<tw::Button>(nombre).click(); }
  tw::Vec3 escala(const Handle<GameObject>& o) { return o->transform().localScale(); }
  // Ana, with tracks 1 to 9 won, in a match of track 10 (the last of the first block).
  void jugarLaPistaDiez(MenuPartidas& mp) {
    jugador("Ana", 4242);
    bloqueHecho(20, 10);
    mp.MapaDesbloqueado = 10;
    mp.MapaMostrado = 10;
    ASSERT_TRUE(pulsar("BotonJugar"));
    frames(20);
    ASSERT_TRUE(pulsar("jugarB"));
    frames(36);
    ASSERT_TRUE(mp.partidaCurso);
  }
};

TEST_F(Menu, TheFirstOpeningAsksForANameAndSavingItMakesThePlayerCode) {
  ASSERT_TRUE(pulsar("BotonRankings"));
  frames(15);
  EXPECT_EQ(escala(control().menuNombre), tw::Vec3(1));
  EXPECT_EQ(escala(control().menuInicial), tw::Vec3(0));

  pulsar("GuardarDatos");  // nothing typed
  EXPECT_FALSE(store().has("name"));
  EXPECT_FALSE(store().has("CodigoJugador"));

  control().NombreText->setText("Ana María **");
  pulsar("GuardarDatos");
  frames(15);
  EXPECT_EQ(claves::leer(store(), claves::Name), "Ana_María_");
  const int codigo = claves::leer(store(), claves::CodigoJugador);
  EXPECT_GE(codigo, 1);
  EXPECT_LE(codigo, 1000000000);
  EXPECT_EQ(store().pendingCount(), 0u) << "saved";
  EXPECT_EQ(escala(control().menuNombre), tw::Vec3(0));
  EXPECT_EQ(escala(control().menuDificultad), tw::Vec3(1)) << "on to the difficulty choice";
  EXPECT_EQ(escala(control().menuInicial), tw::Vec3(0));

  // A name saved again (emptied in the settings and typed anew) is the same player: one entry.
  claves::escribir(store(), claves::Name, "");
  control().NombreText->setText("Ana Otra");
  pulsar("GuardarDatos");
  EXPECT_EQ(claves::leer(store(), claves::Name), "Ana_Otra");
  EXPECT_EQ(claves::leer(store(), claves::CodigoJugador), codigo) << "the player code is kept";
}

TEST_F(Menu, NamesLoseTheirStarsAndBlanksBecomeUnderscores) {
  EXPECT_EQ(nombreLimpio("Ana María*"), "Ana_María");
  // Without its stars the text is "a b" followed by "c ", and its two blanks become the two
  // underscores.
  EXPECT_EQ(nombreLimpio("*a b*c *"), "a_bc_");
  EXPECT_EQ(nombreLimpio("Zoë"), "Zoë");
}

TEST_F(Menu, WithANameTheListOpensWithoutReadingAnyBoard) {
  jugador("Ana", 4242);
  // Ten tracks of 20 s make 200 s, shown as 3min 20s. Only the first block is done, so board 2
  // shows dashes.
  bloqueHecho(20);
  const auto marca = engine().log().mark();
  pulsar("BotonRankings");
  frames(15);
  EXPECT_EQ(escala(control().MenuRankings), tw::Vec3(1));
  EXPECT_EQ(control().Codigo, 4242);
  EXPECT_EQ(tablero(1).TuTiempo->text, "Tu tiempo: 3min 20s");
  EXPECT_EQ(tablero(2).TuTiempo->text, "Tu tiempo: ----");
  // The own total comes from the stored times, so opening the list must not log a refresh.
  const auto lineas = engine().log().since(marca);
  EXPECT_EQ(std::find(lineas.begin(), lineas.end(), "actualizando..."), lineas.end());

  pulsar("AbrirRanking2");
  frames(15);
  // A single board is shown by switching its object on, while the list around it opens and closes
  // by scale.
  EXPECT_TRUE(tablero(2).MenuRanking->activeSelf());
  EXPECT_EQ(escala(control().MenuRankings), tw::Vec3(0));
  pulsar("Highscores2/MenuRanking/TarjetaRanking/SalirRanking");
  frames(15);
  EXPECT_FALSE(tablero(2).MenuRanking->activeSelf());
  EXPECT_EQ(escala(control().MenuRankings), tw::Vec3(1));
  pulsar("SalirMenu");
  frames(15);
  EXPECT_EQ(escala(control().MenuRankings), tw::Vec3(0));
  EXPECT_EQ(escala(control().menuInicial), tw::Vec3(1));
}

TEST_F(Menu, TheTenBoardsCoverTheCampaignInBlocksOfTen) {
  ASSERT_EQ(control().rankings.size(), 10u);
  auto& mp = en<MenuPartidas>("ContainerMenuPartidas");
  ASSERT_EQ(mp.rankings.size(), 10u);
  for (int k = 1; k <= 10; ++k) {
    // Board k begins at track 10 * (k - 1) + 1, so board 3 covers tracks 21 to 30.
    EXPECT_EQ(tablero(k).fase, 10 * (k - 1) + 1);
    EXPECT_EQ(tablero(k).Tiempos.size(), 10u);
    // The ranking control and the match menu must hold the same boards in the same order;
    // otherwise winning a block would refresh another block's board.
    EXPECT_EQ(control().rankings[k - 1].get(), &tablero(k));
    EXPECT_EQ(mp.rankings[k - 1].get(), &tablero(k));
    EXPECT_EQ(tablero(k).Nombre.size(), 50u);
    // The number is padded to two digits: "ranking-01" up to "ranking-10".
    EXPECT_EQ(tablero(k).tablero, "ranking-" + std::string(k < 10 ? "0" : "") + std::to_string(k));
  }
}

TEST_F(Menu, WinningTheTenthTrackFirstEntersTheBoardAndOpensTheRankings) {
  auto& mp = en<MenuPartidas>("ContainerMenuPartidas");
  jugarLaPistaDiez(mp);
  mp.ganarPartida();
  frames(20);
  EXPECT_EQ(claves::leer(store(), claves::MdesBlo), 11);
  EXPECT_EQ(claves::leer(store(), claves::raking(1)), 1);
  EXPECT_NE(leer("ranking-01").find("4242|4242|"), std::string::npos);
  EXPECT_FALSE(tablero(1).DesdeMenuPartidas);
  EXPECT_EQ(escala(control().MenuRankings), tw::Vec3(1)) << "the rankings list opens";
  EXPECT_EQ(escala(mp.menuVictoria), tw::Vec3(0));
  EXPECT_TRUE(tablero(1).menuRecompensa->activeSelf());
  EXPECT_EQ(tablero(1).PuntosRecibirInt, kPremioEntrar);
}

// The refresh a win starts is answered after the player went on to the next match: the entry and
// its reward are saved, and nothing opens over the match, which keeps its controls.
TEST_F(Menu, AReplyArrivingDuringTheNextMatchLeavesTheMatchAlone) {
  auto& mp = en<MenuPartidas>("ContainerMenuPartidas");
  jugarLaPistaDiez(mp);
  mp.ganarPartida();  // the board's read goes out...
  const int trasVictoria = claves::leer(store(), claves::Puntos);
  mp.SiguentePartidaVictoria();  // ...and the player is on the next track before it is answered
  frames(40);
  ASSERT_TRUE(mp.partidaCurso);
  EXPECT_GT(engine().time().timeScale, 0.f) << "the match runs";
  EXPECT_EQ(escala(mp.menuEnPartida), tw::Vec3(1)) << "its controls stay";
  EXPECT_EQ(escala(control().MenuRankings), tw::Vec3(0)) << "the rankings did not open over it";
  EXPECT_EQ(escala(mp.MenuInicio), tw::Vec3(0));
  EXPECT_FALSE(tablero(1).menuRecompensa->activeSelf());
  // What the reply owns is done: the entry, and its reward saved for later.
  EXPECT_NE(leer("ranking-01").find("4242|4242|"), std::string::npos);
  EXPECT_EQ(claves::leer(store(), claves::raking(1)), 1);
  EXPECT_EQ(claves::leer(store(), claves::premioRanking(1)), kPremioEntrar);
  EXPECT_EQ(claves::leer(store(), claves::Puntos), trasVictoria) << "not paid yet";

  // The board's panel shows the waiting reward when the player opens it.
  tablero(1).AbrirMenu();
  frames(15);
  EXPECT_TRUE(tablero(1).menuRecompensa->activeSelf());
  const int antes = claves::leer(store(), claves::Puntos);
  ASSERT_TRUE(tablero(1).recojerPuntos->click());
  frames(10);
  EXPECT_EQ(claves::leer(store(), claves::Puntos), antes + kPremioEntrar);
  EXPECT_EQ(claves::leer(store(), claves::premioRanking(1)), 0);
}

}  // namespace
}  // namespace tiltway::prueba
