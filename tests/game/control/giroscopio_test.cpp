// The gyroscope camera rig and the gyroscope test view.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/platform/headless.h"
#include "entorno_control.h"
#include "game/control/giroscopio.h"
#include "game/control/giroscopio2.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {
namespace {

// A quaternion and its negation are the same turn, so the absolute dot product is compared. For
// unit quaternions it is the cosine of half the angle between them, so 0.9999 lets through about
// 1.6 degrees.
bool mismoGiro(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

// Lets the engine's own transform convert the angles, so expected values share its axis order. The
// rotation is copied out before the temporary object is destroyed.
Quat deEuler(tw::Engine& e, Vec3 grados) {
  auto& o = e.scene().create("euler");
  o.transform().setEulerAngles(grados);
  const Quat q = o.transform().rotation();
  e.scene().destroy(o);
  return q;
}

// The pose is off-origin and turned about all three axes, so a lost position or rotation shows. It
// is recorded before a test adds the rig, which may move the camera under a new parent.
class Rig : public MotorControl {
 protected:
  tw::GameObject& camara = engine.scene().create("Camara");
  Quat giroInicial;
  Rig() {
    camara.transform().setPosition({3, 4, 5});
    camara.transform().setEulerAngles({10, 20, 30});
    giroInicial = camara.transform().rotation();
  }
};

TEST_F(Rig, WithoutAGyroscopeTheCameraKeepsItsRotationUnderALevelContainer) {
  guion.setGyroscope(false);
  auto& rig = camara.addComponent<Giroscopio>();
  frames(3);
  ASSERT_TRUE(rig.cameraContainer);
  EXPECT_EQ(rig.cameraContainer->name(), "Camera Container");
  EXPECT_EQ(camara.transform().parent(), &rig.cameraContainer->transform());
  // Container and camera share one world position, so the new parent takes over the place and the
  // camera neither jumps nor keeps an offset from it.
  EXPECT_NEAR(glm::distance(rig.cameraContainer->transform().position(), Vec3(3, 4, 5)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(camara.transform().position(), Vec3(3, 4, 5)), 0, 1e-5f);
  EXPECT_FALSE(rig.gyroActivo());
  EXPECT_TRUE(mismoGiro(camara.transform().rotation(), giroInicial));
}

TEST_F(Rig, TheContainerIsForcedLevelEveryFrameSoOnlyTheGyroscopeTurnsTheCamera) {
  const Quat actitud = glm::angleAxis(glm::radians(40.f), glm::normalize(Vec3(1, 2, 3)));
  guion.setGyroscope(true, actitud);
  auto& rig = camara.addComponent<Giroscopio>();
  frames(1);
  ASSERT_TRUE(rig.gyroActivo());
  EXPECT_TRUE(input.state().gyroscopeEnabled);
  const Quat esperado = actitud * Quat(0, 0, 0, 1);  // half a turn about forward
  for (int i = 0; i < 3; ++i) {
    // The container gets a different turn each pass, with 15, 30, then 45 degrees about x. Were it
    // not levelled again within the frame, that turn would be added to the attitude in the
    // camera's world rotation.
    rig.cameraContainer->transform().setEulerAngles({15.f * (i + 1), 30, -20});  // someone turns the rig
    frames(1);
    EXPECT_TRUE(mismoGiro(rig.cameraContainer->transform().rotation(), Quat(1, 0, 0, 0)));
    EXPECT_TRUE(mismoGiro(camara.transform().rotation(), esperado));
  }
}

// Compares component by component because mismoGiro ignores overall sign and would accept identity
// left unchanged in the first case. The third input is not of unit length, so the conversion must
// also leave the length alone.
TEST(GyroToTrelio, MirrorsZAndW) {
  struct Caso {
    Quat entrada, salida;  // glm order: w, x, y, z
  } casos[] = {
      {Quat(1, 0, 0, 0), Quat(-1, 0, 0, 0)},
      {Quat(0.5f, 0.5f, 0.5f, 0.5f), Quat(-0.5f, 0.5f, 0.5f, -0.5f)},
      {Quat(0.1f, -0.2f, 0.3f, -0.4f), Quat(-0.1f, -0.2f, 0.3f, 0.4f)},
      {Quat(0, 0, 0, 1), Quat(0, 0, 0, -1)},
  };
  for (auto& c : casos) {
    const Quat q = Giroscopio2::GyroToTrelio(c.entrada);
    EXPECT_FLOAT_EQ(q.x, c.salida.x);
    EXPECT_FLOAT_EQ(q.y, c.salida.y);
    EXPECT_FLOAT_EQ(q.z, c.salida.z);
    EXPECT_FLOAT_EQ(q.w, c.salida.w);
  }
}

// The test view as the game opens it: tiltway --scene gyro-test.
class VistaGiroscopio : public ::testing::Test, public JuegoEnPrueba {
 protected:
  tw::Engine& e() { return engine(); }
  // The scene is chosen before the game is created and the gyroscope is present before the scene
  // loads. A fatal assertion inside a helper only leaves that helper, hence the check before
  // running frames.
  void SetUp() override {
    opciones.scene = "scenes/gyro-test.json";
    crear();
    juego->scriptedInput().setGyroscope(true, glm::angleAxis(glm::radians(30.f), Vec3(0, 1, 0)));
    cargarEscena();
    if (HasFatalFailure()) return;
    frames(2);
  }
};

// The table follows the order of vista.quads, since panels are matched by index. Each turn carries
// +Z onto the panel's own axis: 90 degrees about y takes it to +X, and -90 about x takes it to +Y.
TEST_F(VistaGiroscopio, SixLabelledPanelsOneOnEachAxisDirection) {
  struct Panel {
    const char* nombre;
    Vec3 posicion, angulos;
    tw::Color color;
    const char* etiqueta;
  } paneles[] = {
      {"plus x", {1, 0, 0}, {0, 90, 0}, {0.9f, 0.1f, 0.1f, 1}, "giroscopio/plus_x.png"},
      {"plus y", {0, 1, 0}, {-90, 0, 0}, {0.1f, 0.9f, 0.1f, 1}, "giroscopio/plus_y.png"},
      {"plus z", {0, 0, 1}, {0, 0, 0}, {0.1f, 0.1f, 0.9f, 1}, "giroscopio/plus_z.png"},
      {"neg x", {-1, 0, 0}, {0, -90, 0}, {0.9f, 0.5f, 0.5f, 1}, "giroscopio/neg_x.png"},
      {"neg y", {0, -1, 0}, {90, 0, 0}, {0.5f, 0.9f, 0.5f, 1}, "giroscopio/neg_y.png"},
      {"neg z", {0, 0, -1}, {0, 180, 0}, {0.5f, 0.5f, 0.9f, 1}, "giroscopio/neg_z.png"},
  };
  auto& vista = *e().scene().find("Giroscopio2")->getComponent<Giroscopio2>();
  ASSERT_EQ(vista.quads.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const Panel& p = paneles[i];
    SCOPED_TRACE(p.nombre);
    ASSERT_TRUE(vista.quads[i]);
    tw::GameObject& panel = *vista.quads[i];
    EXPECT_EQ(panel.name(), p.nombre);
    EXPECT_NEAR(glm::distance(panel.transform().position(), p.posicion), 0, 1e-5f);
    EXPECT_TRUE(mismoGiro(panel.transform().rotation(), deEuler(e(), p.angulos)));
    EXPECT_NEAR(glm::distance(panel.transform().localScale(), Vec3(1.25f)), 0, 1e-5f);
    auto* dibujo = panel.getComponent<tw::MeshRenderer>();
    ASSERT_NE(dibujo, nullptr);
    EXPECT_EQ(dibujo->mesh, "quad");
    ASSERT_NE(dibujo->material(), nullptr);
    EXPECT_EQ(dibujo->material()->color, p.color);
    EXPECT_EQ(dibujo->material()->texture, p.etiqueta);
    // The material holds only a path, so a matching name alone would not show that the picture
    // exists among the assets.
    EXPECT_TRUE(std::filesystem::exists(tw::findAssets(nullptr) / p.etiqueta));
  }
  EXPECT_EQ(e().scene().find("Quad"), nullptr) << "the template is gone";
}

TEST_F(VistaGiroscopio, TheCameraSitsAtTheOriginOnItsColourAndTurnsWithTheGyroscope) {
  tw::GameObject& camara = *e().scene().find("Giroscopio2");
  auto* c = camara.getComponent<tw::Camera>();
  EXPECT_EQ(c->clearFlags, "color");
  EXPECT_EQ(c->backgroundColor, tw::Color(49 / 255.f, 77 / 255.f, 121 / 255.f, 1));
  EXPECT_NEAR(glm::length(camara.transform().position()), 0, 1e-6f);
  // Differs from the attitude given in SetUp, so a camera that read the gyroscope only once would
  // fail.
  const Quat actitud = glm::angleAxis(glm::radians(50.f), glm::normalize(Vec3(1, 1, 0)));
  juego->scriptedInput().setGyroscope(true, actitud);
  e().frame(1 / 60.f);
  // The expectation uses the conversion itself, so this checks that the camera applies it;
  // GyroToTrelio's own test pins the numbers.
  EXPECT_TRUE(mismoGiro(camara.transform().rotation(), Giroscopio2::GyroToTrelio(actitud)));
}

TEST_F(VistaGiroscopio, TheOverlayShowsOrientationAttitudeAndScreenWidth) {
  juego->headlessPlatform().setScreenSize({720, 1280});
  juego->scriptedInput().setScreenSize({720, 1280});
  juego->scriptedInput().setGyroscope(true, Quat(1, 0, 0, 0));
  e().frame(1 / 60.f);
  auto linea = [&](const char* n) { return e().scene().find(n)->getComponent<tw::Label>(); };
  EXPECT_EQ(linea("LineaOrientacion")->text, "Orientation: Portrait");
  // The text lists x, y, z, w while the constructor takes w first, so identity ends in 1.000. It
  // is the raw attitude: the converted one would end in -1.000.
  EXPECT_EQ(linea("LineaActitud")->text, "input.gyro.attitude: (0.000, 0.000, 0.000, 1.000)");
  EXPECT_EQ(linea("LineaAncho")->text, "iphone width/font: 720 : 18");
  EXPECT_FLOAT_EQ(linea("LineaAncho")->fontSize, 18);
}

}  // namespace
}  // namespace tiltway::prueba
