// The track menu, match starts, refused codes, the timer, pause, restart and leaving.
#include "entorno_partidas.h"

namespace tiltway::prueba {
namespace {

using Partida = EntornoPartidas;

// With nothing stored, the menu falls back to track 1: no record text, no arrow backwards and no
// padlock. Stepping forward is still allowed, and the locked track 2 is then shown with its
// padlock.
TEST_F(Partida, SinPartidaGuardadaElMenuAbreEnLaPista1) {
  mp->abrirMenuPartidas();
  segundos(0.3f);
  EXPECT_EQ(mp->MapaMostrado, 1);
  EXPECT_EQ(objeto("NPartida").getComponent<tw::Label>()->text, "1");
  EXPECT_EQ(objeto("RecordText").getComponent<tw::Label>()->text, "");
  EXPECT_FALSE(objeto("FlechaAnterior").activeSelf());
  EXPECT_TRUE(objeto("FlechaSiguiente").activeSelf());
  EXPECT_FALSE(objeto("Candado").activeSelf());
  EXPECT_EQ(objeto("MenuPartida").transform().localScale(), tw::Vec3{1});
  EXPECT_EQ(objeto("MenuInicio").transform().localScale(), tw::Vec3{0});
  mp->SuguienteMapa();  // track 2 is still locked
  EXPECT_TRUE(objeto("Candado").activeSelf());
  EXPECT_EQ(objeto("MapaIcono").getComponent<tw::Animator>()->lastTrigger, "siguiente");
}

// A damaged saved game never locks track 1: an unlocked count of 0 or below reads as 1.
TEST_F(Partida, UnDesbloqueoGuardadoImposibleDejaJugarLaPista1) {
  for (int guardado : {0, -3}) {
    SCOPED_TRACE(guardado);
    claves::escribir(*store, claves::MdesBlo, guardado);
    mp->abrirMenuPartidas();
    EXPECT_EQ(mp->MapaMostrado, 1);
    EXPECT_FALSE(objeto("Candado").activeSelf());
    mp->iniciarpartida();
    segundos(0.5f);
    EXPECT_TRUE(mp->partidaCurso);
    EXPECT_EQ(bolas(), 1u);
    // Leaves the match so that the second stored value starts without the first one's ball and
    // track.
    mp->IrMenuPartidasDerrota();
    frames(1);
  }
}

TEST_F(Partida, UnaPistaBloqueadaNoEmpieza) {
  mp->abrirMenuPartidas();
  mp->SuguienteMapa();
  mp->iniciarpartida();
  // One second is well past the half second in which a started match gets its ball, so finding
  // none means that no start was even scheduled.
  segundos(1);
  EXPECT_FALSE(mp->Mapa);
  EXPECT_FALSE(mp->partidaCurso);
  EXPECT_EQ(bolas(), 0u);
}

// Everything a refused code must leave as it was.
struct Foto {
  // The scale and the active flag of each panel, since panels are shown and hidden by scale as
  // well as by activation.
  std::vector<std::pair<tw::Vec3, bool>> menus;
  int puntos;
  std::size_t objetos;
  float escalaTiempo;
  tw::Color pista, borde;
  float transparentar;
  bool enCurso, invocando;
  // Compares each field exactly, floats included. No tolerance is needed, because a refused code
  // must not write to them at all.
  bool operator==(const Foto&) const = default;
};

// Takes the picture that the refused-code test compares before and after. The panels are looked up
// by name and dereferenced, so each name in the list must exist in the scene.
Foto foto(tw::Engine& engine, MenuPartidas& mp, tw::SettingsStore& store) {
  Foto f;
  for (const char* n :
       {"MenuInicio", "Nombre3D", "MenuPartida", "MapaIcono", "menuEnPartida", "menuVictoria", "menusPartidas"}) {
    tw::GameObject& o = *engine.scene().find(n);
    f.menus.emplace_back(o.transform().localScale(), o.activeSelf());
  }
  f.puntos = claves::leer(store, claves::Puntos);
  f.objetos = engine.scene().objectCount();
  f.escalaTiempo = engine.time().timeScale;
  f.pista = engine.material("Pista").color;
  f.borde = engine.material("Borde").color;
  // The -9 is returned while the material has no such value yet, so a first write by a refused
  // code would show up as a difference too.
  f.transparentar = engine.material("Pista").getFloat("Transparentar", -9);
  f.enCurso = mp.partidaCurso;
  // Pending delayed calls count as well: a match that was only scheduled would otherwise look
  // unchanged until its ball came.
  f.invocando = mp.isInvoking("InstanciarBola") || mp.isInvoking("iniciarAcele");
  return f;
}

// Each code is paired with the reason the notice must give. The cases go from a missing separator
// to a colour or module that is no number or out of range, and then to the rule that a track
// begins with module 13 and ends with 14.
TEST_F(Partida, UnCodigoRotoSeRechazaSinCambiarNada) {
  claves::escribir(*store, claves::Puntos, 120);
  const std::pair<const char*, const char*> casos[] = {
      {"", "vacío"},
      {"3-4", "sin ;"},
      {"34;13.14.", "sin -"},
      {"x-4;13.14.", "color"},
      {"3-13;13.14.", "color fuera"},
      {"3-4;13.a.14.", "módulo"},
      {"3-4;13.99.14.", "módulo fuera"},
      {"3-4;0.13.14.", "inicio"},
      {"3-4;13.0.", "final"},
  };
  for (const auto& [codigo, motivo] : casos) {
    SCOPED_TRACE(codigo);
    // Closes the previous round's notice and lets it shrink away, so that the scale of 1 checked
    // below can only come from the present code.
    aviso->cerrar();
    segundos(0.3f);
    const Foto antes = foto(engine, *mp, *store);
    mp->CodigoPartida = codigo;
    mp->monedasCreador = 70;
    mp->TipoPartida = 0;
    mp->PorCreador();
    // Waits long enough for a delayed start to show itself before the second picture is taken.
    segundos(1);
    EXPECT_EQ(foto(engine, *mp, *store), antes);
    EXPECT_EQ(aviso->ultimoAviso, motivo);
    EXPECT_EQ(objeto("AvisoCodigo").transform().localScale(), tw::Vec3{1});
    EXPECT_EQ(objeto("TituloAviso").getComponent<tw::Label>()->text, "Código no válido");
  }
}

TEST_F(Partida, ElAvisoSaleEnElIdiomaGuardado) {
  // Language 1 is English here, so both the reason and the title must come out translated. The
  // notice reads the setting when it is shown, after this write.
  claves::escribir(*store, claves::Idioma, 1);
  mp->CodigoPartida = "3-4;13.0.";
  mp->PorCreador();
  EXPECT_EQ(objeto("TextoAviso").getComponent<tw::Label>()->text, "finish");
  EXPECT_EQ(objeto("TituloAviso").getComponent<tw::Label>()->text, "Invalid code");
  objeto("CerrarAviso").getComponent<tw::Button>()->click();
  segundos(0.3f);
  EXPECT_EQ(objeto("AvisoCodigo").transform().localScale(), tw::Vec3{0});
}

TEST_F(Partida, UnaPistaDeCampaniaRotaTampocoEmpieza) {
  // Index 0 holds the code of track 1. It ends with module 1 instead of 14, so the campaign path
  // must refuse it for its ending, just as the creator path does.
  mp->CodigosPartidas[0] = "2-5;13.0.1.";
  mp->abrirMenuPartidas();
  mp->iniciarpartida();
  segundos(1);
  EXPECT_FALSE(mp->Mapa);
  EXPECT_FALSE(mp->partidaCurso);
  EXPECT_EQ(aviso->ultimoAviso, "final");
}

TEST_F(Partida, ElCronometroCuentaTiempoRealAVelocidad2YSeParaEnPausa) {
  mp->velBola = 2;
  empezarPista(1);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 2);
  const float t0 = mp->TiempoFloat;
  segundos(3);
  // At a time scale of 2 these three real seconds are six of game time, yet the timer may rise by
  // only 3.
  EXPECT_NEAR(mp->TiempoFloat - t0, 3, 0.02f);
  mp->pausar();
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0);
  EXPECT_TRUE(objeto("Play").activeSelf());
  EXPECT_TRUE(objeto("SalirButton").activeSelf());
  EXPECT_FALSE(objeto("pausa").activeSelf());
  const float enPausa = mp->TiempoFloat;
  segundos(2);
  EXPECT_FLOAT_EQ(mp->TiempoFloat, enPausa);
  objeto("Reanudar").getComponent<tw::Button>()->click();
  // Resuming goes back to the ball speed of 2 and not to a plain 1, or the match would go on
  // slower after a pause.
  EXPECT_FLOAT_EQ(engine.time().timeScale, 2);
  EXPECT_TRUE(objeto("pausa").activeSelf());
  EXPECT_FALSE(objeto("Play").activeSelf());
  segundos(1);
  EXPECT_NEAR(mp->TiempoFloat - enPausa, 1, 0.02f);
  // The label rounds halves to the even second, so the expected text goes through the same
  // rounding.
  EXPECT_EQ(objeto("Tiempo").getComponent<tw::Label>()->text,
            ControlTiempo::ConvertirTiempo(redondearPar(mp->TiempoFloat)));
}

