// The play camera: it follows the ball at a fixed offset looking along -X, hides track pieces
// it passes through, and one-finger drags turn the track in both control schemes.
#include <glm/gtc/quaternion.hpp>

#include "entorno_camara.h"

namespace tiltway::prueba {
namespace {

using tw::Vec3;

// The pose must follow from the ball's position alone, so the ball is moved after the hand-over
// and one frame is enough for the camera to catch up.
TEST_F(EntornoCamara, FollowsTheBallAtOffsetLookingAlongMinusX) {
  entregar();
  bola->transform().setPosition({3, 2, -4});
  frames(1);
  const tw::Transform& t = camara->transform();
  // The offset is (15, 4, 0): ball (3, 2, -4) puts the camera at (18, 6, -4).
  EXPECT_EQ(t.position(), Vec3(18, 6, -4));
  EXPECT_NEAR(glm::distance(t.forward(), Vec3(-1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(t.up(), Vec3(0, 1, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(t.right(), Vec3(0, 0, 1)), 0, 1e-5f);

  // On screen +Z is right of the ball and +Y above it.
  const auto& cam = *camara->getComponent<tw::Camera>();
  const tw::Vec2 pantalla{1280, 720};
  const Vec3 b = cam.worldToScreen({3, 2, -4}, pantalla);
  EXPECT_GT(cam.worldToScreen({3, 2, -3}, pantalla).x, b.x + 1);
  EXPECT_GT(cam.worldToScreen({3, 3, -4}, pantalla).y, b.y + 1);
  // Camera and ball share the same z, so the ball projects to the middle column, 1280 / 2 = 640.
  EXPECT_NEAR(b.x, 640, 0.5f);
}

// The fixture's camera has no collider, so the test adds a kinematic body and a 2-unit trigger
// cube.
TEST_F(EntornoCamara, HidesPistaPiecesWhileTheCameraOverlapsThem) {
  camara->addComponent<tw::Rigidbody>().isKinematic = true;
  auto& volumen = camara->addComponent<tw::BoxCollider>();
  volumen.isTrigger = true;
  volumen.size = {2, 2, 2};
  // Both pieces are created at the camera's own position, so they overlap the cube from the start
  // and the tag decides which one hides.
  auto pieza = [&](std::string nombre, std::string tag) -> tw::MeshRenderer& {
    auto& o = engine.scene().create(std::move(nombre));
    o.setTag(std::move(tag));
    o.transform().setPosition(camara->transform().position());
    o.addComponent<tw::BoxCollider>();
    return o.addComponent<tw::MeshRenderer>();
  };
  tw::MeshRenderer& pista = pieza("Pieza", "Pista");
  tw::MeshRenderer& otra = pieza("Nube", "Untagged");
  frames(2);
  EXPECT_FALSE(pista.enabled);
  EXPECT_TRUE(otra.enabled) << "only pieces tagged Pista hide";

  // Leaving the volume must bring the renderer back, or track pieces would stay invisible once
  // passed.
  pista.gameObject().transform().setPosition({100, 0, 0});
  frames(2);
  EXPECT_TRUE(pista.enabled);
}

struct CasoArrastre {
  const char* nombre;
  bool giroscopio;  // the tilt scheme
  tw::Vec2 desde, hasta;
  Vec3 eje;        // the single turn expected, about this axis
  float porPixel;  // degrees per pixel of the drag component that drives it
  bool horizontal;
};

// Default ball speed 1.5 and rotation speed 6: 0.09 degrees per pixel.
constexpr float k = 1.5f * 6 / 100;
// The last two rows drag diagonally to prove that one component is ignored. From (600, 350) to
// (620, 360) only the 10 vertical pixels count, giving -0.9 degrees.
const CasoArrastre kArrastres[] = {
    {"LowerHalfSidewaysRolls", false, {600, 100}, {620, 100}, {-1, 0, 0}, -k, true},
    {"UpwardDragPitches", false, {600, 100}, {600, 130}, {0, 0, -1}, -k, false},
    {"UpperHalfSidewaysYaws", false, {600, 500}, {620, 500}, {0, 1, 0}, -k, true},
    {"AtHalfHeightOnlyPitch", false, {600, 350}, {620, 360}, {0, 0, -1}, -k, false},
    {"TiltSchemeOnlyYaws", true, {600, 100}, {620, 130}, {0, 1, 0}, -k, true},
};

class Arrastre : public EntornoCamara, public ::testing::WithParamInterface<CasoArrastre> {};

TEST_P(Arrastre, TurnsTheTrackAboutTheBall) {
  const CasoArrastre& c = GetParam();
  escribir(claves::Gyro, c.giroscopio ? 1 : 0);
  entregar();
  guion.touchBegin(c.desde);
  frames(2);
  ASSERT_EQ(raiz->transform().rotation(), tw::Quat(1, 0, 0, 0)) << "a resting finger turns nothing";
  guion.touchMove(c.hasta);
  frames(1);
  const tw::Vec2 d = c.hasta - c.desde;
  // For the first row, 20 pixels times -0.09 is -1.8 degrees about -X, the same turn as +1.8 about
  // +X.
  const tw::Quat esperado = tw::angleAxis(c.porPixel * (c.horizontal ? d.x : d.y), c.eje);
  // A quaternion and its negative are the same rotation, hence the absolute value. The tolerance
  // is tight enough: no turn at all would miss a 1.8 degree one by about 1.2e-4.
  EXPECT_NEAR(std::fabs(glm::dot(raiz->transform().rotation(), esperado)), 1, 1e-6f);
  EXPECT_EQ(cm->XPos->text, std::to_string(static_cast<int>(c.hasta.y)));
}

// The row's name becomes part of the test name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Table, Arrastre, ::testing::ValuesIn(kArrastres),
                         [](const auto& info) { return std::string(info.param.nombre); });

// On a desktop the touch scheme (what the first start picks) steers with the arrow keys and
// WASD as with a drag across the lower half; in the tilt scheme the keys tip the virtual phone
// and turn nothing here.
struct CasoTecla {
  const char* tecla;
  bool giroscopio;
  Vec3 eje;
  float signo;  // of the drag the key stands for: +1 right or up
};
const CasoTecla kTeclas[] = {
    {"right", false, {-1, 0, 0}, 1}, {"a", false, {-1, 0, 0}, -1}, {"up", false, {0, 0, -1}, 1},
    {"s", false, {0, 0, -1}, -1},    {"left", true, {0, 0, 0}, 0},
};

TEST_F(EntornoCamara, ArrowKeysAndWasdSteerTheTouchScheme) {
  for (const CasoTecla& c : kTeclas) {
    SCOPED_TRACE(c.tecla);
    escribir(claves::Gyro, c.giroscopio ? 1 : 0);
    entregar();
    raiz->transform().setRotation(tw::Quat(1, 0, 0, 0));
    guion.keyDown(c.tecla);
    frames(1);
    guion.keyUp(c.tecla);
    const float pixeles = CamaraMovimiento::kPixelesPorSegundoTecla * engine.time().unscaledDeltaTime;
    const tw::Quat esperado = c.signo == 0 ? tw::Quat(1, 0, 0, 0) : tw::angleAxis(-k * c.signo * pixeles, c.eje);
    EXPECT_NEAR(std::fabs(glm::dot(raiz->transform().rotation(), esperado)), 1, 1e-6f);
    if (c.signo != 0) {
      EXPECT_NE(raiz->transform().rotation(), tw::Quat(1, 0, 0, 0));
    }
    frames(1);
  }
}

// Both fingers really move, so an unchanged rotation cannot come from a still touch.
TEST_F(EntornoCamara, TwoFingersTurnNothing) {
  entregar();
  guion.touchBegin({300, 100}, 0);
  guion.touchBegin({900, 500}, 1);
  frames(2);
  guion.touchMove({340, 160}, 0);
  guion.touchMove({950, 560}, 1);
  frames(1);
  EXPECT_EQ(raiz->transform().rotation(), tw::Quat(1, 0, 0, 0));
}

TEST_F(EntornoCamara, RestingFingerStillShowsItsHeight) {
  entregar();
  guion.touchBegin({640, 200});
  frames(3);
  EXPECT_EQ(cm->XPos->text, "200");
  EXPECT_EQ(cm->AlturaPantallaMedia, 360);
  EXPECT_EQ(raiz->transform().rotation(), tw::Quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace tiltway::prueba
