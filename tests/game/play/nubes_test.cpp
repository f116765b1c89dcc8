// The sky: the game's cloud generator scatters its clouds within the bounds, a grey variation of
// 0 gives white clouds, and each cloud circles at its own speed in game time.
#include <algorithm>

#include "entorno_escenario.h"
#include "game/play/generador_nubes.h"
#include "game/play/root_nube.h"

namespace tiltway::prueba {
namespace {

// Puts the camera object into the scene before a test loads or builds a sky, since the generator
// follows it.
class Cielo : public EntornoEscenario {
 protected:
  // The sky keeps under the play camera.
  void SetUp() override { engine.scene().create("CamaraMovimiento"); }

  // Treats each direct child of the generator as one cloud. The pointers do not own the clouds and
  // hold only while the generator keeps them.
  std::vector<GameObject*> nubes(const GameObject& generador) {
    std::vector<GameObject*> r;
    for (std::size_t i = 0; i < generador.childCount(); ++i) r.push_back(&generador.child(i));
    return r;
  }
  // The sprite sits on the cloud's first child, while rootNube sits on the cloud itself, so
  // turning the cloud swings the sprite round the centre.
  static tw::SpriteRenderer& dibujo(GameObject& nube) { return *nube.child(0).getComponent<tw::SpriteRenderer>(); }
};

TEST_F(Cielo, TheGamesCloudsLieWithinTheDefaultBounds) {
  cargar("scenes/parts/70_cielo.json");
  GameObject& generador = objeto("GeneradorNubes");
  const auto& g = *generador.getComponent<GeneradorNubes>();
  EXPECT_EQ(g.minDistance, 75);
  EXPECT_EQ(g.maxDistance, 100);
  const auto lista = nubes(generador);
  ASSERT_EQ(static_cast<int>(lista.size()), g.nNubes);
  ASSERT_GT(lista.size(), 0u);
  for (GameObject* n : lista) {
    const float velocidad = n->getComponent<rootNube>()->velocidad;
    EXPECT_GE(velocidad, 3);
    EXPECT_LE(velocidad, 6);
    const tw::Transform& t = n->child(0).transform();
    const float distancia = glm::length(t.position() - generador.transform().position());
    EXPECT_GE(distancia, 75 - 1e-3f);
    // Distances are whole numbers and the upper bound is left out, so with 75 and 100 the furthest
    // cloud is at 99. The small margin absorbs rounding in the world positions.
    EXPECT_LE(distancia, 99 + 1e-3f);
    EXPECT_EQ(t.localPosition().x, std::round(t.localPosition().x)) << "whole distances";
    const Vec3 s = t.localScale();
    EXPECT_GE(s.x, 3);
    EXPECT_LE(s.x, 6);
    EXPECT_EQ(s.y, s.x);
    EXPECT_EQ(s.z, s.x);
    const tw::SpriteRenderer& sprite = dibujo(*n);
    EXPECT_NE(std::find(g.nubes.begin(), g.nubes.end(), sprite.sprite), g.nubes.end());
    EXPECT_EQ(sprite.color.a, 1);
    EXPECT_EQ(sprite.color.r, sprite.color.g);
    EXPECT_EQ(sprite.color.r, sprite.color.b);
    // Colours run from 0 to 1 but the variation counts in steps of 255, hence the factor. A
    // variation of 20, for example, would allow greys from 235 to 255.
    EXPECT_GE(sprite.color.r * 255, 255 - g.maxVariacionColor - 1e-3f);
    EXPECT_TRUE(std::filesystem::exists(TILTWAY_SOURCE_DIR "/assets/" + sprite.sprite)) << sprite.sprite;
  }
}

TEST_F(Cielo, TheSkyKeepsLevelUnderThePlayCamera) {
  cargar("scenes/parts/70_cielo.json");
  objeto("CamaraMovimiento").transform().setPosition({-140, 9, 3});
  segundos(1.1f);
  // The sky takes x and z from the camera but not its height of 9, so it stays at y 0.
  EXPECT_THAT(objeto("GeneradorNubes").transform().position(), CercaDe(Vec3{-140, 0, 3}));
}

TEST_F(Cielo, NoColourVariationMakesWhiteCloudsThatCircleInGameTime) {
  cargar("scenes/parts/70_cielo.json");
  auto plantilla = engine.scene().findTemplate("Nube");
  ASSERT_NE(plantilla, nullptr);
  // The generator is built outside the scene so that its fields are set before it runs. The clouds
  // exist as soon as adopt returns, as they are listed below without a frame in between.
  auto obj = engine.scene().makeDetached("OtroCielo");
  auto& g = static_cast<GeneradorNubes&>(obj->addComponent(std::make_unique<GeneradorNubes>()));
  g.nube = plantilla;
  g.nubes = {"sky/nube1.png"};
  g.nNubes = 12;
  g.maxVariacionColor = 0;
  GameObject& generador = engine.scene().adopt(std::move(obj));

  const auto lista = nubes(generador);
  ASSERT_EQ(lista.size(), 12u);
  for (GameObject* n : lista) EXPECT_EQ(dibujo(*n).color, (tw::Color{1, 1, 1, 1}));

  frames(1);  // the clouds start
  rootNube& giro = *lista.front()->getComponent<rootNube>();
  const float y0 = giro.root.y;
  const Vec3 punto0 = lista.front()->child(0).transform().position();
  segundos(2);
  // The angle falls by velocidad for each game second: a cloud of speed 3 loses 6 in these two
  // seconds. The margin allows for the frame steps.
  EXPECT_NEAR(giro.root.y, y0 - 2 * giro.velocidad, 0.05f);
  EXPECT_GT(glm::length(lista.front()->child(0).transform().position() - punto0), 1);
  // Game time stops here while real time goes on, so the angle must stay exactly the same.
  engine.time().timeScale = 0;
  const float parada = giro.root.y;
  segundos(2);
  EXPECT_EQ(giro.root.y, parada);
}

}  // namespace
}  // namespace tiltway::prueba
