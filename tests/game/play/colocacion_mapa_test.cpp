// Map placement: idle for a second with its root slightly tipped, then PMapa under the ball and
// Mapa mirrored through the centre, every frame.
#include "game/play/colocacion_mapa.h"
#include "entorno_escenario.h"

namespace tiltway::prueba {
namespace {

TEST_F(EntornoEscenario, MapPlacementFollowsTheBallAfterOneSecond) {
  tw::Scene& s = engine.scene();
  GameObject& bola = s.create("Bola");
  GameObject& mapa = s.create("Mapa");
  GameObject& pmapa = s.create("PMapa");
  GameObject& raiz = s.create("MapaRoot");
  bola.transform().setPosition({4, 2, -3});
  mapa.transform().setPosition({7, 7, 7});
  pmapa.transform().setPosition({7, 7, 7});

  // Built detached so that the four references are in place before adopt() brings the behaviour
  // into the scene.
  auto obj = s.makeDetached("ColocacionMapa");
  auto& c = static_cast<ColocacionMapa&>(obj->addComponent(std::make_unique<ColocacionMapa>()));
  c.Mapa = &mapa;
  c.PMapa = &pmapa;
  c.Bola = &bola;
  c.MapaRoot = &raiz;
  s.adopt(std::move(obj));
  // The half-degree tip is there as soon as the object is adopted, before a frame has run.
  EXPECT_THAT(raiz.transform().rotation(), MismoGiro(tw::quatFromEuler({-0.5f, 0, 0})));

  // 0.9 s and then 0.2 s more fall on either side of the one-second wait.
  segundos(0.9f);
  EXPECT_FALSE(c.colocacion);
  EXPECT_THAT(pmapa.transform().position(), CercaDe(Vec3{7, 7, 7}));

  segundos(0.2f);
  EXPECT_TRUE(c.colocacion);
  EXPECT_THAT(raiz.transform().eulerAngles(), CercaDe(Vec3{0, 0, 0}));
  // PMapa takes the ball's x and z at height 0, and Mapa takes both with the sign turned: (4, 2,
  // -3) gives (4, 0, -3) and (-4, 0, 3).
  EXPECT_THAT(pmapa.transform().position(), CercaDe(Vec3{4, 0, -3}));
  EXPECT_THAT(mapa.transform().position(), CercaDe(Vec3{-4, 0, 3}));

  // A second move shows that the placement goes on: one frame is enough to follow.
  bola.transform().setPosition({-1, 5, 10});
  frames(1);
  EXPECT_THAT(pmapa.transform().position(), CercaDe(Vec3{-1, 0, 10}));
  EXPECT_THAT(mapa.transform().position(), CercaDe(Vec3{1, 0, -10}));
}

}  // namespace
}  // namespace tiltway::prueba