// A phone's page hidden or held upright: the match pauses with its pause panel, which waits
// for the player; away from a match (or already paused) nothing changes.
TEST_F(Partida, ElJugadorLejosPausaLaPartidaYLaPausaLoEspera) {
  plataforma.takeAway();  // on the main menu
  frames(2);
  EXPECT_FALSE(objeto("Play").activeSelf());
  empezarPista(1);
  plataforma.takeAway();
  frames(1);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0);
  EXPECT_TRUE(objeto("Play").activeSelf());
  EXPECT_FALSE(objeto("pausa").activeSelf());
  const float enPausa = mp->TiempoFloat;
  // Being taken away a second time must not act as a toggle and resume the match.
  plataforma.takeAway();  // away again while paused
  segundos(2);
  EXPECT_TRUE(objeto("Play").activeSelf());
  EXPECT_FLOAT_EQ(mp->TiempoFloat, enPausa);
  objeto("Reanudar").getComponent<tw::Button>()->click();
  EXPECT_FLOAT_EQ(engine.time().timeScale, mp->velBola);
  // Runs on for a second to show that no second pause was left waiting after the player resumed.
  segundos(1);
  EXPECT_FALSE(objeto("Play").activeSelf());
}

TEST_F(Partida, LaPausaRetrasaLaBola) {
  empezarPista(1);
  mp->Reiniciar();
  // The ball comes after a delay in game time, so pausing right after the restart holds it back. A
  // real second passes without it, and it arrives within half a second of resuming.
  mp->pausar();
  segundos(1);
  EXPECT_EQ(bolas(), 0u);
  mp->reanudar();
  segundos(0.5f);
  EXPECT_EQ(bolas(), 1u);
}

