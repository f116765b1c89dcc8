// The game's own scene: the control parts load with everything else, the match flow reaches
// the controllers, and a started match hands the ball to them in order.
#include "engine/core/scene_file.h"
#include "entorno_control.h"
#include "game/control/seguir_barra.h"

namespace tiltway::prueba {
namespace {

// Loads the shipped game scene into the headless engine. MotorControl's constructor has already
// registered the component types and services by the time SetUp runs. If loading fails, the ASSERT
// ends SetUp and gtest skips the test body, so no test runs with mp still null.
class EscenaJuego : public MotorControl {
 protected:
  MenuPartidas* mp = nullptr;
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(tw::SceneLoader::loadAll(engine, TILTWAY_SOURCE_DIR "/assets", "scenes/game.json", error)) << error;
    mp = &componente<MenuPartidas>("ContainerMenuPartidas");
    frames(1);
  }
};

// Buttons a player can press now: switched on, not shrunk away, interactable.
std::vector<std::string> botonesALaVista(tw::Scene& escena) {
  std::vector<tw::Button*> todos;
  // One list gathers the buttons of all roots, so this relies on each call appending to it.
  for (auto& raiz : escena.roots()) raiz->getComponentsInChildren(todos);
  std::vector<std::string> vistos;
  for (tw::Button* b : todos) {
    bool visto = b->interactable && b->gameObject().activeInHierarchy();
    // The walk starts at the button and climbs to its root, because panels are hidden by scaling
    // them to zero while they stay active, which activeInHierarchy alone would miss. Only an exact
    // zero on all three axes hides a button: one still shrinking at 0.1 counts as visible.
    for (const tw::GameObject* o = &b->gameObject(); visto && o; o = o->parent())
      visto = o->transform().localScale() != tw::Vec3{0};
    if (visto) vistos.push_back(b->gameObject().path());
  }
  return vistos;
}

// The settings' tutorial button never leaves a screen with nothing to press.
TEST_F(EscenaJuego, TutorialButtonLeavesSomethingToPress) {
  // The order matters: the settings open first and get 0.3 s before the tutorial button inside
  // them is pressed. An ASSERT on each click keeps the final check from passing on a screen that
  // was never reached.
  ASSERT_TRUE(componente<tw::Button>("BotonConfi").click());
  segundos(0.3f);
  ASSERT_TRUE(componente<tw::Button>("IniciarTutorial").click());
  segundos(0.3f);
  EXPECT_FALSE(botonesALaVista(engine.scene()).empty());
  EXPECT_EQ(objeto("Nombre3D").transform().localScale(), Configuracion::kEscalaTitulo);
}

// These checks compare addresses, not values, so a second controller or slider with equal settings
// would fail. The camera controller fills two roles of the match flow, cYMov and ControlTactil.
TEST_F(EscenaJuego, MatchFlowHoldsTheControllers) {
  auto& cm = componente<CamaraMovimiento>("CamaraMovimiento");
  EXPECT_EQ(mp->cYMov.get(), &cm);
  EXPECT_EQ(mp->ControlTactil.get(), &cm);
  EXPECT_EQ(mp->ColocionCamara.get(), &componente<ColCamara>("ColCamara"));
  EXPECT_EQ(mp->menuConfiguracion.get(), &componente<Configuracion>("Configuracion"));
  auto& ajustes = prueba::como<Configuracion>(mp->menuConfiguracion);
  EXPECT_EQ(cm.SVelBola.get(), ajustes.SVBola.get());
  EXPECT_EQ(cm.VRotSlider.get(), ajustes.VeRot.get());

  tw::GameObject* modulo = engine.scene().findTemplate("Modulo13");
  ASSERT_NE(modulo, nullptr);
  auto* acele = modulo->getComponent<Acelerometro2>();
  ASSERT_NE(acele, nullptr);
  EXPECT_FALSE(acele->enabled()) << "the match flow enables it";
  // The same first child is the one a started match hands over below as rootXZ and as the camera
  // controller's mapa.
  EXPECT_EQ(acele->RootY.get(), &modulo->child(0));
}

TEST_F(EscenaJuego, StartedMatchHandsTheBallOverInOrder) {
  mp->abrirMenuPartidas();
  mp->iniciarpartida();
  // The mark is taken after the start call and before any frame runs, so only lines logged by the
  // frames that follow are searched. The 0.6 s wait covers the hand-overs 0.3 s and 0.4 s after
  // the start.
  const std::size_t marca = engine.log().mark();
  segundos(0.6f);
  ASSERT_TRUE(mp->Bola);
  ASSERT_TRUE(mp->CodeAcele);
  Acelerometro2& acele = prueba::como<Acelerometro2>(mp->CodeAcele);
  EXPECT_TRUE(acele.enabled());
  EXPECT_EQ(acele.Bola.get(), mp->Bola.get());
  EXPECT_EQ(acele.rootXZ.get(), &mp->Mapa->child(0));
  EXPECT_EQ(acele.Mconfiguracion.get(), mp->menuConfiguracion.get());

  auto& cm = componente<CamaraMovimiento>("CamaraMovimiento");
  EXPECT_EQ(cm.mapa.get(), &mp->Mapa->child(0));
  EXPECT_EQ(cm.Bola.get(), mp->Bola.get());
  EXPECT_FLOAT_EQ(cm.velbola * cm.vRot, 0.09f);

  // The camera and touch controller speaks first, then the tilt controller.
  auto lineas = engine.log().since(marca);
  // A line that was not logged gets the index lineas.size(). With five lines and "0tactil" absent
  // its position is 5, which is below no other, so the first check fails; the second check then
  // proves that "no lo soporto" was logged too.
  auto pos = [&](std::string_view l) { return std::find(lineas.begin(), lineas.end(), l) - lineas.begin(); };
  EXPECT_LT(pos("0tactil"), pos("no lo soporto"));
  EXPECT_LT(pos("no lo soporto"), static_cast<long>(lineas.size()));

  const tw::Vec3 d = objeto("CamaraMovimiento").transform().position() - mp->Bola->transform().position();
  EXPECT_NEAR(glm::distance(d, ColCamara::kDesplazamiento), 0, 1e-3f);
}

}  // namespace
}  // namespace tiltway::prueba

namespace tiltway::prueba {
namespace {

// The key is written before the match starts because the hand-over of the ball decides which of
// the two panels shows.
TEST_F(EscenaJuego, GravityButtonTakesTheLeftCornerWhenOwned) {
  claves::escribir(*store, claves::Ca2, 1);
  mp->abrirMenuPartidas();
  mp->iniciarpartida();
  segundos(1);
  EXPECT_EQ(objeto("MenuGravedad").transform().localScale(), parametrosTween::scale1);
  EXPECT_EQ(objeto("MenuWaypoint").transform().localScale(), parametrosTween::scale0);
  EXPECT_EQ(objeto("BarraGravedad").transform().localScale(), mp->menuEnPartida->transform().localScale());
  ASSERT_TRUE(componente<tw::Button>("GravedadButton").click());
  // No frame runs between the click and this check, so the click itself must set the brake.
  EXPECT_EQ(mp->Bola->getComponent<tw::Rigidbody>()->drag, 100);

  mp->pausar();
  frames(1);
  EXPECT_EQ(objeto("BarraGravedad").transform().localScale(), parametrosTween::scale0) << "out of the way while paused";
}

}  // namespace
}  // namespace tiltway::prueba
