// Coins and the goal with real physics: what the ball picks up, when the victory is settled,
// and that nothing but the ball counts.
#include "entorno_objetos.h"
#include "game/play/enviar_victoria.h"
#include "game/play/rot_moneda.h"

namespace tiltway::prueba {
namespace {

class Monedas : public EntornoObjetos {
 protected:
  // A plain floor along +Z, clear of everything the content puts in the scene.
  void SetUp() override {
    EntornoObjetos::SetUp();
    tw::GameObject& suelo = engine.scene().create("SueloPrueba");
    suelo.transform().setPosition({40, -0.5f, 10});
    suelo.addComponent<tw::BoxCollider>().size = {4, 1, 40};
  }
  tw::GameObject& moneda(float z) {
    return engine.scene().instantiate(plantilla("Moneda"), {40, 0.6f, z}, tw::Quat{1, 0, 0, 0});
  }
  tw::GameObject& rodante(const char* plantillaCuerpo, float z, float velocidad) {
    tw::GameObject& o = engine.scene().instantiate(plantilla(plantillaCuerpo), {40, 0.5f, z}, tw::Quat{1, 0, 0, 0});
    o.getComponent<tw::Rigidbody>()->setVelocity({0, 0, velocidad});
    return o;
  }
  std::size_t monedasEnEscena() {
    std::vector<RotMoneda*> todas;
    for (auto& raiz : engine.scene().roots())
      if (!raiz->destroyed()) raiz->getComponentsInChildren(todas);
    return todas.size();
  }
};

TEST_F(Monedas, ThreeCoinsCountThreeAndRollingBackGivesNothing) {
  moneda(4);
  moneda(8);
  moneda(12);
  tw::GameObject& bola = rodante("Bola", 0, 7);
  segundos(3);
  ASSERT_GT(bola.transform().position().z, 13) << "the ball did not roll through the coins";
  EXPECT_EQ(mp->MonedasObtenidas, 3);
  EXPECT_EQ(monedasEnEscena(), 0u);

  bola.getComponent<tw::Rigidbody>()->setVelocity({0, 0, -7});
  segundos(3);
  ASSERT_LT(bola.transform().position().z, 3) << "the ball did not roll back";
  EXPECT_EQ(mp->MonedasObtenidas, 3);
}

TEST_F(Monedas, OnlyTheBallPicksACoinUp) {
  // A body without the ball's tag: the same size and weight, rolling through the same coin.
  tw::GameObject& intruso = engine.scene().create("Intruso");
  intruso.transform().setPosition({40, 0.5f, 0});
  intruso.addComponent<tw::Rigidbody>();
  intruso.addComponent<tw::SphereCollider>().radius = 0.5f;
  moneda(4);
  intruso.getComponent<tw::Rigidbody>()->setVelocity({0, 0, 7});
  segundos(2);
  ASSERT_GT(intruso.transform().position().z, 5);
  EXPECT_EQ(mp->MonedasObtenidas, 0);
  EXPECT_EQ(monedasEnEscena(), 1u);
}

// The finish module of the shortest track, its goal under the arch at z = 8 + 7 of the start
// piece's frame.
class Meta : public EntornoObjetos {
 protected:
  static constexpr int kPremio = 70;
  const tw::Vec3 enLaMeta{0, 1, 15};
  const tw::Vec3 antesDeLaMeta{0, 1, 11};

  void SetUp() override {
    EntornoObjetos::SetUp();
    empezarCodigo("0-0;13.14.", kPremio);
    ASSERT_TRUE(mp->Bola);
    ASSERT_EQ(engine.time().timeScale, 1.5f);  // the default ball speed
  }
  // Points in the start piece's own frame, where the track runs along +Z.
  void ponerBola(tw::Vec3 p) {
    bola().transform().setPosition(mp->Mapa->findChild("Raiz/Salida")->transform().transformPoint(p));
    bola().getComponent<tw::Rigidbody>()->setVelocity({0, 0, 0});
  }
  // Puts the ball in the goal and returns the game time at which the goal noticed it.
  double entrarEnMeta() {
    ponerBola(enLaMeta);
    for (int i = 0; i < 10 && !mp->isInvoking("ganarPartida"); ++i) frames(1);
    EXPECT_TRUE(mp->isInvoking("ganarPartida")) << "the goal did not notice the ball";
    return engine.time().time;
  }
  bool ganada() { return puntos() > 0; }
};

TEST_F(Meta, SettlesHalfASecondOfGameTimeLater) {
  const double t0 = entrarEnMeta();
  hastaTiempoDeJuego(t0 + 0.45);
  EXPECT_FALSE(ganada());
  hastaTiempoDeJuego(t0 + 0.56);
  EXPECT_TRUE(ganada());
  EXPECT_EQ(puntos(), kPremio);
  EXPECT_FALSE(mp->partidaCurso);
}

TEST_F(Meta, APauseDelaysTheVictory) {
  const double t0 = entrarEnMeta();
  mp->pausar();
  segundos(3);
  EXPECT_FALSE(ganada());
  mp->reanudar();
  hastaTiempoDeJuego(t0 + 0.45);
  EXPECT_FALSE(ganada());
  hastaTiempoDeJuego(t0 + 0.56);
  EXPECT_TRUE(ganada());
}

TEST_F(Meta, BouncingInAgainSettlesOnce) {
  entrarEnMeta();
  frames(3);
  ponerBola(antesDeLaMeta);
  frames(3);
  ponerBola(enLaMeta);  // a second contact before the victory is settled
  segundos(2);
  ponerBola(antesDeLaMeta);
  frames(3);
  ponerBola(enLaMeta);  // and one after it
  segundos(2);
  EXPECT_EQ(puntos(), kPremio);
  EXPECT_TRUE(mp->Mapa->getComponentInChildren<EnviarVictoria>()->victoria);
}

TEST_F(Meta, OnlyTheBallReachesTheGoal) {
  tw::GameObject& intruso = engine.scene().create("Intruso");
  intruso.addComponent<tw::Rigidbody>();
  intruso.addComponent<tw::SphereCollider>().radius = 0.5f;
  intruso.transform().setPosition(enLaMeta);
  segundos(2);
  EXPECT_FALSE(mp->isInvoking("ganarPartida"));
  EXPECT_FALSE(ganada());
  EXPECT_FALSE(mp->Mapa->getComponentInChildren<EnviarVictoria>()->victoria);
}

}  // namespace
}  // namespace tiltway::prueba
