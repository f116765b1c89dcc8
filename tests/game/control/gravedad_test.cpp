// The gravity skill: a click stops the ball for 10 s of game time, the button then recharges
// for 50 s of real time, and only a hand-over on another map makes it ready at once.
#include "entorno_camara.h"

namespace tiltway::prueba {
namespace {

class Gravedad : public EntornoCamara {
 protected:
  void SetUp() override {
    EntornoCamara::SetUp();
    escribir(claves::Ca2, 1);
  }
};

TEST_F(Gravedad, TenSecondsOfBrakeThenFiftyOfRecharge) {
  engine.time().timeScale = 1.5f;  // the effect counts game time, the recharge real time
  entregar();
  ASSERT_TRUE(botonGravedad->click());
  EXPECT_FALSE(botonGravedad->interactable);
  EXPECT_EQ(cuerpo->drag, 100);
  EXPECT_EQ(cuerpo->angularDrag, 100);
  EXPECT_FALSE(botonGravedad->click()) << "no second press while it acts";

  segundos(9.9f / 1.5f);
  EXPECT_EQ(cuerpo->drag, 100);
  EXPECT_LT(imagenGravedad->fillAmount, 0.4f) << "the charge drains while it acts";
  segundos(0.2f / 1.5f);
  EXPECT_EQ(cuerpo->drag, 0);
  EXPECT_EQ(cuerpo->angularDrag, 0);
  EXPECT_TRUE(enLog("iniciarRecarga"));

  segundos(49.5f);
  EXPECT_FALSE(botonGravedad->interactable);
  EXPECT_NEAR(imagenGravedad->fillAmount, 0.99f, 0.01f);
  segundos(0.7f);
  EXPECT_TRUE(botonGravedad->interactable);
  EXPECT_EQ(imagenGravedad->fillAmount, 1);
  EXPECT_TRUE(enLog("recargaFinalizada"));
}

TEST_F(Gravedad, RechargeWaitsWhileGameTimeIsFrozen) {
  entregar();
  botonGravedad->click();
  segundos(10.1f);
  engine.time().timeScale = 0;
  const float antes = cm->porcentajeRelleno;
  segundos(60);
  EXPECT_FALSE(botonGravedad->interactable);
  EXPECT_EQ(cm->porcentajeRelleno, antes);
  EXPECT_LT(antes, 0.01f);
}

TEST_F(Gravedad, SameMapKeepsTheSkillAnotherMapResetsIt) {
  entregar(4);
  botonGravedad->click();
  segundos(3);
  entregar(4);  // restart of the same track
  EXPECT_FALSE(botonGravedad->interactable);
  EXPECT_TRUE(cm->GastarGravedad);

  entregar(5);  // another track: ready at once, the effect in progress is cut short
  EXPECT_TRUE(botonGravedad->interactable);
  EXPECT_EQ(imagenGravedad->fillAmount, 1);
  EXPECT_EQ(cm->porcentajeRelleno, 1);
  EXPECT_FALSE(cm->recargarGravedad);
  segundos(10);
  EXPECT_FALSE(enLog("iniciarRecarga")) << "the cut effect never reaches its end";
  EXPECT_TRUE(cm->GastarGravedad) << "left draining until the next use";
}

TEST_F(Gravedad, PanelOnlyWithTheSkillOwned) {
  escribir(claves::Ca2, 0);
  entregar();
  segundos(0.3f);
  EXPECT_EQ(objeto("MenuGravedad").transform().localScale(), parametrosTween::scale0);
  escribir(claves::Ca2, 1);
  entregar();
  segundos(0.3f);
  EXPECT_EQ(objeto("MenuGravedad").transform().localScale(), parametrosTween::scale1);
  mp->partidaCurso = false;  // no match in progress: the in-match panels go
  segundos(0.3f);
  EXPECT_EQ(objeto("MenuGravedad").transform().localScale(), parametrosTween::scale0);
}

TEST_F(Gravedad, WithoutTheSkillTheCheckpointPairComesBackAtEveryHandOver) {
  escribir(claves::Ca2, 0);
  cm->MenuWaypoint = &engine.scene().create("MenuWaypoint");
  mp->partidaCurso = false;  // a match has ended
  segundos(0.3f);
  ASSERT_EQ(cm->MenuWaypoint->transform().localScale(), parametrosTween::scale0);
  mp->partidaCurso = true;
  entregar();
  segundos(0.3f);
  EXPECT_EQ(cm->MenuWaypoint->transform().localScale(), parametrosTween::scale1);
}

}  // namespace
}  // namespace tiltway::prueba
