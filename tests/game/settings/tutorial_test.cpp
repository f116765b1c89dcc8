// The tutorial in the real game scene: the Next lock of the two control steps counts game time,
// the first run explains touch control and ends in the name entry, later runs explain the
// stored scheme and end in the main menu, and the shop step's showcase ball stops changing
// when the step is left. The phone and hand models are the generated meshes of assets/modelos,
// shown step by step in front of the camera's tutorial place; the phone rocks only while the
// tilt scheme is explained.
#include <filesystem>
#include <fstream>

#include "game/common/textos.h"
#include "game/settings/tutorial_contr.h"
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
  // Shown: active with its parents, and not scaled away.
  bool seVe(std::string_view nombre) {
    const tw::GameObject& o = objeto(nombre);
    return o.activeInHierarchy() && o.transform().lossyScale().x > 0.01f;
  }
  tw::Quat giroMovil() { return objeto("MovilTuto").transform().localRotation(); }
  static float grados(tw::Quat a, tw::Quat b) {
    return glm::degrees(2 * std::acos(std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
  }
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
  EXPECT_EQ(texto("InformacionTuto"), textoDe(tuto().engine(), tuto().Lgyro, Espanol));
  ASSERT_TRUE(tuto().Animacion);
  EXPECT_TRUE(tuto().Animacion->activa);
}

TEST_F(Tutorial, TheFirstRunExplainsTouchAndEndsInTheNameEntry) {
  claves::escribir(store(), claves::Gyro, 1);
  store().setInt("privacidad", 0);
  cargar();
  ASSERT_TRUE(objeto("AcceptarPolitica").getComponent<tw::Button>()->click());
  EXPECT_EQ(tuto().Gyro, 0);
  EXPECT_EQ(texto("InformacionTuto"), textoDe(tuto().engine(), tuto().LTactil, Espanol));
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

TEST_F(Tutorial, TheCameraMovesToTheTutorialPlaceFacingTheModels) {
  cargar();
  tuto().IniciarTutorial();
  const tw::GameObject& camara = objeto("CamaraMovimiento");
  EXPECT_EQ(camara.transform().position(), Vec3(10, 4.7f, 1));
  // The phone is in front of the camera, inside its view.
  auto* vista = camara.getComponent<tw::Camera>();
  ASSERT_TRUE(vista);
  const Vec3 enPantalla = vista->worldToScreen(objeto("MovilTuto").transform().position(), {1280, 720});
  EXPECT_GT(enPantalla.z, 0);
  EXPECT_NEAR(enPantalla.x, 640, 80);
  EXPECT_GT(enPantalla.y, 720 * 0.3f) << "above the tutorial panel";
  EXPECT_LT(enPantalla.y, 720 * 0.7f) << "below the title";
}

TEST_F(Tutorial, ThePhoneRocksOnlyWhileTheTiltSchemeIsExplained) {
  claves::escribir(store(), claves::Gyro, 1);
  cargar();
  tuto().IniciarTutorial();
  EXPECT_TRUE(seVe("MovilTuto"));
  const tw::Quat reposo = tw::quatFromEuler({90, 180, 0});
  float mayor = 0;
  tw::Quat antes = giroMovil();
  int cambios = 0;
  for (int i = 0; i < 10; ++i) {
    segundos(0.4f);
    mayor = std::max(mayor, grados(giroMovil(), reposo));
    if (grados(giroMovil(), antes) > 1) ++cambios;
    antes = giroMovil();
  }
  EXPECT_GT(mayor, 15) << "it tips visibly";
  EXPECT_LT(mayor, 40) << "about its resting pose";
  EXPECT_GE(cambios, 8);
  segundos(1.3f);
  ASSERT_TRUE(siguiente());  // the second step holds it still, both hands on it
  EXPECT_LT(grados(giroMovil(), reposo), 0.1f);
  segundos(2);
  EXPECT_LT(grados(giroMovil(), reposo), 0.1f);
  EXPECT_TRUE(seVe("ManoTuto"));
  EXPECT_FALSE(seVe("ManoSuperiorTuto"));
}

TEST_F(Tutorial, TheTouchStepsShowAFingerDraggingThenAFingerFromAbove) {
  cargar();
  tuto().IniciarTutorial();
  EXPECT_TRUE(seVe("MovilTuto"));
  EXPECT_TRUE(seVe("ManosEjesTuto"));
  EXPECT_FALSE(seVe("ManoSuperiorTuto"));
  EXPECT_FALSE(seVe("ManoTuto"));
  segundos(5.2f);
  ASSERT_TRUE(siguiente());
  EXPECT_TRUE(seVe("ManoSuperiorTuto")) << "shown again after the first step hid it";
  EXPECT_FALSE(seVe("ManosEjesTuto"));
  segundos(5.2f);
  ASSERT_TRUE(siguiente());  // the shop: no phone, no hands
  for (auto nombre : {"MovilTuto", "ManoTuto", "ManoSuperiorTuto", "ManosEjesTuto"})
    EXPECT_FALSE(seVe(nombre)) << nombre;
  // A second tutorial shows the hand from above again in its second step.
  tuto().IniciarTutorial();
  segundos(5.2f);
  ASSERT_TRUE(siguiente());
  EXPECT_TRUE(seVe("ManoSuperiorTuto"));
}

TEST_F(Tutorial, TheModelsAreGeneratedMeshesWithAMaterialForEachPart) {
  cargar();
  int mallas = 0;
  std::function<void(const tw::GameObject&)> revisar = [&](const tw::GameObject& o) {
    if (auto* m = o.getComponent<tw::MeshRenderer>(); m && o.name() != "BolaTuto") {
      SCOPED_TRACE(o.path());
      ASSERT_TRUE(m->mesh.starts_with("modelos/")) << m->mesh;
      std::ifstream f(opciones.assets / m->mesh);
      ASSERT_TRUE(f) << m->mesh << " is made by scripts/content/modelos_tutorial.py";
      int partes = 0;
      for (std::string linea; std::getline(f, linea);) partes += linea.starts_with("usemtl ");
      EXPECT_EQ(static_cast<int>(m->materials.size()), partes);
      for (auto* material : m->materials) EXPECT_TRUE(material);
      ++mallas;
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) revisar(o.child(i));
  };
  revisar(objeto("ModelosTuto"));
  EXPECT_EQ(mallas, 7);  // the phone, two open hands, two arrows, two pointing hands
  EXPECT_EQ(objeto("MovilTuto").getComponent<tw::MeshRenderer>()->materials.size(), 2u) << "body and screen";
}

TEST(AnimacionMovil, EasesFromPoseToPoseAndLoops) {
  AnimacionMovil a;
  a.segundosPorPose = 0.5f;
  a.inclinaciones = {0, 0, 0, 0, 20, 0, 10, 0, 0};
  EXPECT_EQ(a.inclinacionEn(0), Vec3(0));
  EXPECT_NEAR(a.inclinacionEn(0.5).y, 20, 1e-4);
  EXPECT_NEAR(a.inclinacionEn(0.75).y, 10, 1e-4) << "half way, eased";
  EXPECT_GT(a.inclinacionEn(0.55).y, 20 - 0.1f * 20) << "slower than straight out of a pose";
  EXPECT_NEAR(a.inclinacionEn(1.0).x, 10, 1e-4);
  EXPECT_NEAR(a.inclinacionEn(1.5).x, 0, 1e-4) << "the last pose goes back to the first";
  EXPECT_NEAR(a.inclinacionEn(2.0).y, 20, 1e-4);
  a.inclinaciones.clear();
  EXPECT_EQ(a.inclinacionEn(3), Vec3(0));
}

}  // namespace
}  // namespace tiltway::prueba
