// The match flow in the real game scene, headless: the content the flow relies on, the
// hand-over of the ball to the controllers, the daily track from the real pieces, and a main
// menu whose buttons all lead somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/automation/automation.h"
#include "engine/ui/ui.h"
#include "game/control/acelerometro2.h"
#include "game/control/camara_movimiento.h"
#include "game/control/col_camara.h"
#include "game/game.h"
#include "game/play/generador_mapas.h"
#include "game/play/menu_partidas.h"

namespace tiltway {
namespace {

// Loads the real scene anew for each test. The asserts in SetUp are fatal, and GoogleTest then
// skips the test body, so the tests can use mp without checking it.
class EscenaReal : public ::testing::Test {
 protected:
  // Owns the engine and the scene; mp points into that scene and is valid only while this lives.
  std::unique_ptr<tw::GameRuntime> juego;
  MenuPartidas* mp = nullptr;

  void SetUp() override {
    tw::GameRuntime::Options o;
    o.assets = tw::findAssets(nullptr);
    // The game's own registration is handed over with the options, before the runtime is built and
    // the scene is loaded.
    o.registerGame = [](tw::Engine& e) { registerGame(e); };
    juego = std::make_unique<tw::GameRuntime>(o);
    std::string error;
    ASSERT_TRUE(juego->loadScene(error)) << error;
    tw::GameObject* c = escena().find("ContainerMenuPartidas");
    ASSERT_TRUE(c);
    mp = c->getComponent<MenuPartidas>();
    ASSERT_TRUE(mp);
    frames(5);
  }
  tw::Scene& escena() { return juego->engine().scene(); }
  void frames(int n) {
    // Fixed steps of a sixtieth of a second keep the timing repeatable: 36 frames are 0.6 s.
    for (int i = 0; i < n; ++i) juego->engine().frame(1 / 60.f);
  }
};

TEST_F(EscenaReal, LasCienPistasDeLaCampaniaSeLeen) {
  ASSERT_EQ(mp->CodigosPartidas.size(), 100u);
  for (std::size_t i = 0; i < mp->CodigosPartidas.size(); ++i) {
    LecturaCodigo r = mp->leerCodigo(mp->CodigosPartidas[i]);
    // The index starts at 0 and track numbers at 1, hence i + 1 in the message.
    EXPECT_TRUE(r.valido()) << "track " << i + 1 << ": " << mp->CodigosPartidas[i];
  }
  EXPECT_TRUE(mp->PrefabBola);
  EXPECT_EQ(mp->Modulos.size(), 15u);
}

TEST_F(EscenaReal, LaBolaPasaALosControlesEnOrden) {
  // Marks the log before the match starts, so the lines examined below belong to this start alone.
  const std::size_t marca = juego->engine().log().mark();
  mp->abrirMenuPartidas();
  mp->iniciarpartida();
  frames(36);  // 0.6 s at the default ball speed 1.5: both hand-overs are done
  ASSERT_TRUE(mp->Bola);
  EXPECT_EQ(mp->Bola->tag(), "Bolas");
  ASSERT_TRUE(mp->CodeAcele);
  // The tilt control must be the one on the track just built.
  EXPECT_EQ(&mp->CodeAcele->gameObject(), mp->Mapa.get());
  EXPECT_TRUE(mp->CodeAcele->enabled());
  ASSERT_TRUE(mp->cYMov && mp->ColocionCamara);
  EXPECT_EQ(mp->cYMov->Bola.get(), mp->Bola.get());
  EXPECT_EQ(mp->ColocionCamara->Bola.get(), mp->Bola.get());
  EXPECT_TRUE(mp->ControlTactil->enabled());
  const auto lineas = juego->engine().log().since(marca);
  // A line that was not logged gets the position lineas.size(), one past the last.
  auto pos = [&](const char* l) { return std::find(lineas.begin(), lineas.end(), l) - lineas.begin(); };
  EXPECT_LT(pos("paso 2"), pos("paso 3"));
  EXPECT_LT(pos("paso 3"), pos("paso 4"));
  // This closes the chain: if "paso 4" is missing its position equals the size and this fails,
  // while a missing "paso 2" or "paso 3" already fails one of the comparisons above.
  EXPECT_LT(pos("paso 4"), static_cast<long>(lineas.size()));

  mp->pausar();
  EXPECT_FALSE(mp->CodeAcele->enabled());
  EXPECT_FALSE(mp->ControlTactil->enabled());
  mp->reanudar();
  EXPECT_TRUE(mp->CodeAcele->enabled());
}

TEST_F(EscenaReal, LaPistaDiariaSeConstruyeConLasPiezasReales) {
  auto* generador = escena().find("GeneradorMapas")->getComponent<GeneradorMapas>();
  // The level has to be generated before the button that opens it is pressed.
  generador->generarNivel();
  escena().find("AbrirMapa")->getComponent<tw::Button>()->click();
  frames(40);
  ASSERT_TRUE(mp->Mapa);
  EXPECT_TRUE(mp->partidaCreador);
  // The list may hold empty entries, so only the filled ones are counted.
  EXPECT_EQ(std::count_if(mp->modulos.begin(), mp->modulos.end(), [](const std::string& s) { return !s.empty(); }), 31);
  EXPECT_EQ(escena().findAllWithTag("Bolas").size(), 1u);
}

// Every button of the main menu is wired to something that exists in the scene.
TEST_F(EscenaReal, ElMenuPrincipalNoTieneBotonesMuertos) {
  std::vector<tw::Button*> botones;
  mp->MenuInicio->getComponentsInChildren(botones);
  // Without a minimum, an empty list would let the loop below pass with nothing checked.
  ASSERT_GE(botones.size(), 4u);
  for (tw::Button* b : botones) {
    SCOPED_TRACE(b->gameObject().name());
    // A button can be wired in two ways, by a listener added in code or by a target named in the
    // scene; one of them is enough.
    bool hace = b->onClick.count() > 0;
    for (const std::string& destino : b->onClickTarget) {
      // The last dot separates object and operation, so an object name may contain dots itself:
      // "A.b.c" means operation c on "A.b".
      auto punto = destino.rfind('.');
      ASSERT_NE(punto, std::string::npos);
      tw::GameObject* o = escena().find(destino.substr(0, punto));
      ASSERT_TRUE(o) << destino;
      bool tiene = false;
      // The target names no component, so it is enough that one on the object offers the
      // operation.
      for (auto& c : o->components()) tiene = tiene || c->fields().findOperation(destino.substr(punto + 1));
      EXPECT_TRUE(tiene) << destino;
      hace = hace || tiene;
    }
    // Fails for a button that has neither a listener nor a target; a target that leads nowhere has
    // already been reported above.
    EXPECT_TRUE(hace);
  }
}

}  // namespace
}  // namespace tiltway
