// The tutorial in the real game scene: the Next lock of the two control steps counts game time,
// the first run explains touch control and ends in the name entry, later runs explain the
// stored scheme and end in the main menu, and the shop step's showcase ball stops changing
// when the step is left.
#include "game/control/tutorial_contr.h"
#include "tests/game/lang/juego_lang.h"

namespace tiltway::prueba {
namespace {

class Tutorial : public JuegoLang {
 protected:
  void SetUp() override {
    crear();
    primerInicioHecho(store());
  }
  TutorialContr& tuto() { return *objeto("TutorialContr").getComponent<TutorialContr>(); }
  bool siguienteActivo() { return objeto("SiguienteTuto").getComponent<tw::Button>()->interactable; }
  bool siguiente() { return objeto("SiguienteTuto").getComponent<tw::Button>()->click(); }
  float escala(std::string_view nombre) { return objeto(nombre).transform().localScale().x; }
  void segundos(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  tw::Material* aspecto() { return objeto("BolaTuto").getComponent<tw::MeshRenderer>()->materials.at(0); }
};

TEST_F(Tutorial, NextIsLockedForFiveSecondsOfGameTimeInBothControlSteps) {
  cargar();
  ASSERT_TRUE(objeto("abrirTutoInterrogacion").getComponent<tw::Button>()->click());
  for (int paso = 0; paso < 2; ++paso) {
    SCOPED_TRACE(paso);
    EXPECT_FALSE(siguienteActivo());
    EXPECT_FALSE(siguiente());
    segundos(4.8f);
    EXPECT_FALSE(siguienteActivo());
    segundos(0.4f);
    EXPECT_TRUE(siguienteActivo());
    EXPECT_GE(objeto("flechaImg").getComponent<tw::Image>()->fillAmount, 1.f);
    ASSERT_TRUE(siguiente());
  }
  // The shop, ranking and editor steps answer at once.
  EXPECT_TRUE(siguiente());
  EXPECT_TRUE(siguiente());
  EXPECT_TRUE(siguiente());
  frames(20);
  EXPECT_EQ(escala("menuTuto"), 0);
  EXPECT_EQ(escala("MenuInicio"), 1) << "a later tutorial ends in the main menu";
}

TEST_F(Tutorial, WithGameTimeFrozenTheLockNeverRunsOut) {
  cargar();
  tuto().IniciarTutorial();
  juego->engine().time().timeScale = 0;
  segundos(30);
  EXPECT_FALSE(siguienteActivo());
  juego->engine().time().timeScale = 1;
  segundos(5.2f);
  EXPECT_TRUE(siguienteActivo());
}

TEST_F(Tutorial, ALaterRunExplainsTheStoredScheme) {
  claves::escribir(store(), claves::Gyro, 1);
  cargar();
  tuto().IniciarTutorial();
  EXPECT_EQ(tuto().Gyro, 1);
  EXPECT_EQ(texto("InformacionTuto"), textoEn(tuto().Lgyro, Espanol));
  EXPECT_TRUE(tuto().Animacion);
}

TEST_F(Tutorial, TheFirstRunExplainsTouchAndEndsInTheNameEntry) {
  claves::escribir(store(), claves::Gyro, 1);
  store().setInt("privacidad", 0);
  cargar();
  ASSERT_TRUE(objeto("AcceptarPolitica").getComponent<tw::Button>()->click());
  EXPECT_EQ(tuto().Gyro, 0);
  EXPECT_EQ(texto("InformacionTuto"), textoEn(tuto().LTactil, Espanol));
  EXPECT_TRUE(objeto("ManosEjesTuto").activeSelf());
  segundos(5.2f);
  siguiente();
  segundos(5.2f);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(siguiente());
  frames(20);
  EXPECT_FALSE(tuto().primerTuto);
  EXPECT_EQ(escala("menuNombre"), 1);
  EXPECT_EQ(escala("MenuInicio"), 0);
}

TEST_F(Tutorial, LeavingTheShopStepStopsTheLookCycle) {
  cargar();
  tuto().IniciarTutorial();
  segundos(5.2f);
  siguiente();
  segundos(5.2f);
  siguiente();  // the shop
  EXPECT_TRUE(objeto("EscaparateTuto").activeSelf());
  EXPECT_EQ(aspecto(), tuto().Bolas.at(0));
  segundos(3.1f);
  EXPECT_EQ(aspecto(), tuto().Bolas.at(1));
  juego->engine().time().timeScale = 0;  // real time: the cycle goes on
  segundos(3.f);
  EXPECT_EQ(aspecto(), tuto().Bolas.at(2));
  juego->engine().time().timeScale = 1;
  siguiente();  // the ranking step
  EXPECT_FALSE(objeto("EscaparateTuto").activeSelf());
  segundos(10);
  EXPECT_EQ(aspecto(), tuto().Bolas.at(2)) << "the ball keeps its last look";
}

}  // namespace
}  // namespace tiltway::prueba
