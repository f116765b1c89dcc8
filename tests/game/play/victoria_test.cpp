// The won match: coins, records, unlocking, block rankings, the rate prompt and the way back.
#include "entorno_partidas.h"

namespace tiltway::prueba {
namespace {

using Victoria = EntornoPartidas;

// Expects the object to carry a Label, which is dereferenced unchecked.
std::string texto(tw::GameObject& o) { return o.getComponent<tw::Label>()->text; }

// The first win of track 1 pays 10 plus the coins, a replay only 5 plus the coins. With coins
// worth 35, two of them on a first win give 10 + 70 = 80, and three on a replay give 5 + 105 =
// 110.
TEST_F(Victoria, PrimeraVictoriaYRepeticionPaganDistinto) {
  claves::escribir(*store, claves::Puntos, 40);
  empezarPista(1);
  const int v = mp->VMoneda;
  EXPECT_GE(v, 35);
  EXPECT_LE(v, 145);
  // The coin value is drawn anew for a match, so the test checks its range and step and then
  // computes with whatever came out.
  EXPECT_EQ(v % 5, 0);
  ganar(2);
  EXPECT_EQ(leer(claves::Puntos), 40 + 1 * 10 + 2 * v);
  EXPECT_EQ(leer(claves::MdesBlo), 2);
  EXPECT_EQ(texto(objeto("PuntosObtenidos")), "Monedas: " + std::to_string(10 + 2 * v));
  EXPECT_EQ(texto(objeto("PuntosJuT")), std::to_string(40 + 10 + 2 * v));
  EXPECT_EQ(texto(objeto("partidaJugada")), "Pista 1");
  EXPECT_TRUE(objeto("SiguienteNivel").activeSelf());
  EXPECT_EQ(objeto("menuVictoria").transform().localScale(), tw::Vec3{1});
  // Nothing may be left unsaved after a win, so that closing the game on the victory panel loses
  // no coins.
  EXPECT_EQ(store->pendingCount(), 0u);

  mp->IrMenuPartidasVictoria();
  EXPECT_EQ(mp->MapaMostrado, 2);  // the menu moves on to the unlocked track
  const int antes = leer(claves::Puntos);
  empezarPista(1);
  const int v2 = mp->VMoneda;
  ganar(3);
  EXPECT_EQ(leer(claves::Puntos), antes + 3 * v2 + 1 * 5);
  EXPECT_EQ(leer(claves::MdesBlo), 2);
}

TEST_F(Victoria, LoGastadoDuranteLaPartidaSigueGastado) {
  claves::escribir(*store, claves::Puntos, 500);
  empezarPista(1);
  claves::escribir(*store, claves::Puntos, 200);  // a checkpoint bought during the match
  store->save();
  // The win adds to the balance stored at that moment: 200 + 10 = 210. Working from the 500 held
  // at the start would give back what was spent.
  ganar(0);
  EXPECT_EQ(leer(claves::Puntos), 210);
}

// A balance near the largest number stops there instead of wrapping round to a debt.
TEST_F(Victoria, UnSaldoEnormeSeQuedaEnElMaximo) {
  constexpr int kMaximo = 2147483647;
  claves::escribir(*store, claves::Puntos, 2147483600);
  empezarPista(1);
  ganar(2);  // 10 + 2 coins of at least 35: more than the 47 left below the maximum
  EXPECT_EQ(leer(claves::Puntos), kMaximo);
  EXPECT_EQ(texto(objeto("PuntosJuT")), "2147483647");
  mp->IrMenuPartidasVictoria();

  // A code match pays by another rule, here 600 + 3 * 50 = 750, and must stop at the maximum as
  // well, even when the balance is already there.
  mp->CodigoPartida = "1-1;13.0.14.";
  mp->monedasCreador = 600;
  mp->TipoPartida = 1;
  mp->PorCreador();
  segundos(0.5f);
  ganar(3);
  EXPECT_EQ(leer(claves::Puntos), kMaximo);
  EXPECT_EQ(texto(objeto("PuntosJuT")), "2147483647");
}

TEST_F(Victoria, ElRecordSoloBaja) {
  empezarPista(1);
  // Setting the timer by hand just before the win fixes the match time without playing it out.
  // 20.4 is stored as 20.
  mp->TiempoFloat = 20.4f;
  ganar(0);
  EXPECT_EQ(leer(claves::RecordInt(1)), 20);
  EXPECT_EQ(texto(objeto("RecordS")), "0min 20s");
  mp->IrMenuPartidasVictoria();

  empezarPista(1);
  mp->TiempoFloat = 31;  // slower: the record stays and the panel shows it
  ganar(0);
  EXPECT_EQ(leer(claves::RecordInt(1)), 20);
  EXPECT_EQ(mp->ultimoRecord, 20);
  EXPECT_EQ(texto(objeto("TiempoS")), "0min 31s");
  EXPECT_EQ(texto(objeto("RecordS")), "0min 20s");
  mp->IrMenuPartidasVictoria();

  empezarPista(1);
  mp->TiempoFloat = 12.5f;  // the stored time rounds halves up, the shown one to the even second
  ganar(0);
  // 12.5 is stored as 13 but shown as 12 on the victory panel, so the two may differ by a second.
  EXPECT_EQ(leer(claves::RecordInt(1)), 13);
  EXPECT_EQ(mp->tiempoPartida, 13);
  EXPECT_EQ(texto(objeto("TiempoS")), "0min 12s");

  mp->IrMenuPartidasVictoria();
  // The menu has moved on to track 2, so it takes one step back to reach the record of track 1.
  // That text comes from the stored 13, not from the 12 shown on the panel.
  mp->AnteriorMapa();
  EXPECT_EQ(texto(objeto("RecordText")), "Récord: 0min 13s");
}

TEST_F(Victoria, GanarLaPista100DesbloqueaHasta101) {
  claves::escribir(*store, claves::MdesBlo, 100);
  empezarPista(100);
  ganar(0);
  // 101 is one past the last track and means that all 100 are won. It may be stored, but the menu
  // must keep to 100, since there is no code for a track 101.
  EXPECT_EQ(leer(claves::MdesBlo), 101);
  mp->IrMenuPartidasVictoria();
  EXPECT_EQ(mp->MapaMostrado, 100);
  EXPECT_FALSE(objeto("FlechaSiguiente").activeSelf());
  mp->MenuInicial();
  mp->abrirMenuPartidas();
  EXPECT_EQ(mp->MapaMostrado, 100);
  EXPECT_EQ(texto(objeto("NPartida")), "100");
  EXPECT_FALSE(objeto("FlechaSiguiente").activeSelf());
  EXPECT_FALSE(objeto("Candado").activeSelf());

  // A code match won now asks the menu for track 101; the menu shows the last track.
  mp->MenuInicial();
  mp->CodigoPartida = "0-0;13.14.";
  mp->monedasCreador = 70;
  mp->PorCreador();
  segundos(0.5f);
  ganar(0);
  mp->IrMenuPartidasVictoria();
  EXPECT_GE(mp->MapaMostrado, 1);
  EXPECT_LE(mp->MapaMostrado, 100);
  mp->abrirMenuPartidas();
  EXPECT_EQ(mp->MapaMostrado, 100);
  // Codes are indexed from 0, so track 100 has index 99. Opening the menu must also replace the
  // code left behind by the code match.
  EXPECT_EQ(mp->CodigoPartida, mp->CodigosPartidas[99]);
  EXPECT_FALSE(objeto("FlechaSiguiente").activeSelf());
}

// A code match pays its fixed prize plus 50 for each coin, whatever the coin value of the
// campaign. It leaves the unlocked count and the record of track 1 alone and offers no next track.
TEST_F(Victoria, LasPartidasDeCodigoPaganFijoMasCincuentaPorMoneda) {
  claves::escribir(*store, claves::Puntos, 5);
  struct Caso {
    int tipo, premio, monedas;
    const char* titulo;
  };
  for (const Caso& c : {Caso{1, 600, 3, "Pista diaria"}, Caso{0, 70, 2, "Pista personalizada"},
                        Caso{0, 70, 0, "Pista personalizada"}}) {
    SCOPED_TRACE(c.titulo);
    const int antes = leer(claves::Puntos);
    mp->CodigoPartida = "1-1;13.0.14.";
    mp->monedasCreador = c.premio;
    mp->TipoPartida = c.tipo;
    mp->PorCreador();
    segundos(0.5f);
    ganar(c.monedas);
    EXPECT_EQ(leer(claves::Puntos), antes + c.premio + 50 * c.monedas);
    EXPECT_EQ(texto(objeto("partidaJugada")), c.titulo);
    EXPECT_FALSE(objeto("SiguienteNivel").activeSelf());
    EXPECT_EQ(leer(claves::MdesBlo), 1);
    EXPECT_EQ(leer(claves::RecordInt(1)), 0);
    mp->IrMenuPartidasVictoria();  // a code match goes on to the main menu
    segundos(0.3f);
    EXPECT_EQ(objeto("MenuInicio").transform().localScale(), tw::Vec3{1});
    EXPECT_EQ(objeto("MenuPartida").transform().localScale(), tw::Vec3{0});
  }
  // The balance carries over from case to case: 600 + 150 = 750, then 70 + 100 = 170, then 70
  // without coins, on top of the first 5.
  EXPECT_EQ(leer(claves::Puntos), 5 + 750 + 170 + 70);
}

TEST_F(Victoria, ElRankingDelBloqueSoloConLaPrimeraVictoriaDeSuUltimaPista) {
  // Reads the update counters of the ten block rankings in order, so index 0 belongs to Ranking1.
  auto actualizaciones = [&] {
    std::vector<int> r;
    for (int k = 1; k <= 10; ++k)
      r.push_back(objeto("Ranking" + std::to_string(k)).getComponent<RankingFalso>()->actualizaciones);
    return r;
  };
  std::vector<int> esperadas(10, 0);
  for (int pista : {10, 15, 20, 100}) {
    SCOPED_TRACE(pista);
    claves::escribir(*store, claves::MdesBlo, pista);
    empezarPista(pista);
    ganar(0);
    // Only a track that ends a block of ten counts: 10 goes to index 0, 20 to index 1 and 100 to
    // index 9, while 15 changes nothing. The expected counts add up over the rounds, so an update
    // to a wrong block shows too.
    if (pista % 10 == 0) ++esperadas[static_cast<std::size_t>(pista / 10 - 1)];
    EXPECT_EQ(actualizaciones(), esperadas);
    mp->IrMenuPartidasVictoria();
  }
  EXPECT_TRUE(objeto("Ranking2").getComponent<RankingFalso>()->DesdeMenuPartidas);
  // Replaying track 20 with track 21 the highest unlocked still counts; with more unlocked not.
  claves::escribir(*store, claves::MdesBlo, 21);
  empezarPista(20);
  ganar(0);
  EXPECT_EQ(actualizaciones()[1], 2);
  mp->IrMenuPartidasVictoria();
  claves::escribir(*store, claves::MdesBlo, 22);
  empezarPista(20);
  ganar(0);
  EXPECT_EQ(actualizaciones()[1], 2);
}

TEST_F(Victoria, LaPantallaDeValorar) {
  // Makes u the highest unlocked track, wins it without coins and tells whether the rate prompt
  // came up. The 0.3 seconds let the panel reach its full scale before it is read.
  auto ganarConDesbloqueadas = [&](int u) {
    claves::escribir(*store, claves::MdesBlo, u);
    empezarPista(u);
    ganar(0);
    segundos(0.3f);
    const bool vista = objeto("menuValorar").transform().localScale() == tw::Vec3{1};
    return vista;
  };
  EXPECT_FALSE(ganarConDesbloqueadas(4));
  mp->IrMenuPartidasVictoria();
  EXPECT_TRUE(ganarConDesbloqueadas(5));  // "valorar" starts at 5
  objeto("Luego").getComponent<tw::Button>()->click();
  // Putting it off moves the threshold from 5 to 8, so a win at 6 stays quiet and the one at 8
  // asks again.
  EXPECT_EQ(leer(claves::Valorar), 8);
  mp->IrMenuPartidasVictoria();
  EXPECT_FALSE(ganarConDesbloqueadas(6));
  mp->IrMenuPartidasVictoria();
  EXPECT_TRUE(ganarConDesbloqueadas(8));
  objeto("ValorarAhora").getComponent<tw::Button>()->click();
  // Agreeing to rate stores 1000, which no unlocked count can reach, so the prompt does not come
  // back. The answer is saved at once, as the check for pending writes below shows.
  EXPECT_EQ(leer(claves::Valorar), 1000);
  EXPECT_EQ(store->pendingCount(), 0u);
  ASSERT_EQ(plataforma.openedUrls().size(), 1u);
  EXPECT_EQ(plataforma.openedUrls()[0], mp->DireccionTienda);
  mp->IrMenuPartidasVictoria();
  EXPECT_FALSE(ganarConDesbloqueadas(9));

  // Never beyond track 12, whatever was answered.
  claves::escribir(*store, claves::Valorar, 12);
  mp->IrMenuPartidasVictoria();
  EXPECT_TRUE(ganarConDesbloqueadas(12));
  objeto("Luego").getComponent<tw::Button>()->click();
  // Overwrites what the answer just stored. The win at 13 now meets the threshold exactly, so only
  // the limit of 12 can keep the prompt away.
  claves::escribir(*store, claves::Valorar, 13);
  mp->IrMenuPartidasVictoria();
  EXPECT_FALSE(ganarConDesbloqueadas(13));
}

TEST_F(Victoria, SiguientePistaDesdeLaVictoria) {
  empezarPista(1);
  ganar(0);
  // The button leads straight from the victory panel into a match on track 2, without a stop at
  // the track menu.
  objeto("SiguienteNivel").getComponent<tw::Button>()->click();
  segundos(0.5f);
  EXPECT_EQ(mp->MapaMostrado, 2);
  EXPECT_TRUE(mp->partidaCurso);
  EXPECT_EQ(bolas(), 1u);
  EXPECT_EQ(objeto("menuVictoria").transform().localScale(), tw::Vec3{0});
}

TEST_F(Victoria, ElCartelDeMonedas) {
  empezarPista(1);
  mp->MonedasRecibidas();
  segundos(0.3f);
  EXPECT_EQ(texto(objeto("CantidadMonedaTxt")), std::to_string(mp->VMoneda));
  EXPECT_EQ(objeto("CartelMonedas").transform().localScale(), tw::Vec3{1});
  // The sign stays for two seconds of game time, which runs velBola times as fast as real time,
  // hence the division. At a speed of 2 that is one real second, and the extra 0.3 lets the sign
  // shrink away.
  segundos(2.0f / mp->velBola + 0.3f);
  EXPECT_EQ(objeto("CartelMonedas").transform().localScale(), tw::Vec3{0});
}

}  // namespace
}  // namespace tiltway::prueba
