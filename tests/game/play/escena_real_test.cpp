// The match flow in the real game scene, headless: the content the flow relies on, the
// hand-over of the ball to the controllers, the daily track from the real pieces, leaving a
// match from the pause panel, and one match per start however fast the buttons are pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/automation/automation.h"
#include "engine/ui/ui.h"
#include "game/control/acelerometro2.h"
#include "game/control/camara_movimiento.h"
#include "game/control/col_camara.h"
#include "game/game.h"
#include "game/play/generador_mapas.h"
#include "game/play/menu_partidas.h"
#include "tests/game/common/buscar.h"
#include "tests/game/common/juego_real.h"

namespace tiltway {
namespace {

class EscenaReal : public prueba::JuegoReal {
 protected:
  // Presses the button on the object `nombre` as the player would; false if it did not take it.
  bool pulsar(std::string_view nombre) {
    tw::GameObject* o = escena().find(nombre);
    if (!o || !o->getComponent<tw::Button>()) throw std::runtime_error("no button " + std::string(nombre));
    return o->getComponent<tw::Button>()->click();
  }
  // Tracks in the scene: each has its tilt controller on its start module.
  std::size_t pistas() {
    std::vector<Acelerometro2*> todos;
    for (auto& raiz : escena().roots()) raiz->getComponentsInChildren(todos);
    return static_cast<std::size_t>(std::count_if(todos.begin(), todos.end(), [](Acelerometro2* a) {
      return a->gameObject().inScene() && !a->gameObject().destroyed();
    }));
  }
  std::size_t bolas() { return escena().findAllWithTag("Bolas").size(); }
  // Track 1 from the main menu, through the buttons, until its ball is in play.
  void empezarPista1() {
    ASSERT_TRUE(pulsar("BotonJugar"));
    frames(20);
    ASSERT_TRUE(pulsar("jugarB"));
    frames(36);
  }
  void ganarPista1() {
    empezarPista1();
    mp->ganarPartida();
    frames(15);
  }
  // One track and one ball in play, the ball resting on the track.
  void unaPartidaEnJuego() {
    EXPECT_EQ(pistas(), 1u);
    EXPECT_EQ(bolas(), 1u);
    EXPECT_TRUE(mp->partidaCurso);
    ASSERT_TRUE(mp->Mapa && mp->Bola);
    frames(60);
    EXPECT_GT(mp->Bola->transform().position().y, 0.f) << "the ball fell through where a track should be";
  }
};

// A victory is one transaction: a game killed during it keeps the whole victory or none of it.
TEST_F(EscenaReal, UnaVictoriaSeGuardaEnUnaSolaTransaccion) {
  empezarPista1();
  const std::size_t antes = juego->store().commits();
  mp->ganarPartida();
  frames(15);
  EXPECT_EQ(juego->store().commits(), antes + 1);
  EXPECT_EQ(juego->store().pendingCount(), 0u);
  EXPECT_EQ(juego->store().getInt("MdesBlo", 1), 2);
  EXPECT_GT(juego->store().getInt("Puntos", 0), 0);
  EXPECT_GT(juego->store().getInt("RecordInt1", 0), 0);
}

TEST_F(EscenaReal, LasCienPistasDeLaCampaniaSeLeen) {
  ASSERT_EQ(mp->CodigosPartidas.size(), 100u);
  for (std::size_t i = 0; i < mp->CodigosPartidas.size(); ++i) {
    LecturaCodigo r = mp->leerCodigo(mp->CodigosPartidas[i]);
    EXPECT_TRUE(r.valido()) << "track " << i + 1 << ": " << mp->CodigosPartidas[i];
  }
  EXPECT_TRUE(mp->PrefabBola);
  EXPECT_EQ(mp->Modulos.size(), 15u);
}

TEST_F(EscenaReal, LaBolaPasaALosControlesEnOrden) {
  const std::size_t marca = juego->engine().log().mark();
  mp->abrirMenuPartidas();
  mp->iniciarpartida();
  frames(36);  // 0.6 s at the default ball speed 1.5: both hand-overs are done
  ASSERT_TRUE(mp->Bola);
  EXPECT_EQ(mp->Bola->tag(), "Bolas");
  ASSERT_TRUE(mp->CodeAcele);
  EXPECT_EQ(&mp->CodeAcele->gameObject(), mp->Mapa.get());
  EXPECT_TRUE(mp->CodeAcele->enabled());
  ASSERT_TRUE(mp->cYMov && mp->ColocionCamara);
  EXPECT_EQ(prueba::como<CamaraMovimiento>(mp->cYMov).Bola.get(), mp->Bola.get());
  EXPECT_EQ(prueba::como<ColCamara>(mp->ColocionCamara).Bola.get(), mp->Bola.get());
  EXPECT_TRUE(mp->ControlTactil->enabled());
  const auto lineas = juego->engine().log().since(marca);
  auto pos = [&](const char* l) { return std::find(lineas.begin(), lineas.end(), l) - lineas.begin(); };
  EXPECT_LT(pos("paso 2"), pos("paso 3"));
  EXPECT_LT(pos("paso 3"), pos("paso 4"));
  EXPECT_LT(pos("paso 4"), static_cast<long>(lineas.size()));

  mp->pausar();
  EXPECT_FALSE(mp->CodeAcele->enabled());
  EXPECT_FALSE(mp->ControlTactil->enabled());
  mp->reanudar();
  EXPECT_TRUE(mp->CodeAcele->enabled());
}

TEST_F(EscenaReal, LaPistaDiariaSeConstruyeConLasPiezasReales) {
  auto* generador = escena().find("GeneradorMapas")->getComponent<GeneradorMapas>();
  generador->generarNivel();
  escena().find("AbrirMapa")->getComponent<tw::Button>()->click();
  frames(40);
  ASSERT_TRUE(mp->Mapa);
  EXPECT_TRUE(mp->partidaCreador);
  EXPECT_EQ(std::count_if(mp->modulos.begin(), mp->modulos.end(), [](const std::string& s) { return !s.empty(); }), 31);
  EXPECT_EQ(escena().findAllWithTag("Bolas").size(), 1u);
}

// The pause panel's leave button takes the player out of the match, back to the track menu.
TEST_F(EscenaReal, SalirDeLaPistaDesdeLaPausa) {
  empezarPista1();
  ASSERT_TRUE(pulsar("pausa"));
  frames(2);
  ASSERT_TRUE(pulsar("SalirButton"));
  frames(20);
  EXPECT_FALSE(mp->partidaCurso);
  EXPECT_EQ(pistas(), 0u);
  EXPECT_EQ(bolas(), 0u);
  EXPECT_EQ(juego->engine().time().timeScale, 1.f);
  EXPECT_EQ(mp->MenuPartida->transform().localScale(), parametrosTween::scale1);
  EXPECT_TRUE(pulsar("jugarB")) << "the track menu is back and plays again";
}

// A double tap (within one frame, or while the menus still shrink away) starts one match.
TEST_F(EscenaReal, DosToquesEnJugarUnaSolaPista) {
  ASSERT_TRUE(pulsar("BotonJugar"));
  frames(20);
  pulsar("jugarB");
  pulsar("jugarB");
  frames(3);
  pulsar("jugarB");
  frames(36);
  unaPartidaEnJuego();
}

TEST_F(EscenaReal, DosToquesEnLaDiariaUnaSolaPista) {
  escena().find("GeneradorMapas")->getComponent<GeneradorMapas>()->generarNivel();
  pulsar("AbrirMapa");
  pulsar("AbrirMapa");
  frames(3);
  pulsar("AbrirMapa");
  frames(36);
  unaPartidaEnJuego();
}

// The victory panel's buttons act once: a double tap on "next" starts the next track, not
// the one after it (locked), and the back button steps the menu on by one track only.
TEST_F(EscenaReal, DosToquesEnSiguientePistaUnaSolaPista) {
  ganarPista1();
  ASSERT_EQ(mp->MapaDesbloqueado, 2);
  pulsar("SiguienteNivel");
  pulsar("SiguienteNivel");
  frames(3);
  pulsar("SiguienteNivel");
  EXPECT_EQ(mp->MapaMostrado, 2);
  frames(36);
  unaPartidaEnJuego();
}

TEST_F(EscenaReal, DosToquesEnVolverDeLaVictoria) {
  ganarPista1();
  pulsar("IrMenuVictoria");
  pulsar("IrMenuVictoria");
  frames(20);
  EXPECT_EQ(mp->MapaMostrado, 2);
  EXPECT_EQ(pistas(), 0u);
  EXPECT_EQ(bolas(), 0u);
  EXPECT_FALSE(mp->partidaCurso);
}

}  // namespace
}  // namespace tiltway