TEST_F(Partida, ReiniciarNuncaDejaDosBolas) {
  empezarPista(1);
  ASSERT_EQ(bolas(), 1u);
  ASSERT_TRUE(mp->Bola);
  EXPECT_EQ(mp->Bola->transform().position(), (tw::Vec3{0, 1, 1}));
  mp->Reiniciar();  // with a ball in play
  // The restarts follow each other faster than the ball's delay. Each one has to cancel the ball
  // still pending and remove the one in play, or the final second would bring out more than one.
  segundos(0.2f);
  mp->Reiniciar();  // before the new ball came
  segundos(0.1f);
  mp->Reiniciar();
  segundos(1);
  EXPECT_EQ(bolas(), 1u);
  EXPECT_EQ(engine.scene().findAll("Modulo13").size(), 1u);
}

TEST_F(Partida, SalirDeLaPartidaDejaDormirLaPantalla) {
  empezarPista(1);
  EXPECT_TRUE(plataforma.screenAwake());
  mp->pausar();
  mp->IrMenuPartidasDerrota();
  segundos(0.3f);
  EXPECT_FALSE(plataforma.screenAwake());
  EXPECT_FALSE(mp->NuncaDormir);
  EXPECT_FALSE(mp->partidaCurso);
  // Leaving from a pause must set the time scale back to 1, or the menus would stay at the pause's
  // 0. The pause button is shown again as well, ready for the next match.
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
  EXPECT_EQ(bolas(), 0u);
  EXPECT_TRUE(objeto("pausa").activeSelf());
  EXPECT_EQ(objeto("menuEnPartida").transform().localScale(), tw::Vec3{0});
  EXPECT_EQ(objeto("MenuPartida").transform().localScale(), tw::Vec3{1});
}

TEST_F(Partida, SalirAntesDeLaBolaNoLaCrea) {
  mp->CodigoPartida = "0-0;13.14.";
  mp->PorCreador();
  // At 0.2 seconds the ball is still pending, so leaving has to cancel it.
  segundos(0.2f);
  mp->IrMenuPartidasDerrota();
  segundos(1);
  EXPECT_EQ(bolas(), 0u);
  // A code match goes back to the main menu, while a campaign track goes back to the track menu.
  // The 3D title's full size is 1.5, not 1.
  EXPECT_EQ(objeto("MenuInicio").transform().localScale(), tw::Vec3{1});
  EXPECT_EQ(objeto("Nombre3D").transform().localScale(), tw::Vec3{1.5f});
}

TEST_F(Partida, CerrarElJuego) {
  objeto("Salir").getComponent<tw::Button>()->click();
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace tiltway::prueba
