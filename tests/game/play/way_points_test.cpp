// Checkpoints in a match: the price and the rule that the player must hold more than it, the
// marker and the return, the refill on real play time, the more-coins panel, and what survives
// a restart. The match is the real chain of hand-overs (match flow -> camera controller ->
// checkpoints) with the game's checkpoint scene part; only the track is a bare stand-in.
#include "game/play/way_points.h"
#include "entorno_escenario.h"
#include "game/common/claves.h"
#include "game/control/camara_movimiento.h"
#include "game/play/menu_partidas.h"

namespace tiltway::prueba {
namespace {

using ::testing::FloatNear;

class PuntosDeControl : public EntornoEscenario {
 protected:
  MenuPartidas* mp = nullptr;
  WayPoints* wp = nullptr;

  void SetUp() override {
    cargar("templates/waypoint.json");
    cargar("partida_prueba.json", TILTWAY_SOURCE_DIR "/tests/game/play/scenes");
    cargar("scenes/parts/60_waypoints.json");
    mp = &componente<MenuPartidas>("ContainerMenuPartidas");
    wp = &componente<WayPoints>("WayPoints");
    componente<CamaraMovimiento>("CamaraPrueba").waypointCode = wp;
    frames(1);
  }

  // A campaign track: the start module with its tilting root, then the ball and the hand-overs,
  // as the match flow does 0.4 s after a start.
  void empezar(int pista = 5, float velocidad = 1.5f) {
    if (mp->Mapa) engine.scene().destroy(*mp->Mapa);
    mp->MapaMostrado = pista;
    mp->velBola = velocidad;
    engine.time().timeScale = velocidad;
    mp->TiempoFloat = 0;
    GameObject& modulo = engine.scene().create("Modulo13");
    engine.scene().create("Raiz", &modulo.transform());
    mp->Mapa = &modulo;
    mp->InstanciarBola();
  }
  // Restart: the track and the ball are built anew (the old ones leave at the end of the frame).
  void reiniciar(int pista = 5) { empezar(pista, mp->velBola); }

  void monedas(int n) {
    claves::escribir(*store, claves::Puntos, n);
    store->save();
  }
  int monedas() { return claves::leer(*store, claves::Puntos); }

  GameObject& raiz() { return *wp->mapa; }
  GameObject& bola() { return *mp->Bola; }
  // Rolls the ball somewhere and tilts the track, as play does.
  void jugarHasta(Vec3 posicionBola, Vec3 giro) {
    bola().transform().setPosition(posicionBola);
    raiz().transform().rotateAround(posicionBola, {1, 0, 0}, giro.x);
    raiz().transform().rotateAround(posicionBola, {0, 0, 1}, giro.z);
  }

  bool ponerConBoton() { return wp->ponerWayPointC->click(); }
  bool volverConBoton() { return wp->IrWayPointC->click(); }
  tw::Label& etiqueta(std::string_view nombre) { return *objeto(nombre).getComponent<tw::Label>(); }
  Vec3 escalaMasDinero() { return wp->MasDinero->transform().localScale(); }
};

// --- Price ------------------------------------------------------------------------------------

TEST_F(PuntosDeControl, PlacingNeedsMoreCoinsThanThePrice) {
  struct Caso {
    int habilidad;  // "ca1"
    int monedas;
    bool coloca;
    int quedan;
    const char* precio;
    const char* cobro;
  } casos[] = {
      {0, 300, false, 300, "300", ""}, {0, 301, true, 1, "300", "-300"},  {1, 75, false, 75, "75", ""},
      {1, 76, true, 1, "75", "-75"},   {1, 1000, true, 925, "75", "-75"},
  };
  int pista = 1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "ca1=" << c.habilidad << " coins=" << c.monedas);
    claves::escribir(*store, claves::Ca1, c.habilidad);
    monedas(c.monedas);
    empezar(pista++);  // another track each time: no checkpoint left from the case before
    EXPECT_TRUE(wp->UIWayPoint->activeSelf());
    EXPECT_EQ(etiqueta("CartelPrecioTexto").text, c.precio);
    EXPECT_EQ(etiqueta("CartelPrecioTextoIzq").text, c.precio) << "the left pair charges the same";
    EXPECT_EQ(etiqueta("CantidadDinero").text, std::to_string(c.monedas));

    ASSERT_TRUE(ponerConBoton());
    EXPECT_EQ(monedas(), c.quedan);
    EXPECT_EQ(wp->Dinero, c.quedan);
    EXPECT_EQ(etiqueta("CantidadDinero").text, std::to_string(c.quedan));
    EXPECT_EQ(wp->WayPointEstablecido, c.coloca);
    EXPECT_EQ(wp->WayPointMapa->activeSelf(), c.coloca);
    if (c.coloca) {
      EXPECT_EQ(etiqueta("CartelCobrarT").text, c.cobro);
    }
    segundos(0.5f);
    EXPECT_THAT(escalaMasDinero(), CercaDe(c.coloca ? parametrosTween::scale0 : parametrosTween::scale1));
    if (!c.coloca) wp->cerrarMasMonedas();
    segundos(0.5f);
  }
}

// --- The more-coins panel ---------------------------------------------------------------------

TEST_F(PuntosDeControl, MoreCoinsPanelPausesOnceShownAndClosingResumes) {
  monedas(10);
  empezar(5, 2.f);
  ponerConBoton();
  segundos(0.05f);  // 0.1 s of game time at speed 2: the panel is still growing in
  EXPECT_EQ(engine.time().timeScale, 2.f);
  frames(5);
  EXPECT_EQ(engine.time().timeScale, 0.f);
  EXPECT_FALSE(wp->WayPointEstablecido);

  ASSERT_TRUE(wp->CerrarB->click());
  EXPECT_EQ(engine.time().timeScale, 2.f);
  segundos(0.5f);
  EXPECT_THAT(escalaMasDinero(), CercaDe(parametrosTween::scale0));
}

TEST_F(PuntosDeControl, ClosingThePanelBeforeItsPauseLeavesTheGameRunning) {
  monedas(10);
  empezar();
  ponerConBoton();
  frames(2);
  wp->cerrarMasMonedas();
  segundos(1);
  EXPECT_EQ(engine.time().timeScale, 1.5f);
}

// The rewarded video adds 500 coins and places at once, from the panel and its pause.
TEST_F(PuntosDeControl, PlacingPaidFromThePanelClosesItAndResumesAtTheBallSpeed) {
  monedas(10);
  empezar();
  ponerConBoton();
  segundos(0.5f);
  ASSERT_EQ(engine.time().timeScale, 0.f);
  monedas(510);
  wp->generarWayPoint();
  EXPECT_TRUE(wp->WayPointEstablecido);
  EXPECT_EQ(monedas(), 210);
  EXPECT_EQ(engine.time().timeScale, 1.5f);
  segundos(0.5f);
  EXPECT_THAT(escalaMasDinero(), CercaDe(parametrosTween::scale0));
}

TEST_F(PuntosDeControl, PlacingKeepsTheBallSpeedAndDoesNotEndAnotherPanelsPause) {
  monedas(5000);
  empezar(5, 1.5f);
  ponerConBoton();
  EXPECT_EQ(engine.time().timeScale, 1.5f);
  segundos(1);
  EXPECT_EQ(engine.time().timeScale, 1.5f);

  mp->pausar();
  wp->generarWayPoint();  // the video path does not wait for the refill
  EXPECT_EQ(engine.time().timeScale, 0.f);
}

TEST_F(PuntosDeControl, WithoutAShopThePanelOffersOnlyClosing) {
  EXPECT_FALSE(wp->TiendaB->gameObject().activeSelf());
  EXPECT_TRUE(wp->CerrarB->gameObject().activeSelf());
}

// --- Marker and return ------------------------------------------------------------------------

TEST_F(PuntosDeControl, ReturningGoesToTheLastPlaceAndARestartShowsTheMarkerThere) {
  monedas(5000);
  empezar();
  jugarHasta({0, 1, 6}, {4, 0, -3});
  ASSERT_TRUE(ponerConBoton());
  frames(1);
  EXPECT_FALSE(ponerConBoton()) << "placing is locked while the buttons refill";
  segundos(41);

  const Vec3 segundoSitio{1, 0.5f, 14};
  jugarHasta(segundoSitio, {-6, 0, 5});
  ASSERT_TRUE(ponerConBoton());
  const Quat rotRaiz = raiz().transform().rotation();
  const Vec3 posRaiz = raiz().transform().position();
  EXPECT_THAT(wp->WayPointMapa->transform().position(), CercaDe(segundoSitio));
  EXPECT_THAT(wp->WayPointMapa->transform().rotation(), MismoGiro(wp->RotReference->transform().rotation()));

  jugarHasta({3, -20, 30}, {10, 0, 10});
  ASSERT_TRUE(volverConBoton());
  EXPECT_THAT(bola().transform().position(), CercaDe(segundoSitio));
  EXPECT_THAT(raiz().transform().position(), CercaDe(posRaiz));
  EXPECT_THAT(raiz().transform().rotation(), MismoGiro(rotRaiz));
  EXPECT_THAT(wp->WayPointMapa->transform().position(), CercaDe(segundoSitio));

  const Vec3 enLaPista = wp->PosWayPoint;
  reiniciar();
  EXPECT_TRUE(wp->WayPointEstablecido);
  ASSERT_TRUE(wp->WayPointMapa);
  EXPECT_TRUE(wp->WayPointMapa->activeSelf());
  EXPECT_EQ(wp->WayPointMapa->transform().parent(), &raiz().transform());
  EXPECT_THAT(wp->WayPointMapa->transform().localPosition(), CercaDe(enLaPista));
  ASSERT_TRUE(volverConBoton());
  EXPECT_THAT(bola().transform().position(), CercaDe(segundoSitio));
}

TEST_F(PuntosDeControl, ReturningSetsTheTimerBackAndIsNotLocked) {
  monedas(5000);
  empezar();
  segundos(3);
  ASSERT_TRUE(wp->ponerWayPoint->click());  // the left pair does what the right one does
  const float alColocar = mp->TiempoFloat;
  EXPECT_THAT(alColocar, FloatNear(3, 0.05f));
  segundos(5);
  ASSERT_TRUE(volverConBoton());
  EXPECT_EQ(mp->TiempoFloat, alColocar);
  segundos(1);
  ASSERT_TRUE(wp->IrWayPoint->click());
  EXPECT_EQ(mp->TiempoFloat, alColocar);
  EXPECT_EQ(monedas(), 4700);
}

TEST_F(PuntosDeControl, ReturningWithoutACheckpointDoesNothing) {
  empezar();
  segundos(2);
  jugarHasta({0, 1, 9}, {3, 0, 0});
  const float tiempo = mp->TiempoFloat;
  wp->RecuperarWaypoint();
  EXPECT_EQ(mp->TiempoFloat, tiempo);
  EXPECT_THAT(bola().transform().position(), CercaDe(Vec3{0, 1, 9}));
  EXPECT_TRUE(wp->ponerWayPointC->interactable);
}

// Both return buttons look pressable only with a checkpoint to go back to: placed on this
// track, kept by a restart, gone with another track.
TEST_F(PuntosDeControl, TheReturnButtonsWaitForACheckpoint) {
  monedas(5000);
  empezar(7);
  EXPECT_FALSE(wp->IrWayPoint->interactable);
  EXPECT_FALSE(wp->IrWayPointC->interactable);
  ASSERT_TRUE(ponerConBoton());
  EXPECT_TRUE(wp->IrWayPoint->interactable);
  EXPECT_TRUE(wp->IrWayPointC->interactable);
  frames(1);
  reiniciar(7);
  EXPECT_TRUE(wp->IrWayPointC->interactable);
  reiniciar(8);
  EXPECT_FALSE(wp->IrWayPoint->interactable);
  EXPECT_FALSE(wp->IrWayPointC->interactable);
}

// --- Refill -----------------------------------------------------------------------------------

TEST_F(PuntosDeControl, RefillTakesFortySecondsOfRealPlayAtAnyBallSpeedAndWaitsWhilePaused) {
  monedas(5000);
  int pista = 1;
  for (float velocidad : {1.f, 1.5f, 2.f}) {
    SCOPED_TRACE(testing::Message() << "ball speed " << velocidad);
    empezar(pista++, velocidad);
    ASSERT_TRUE(ponerConBoton());
    segundos(20);
    EXPECT_THAT(wp->imagenPonerWayC->fillAmount, FloatNear(0.5f, 0.01f));
    EXPECT_EQ(wp->imagenPonerWay->fillAmount, wp->imagenPonerWayC->fillAmount);
    mp->pausar();
    segundos(30);
    EXPECT_THAT(wp->porcentajeRelleno, FloatNear(0.5f, 0.01f));
    mp->reanudar();
    segundos(19.8f);
    EXPECT_LT(wp->porcentajeRelleno, 1);
    EXPECT_FALSE(wp->ponerWayPoint->interactable);
    EXPECT_FALSE(wp->ponerWayPointC->interactable);
    segundos(0.4f);
    EXPECT_EQ(wp->porcentajeRelleno, 1);
    EXPECT_EQ(wp->imagenPonerWayC->fillAmount, 1);
    EXPECT_EQ(wp->imagenPonerWay->fillAmount, 1);
    EXPECT_TRUE(wp->ponerWayPoint->interactable);
    EXPECT_TRUE(wp->ponerWayPointC->interactable);
  }
}

TEST_F(PuntosDeControl, ReturningStartsTheRefillAgain) {
  monedas(5000);
  empezar();
  ponerConBoton();
  segundos(41);
  ASSERT_TRUE(wp->ponerWayPointC->interactable);
  volverConBoton();
  frames(1);
  EXPECT_FALSE(wp->ponerWayPointC->interactable);
  EXPECT_LT(wp->imagenPonerWayC->fillAmount, 0.01f);
}

// --- Tracks -----------------------------------------------------------------------------------

TEST_F(PuntosDeControl, TheCheckpointBelongsToItsTrackNumber) {
  monedas(5000);
  empezar(7);
  ponerConBoton();
  frames(1);
  reiniciar(7);
  EXPECT_TRUE(wp->WayPointEstablecido);
  EXPECT_FALSE(wp->ponerWayPointC->interactable) << "a restart keeps the refill too";

  // A code match counts as the highest unlocked track, here another one.
  mp->MapaDesbloqueado = 9;
  reiniciar(mp->MapaDesbloqueado);
  EXPECT_FALSE(wp->WayPointEstablecido);
  EXPECT_FALSE(wp->WayPointMapa->activeSelf());
  EXPECT_TRUE(wp->ponerWayPointC->interactable);
  EXPECT_EQ(wp->imagenPonerWayC->fillAmount, 1);
  const Vec3 bolaAntes = bola().transform().position();
  wp->RecuperarWaypoint();
  EXPECT_THAT(bola().transform().position(), CercaDe(bolaAntes));
}

// --- Charge sign ------------------------------------------------------------------------------

TEST_F(PuntosDeControl, ChargeSignGoesOffAfterTwoSecondsOfGameTime) {
  monedas(5000);
  empezar(5, 2.f);
  ponerConBoton();
  EXPECT_TRUE(wp->CobrarMonedas->activeSelf());
  segundos(0.9f);  // 1.8 s of game time
  EXPECT_TRUE(wp->CobrarMonedas->activeSelf());
  segundos(0.2f);
  EXPECT_FALSE(wp->CobrarMonedas->activeSelf());
}

TEST_F(PuntosDeControl, ReturningRightAfterPayingTakesTheChargeSignDown) {
  monedas(5000);
  empezar();
  ponerConBoton();
  segundos(0.5f);
  volverConBoton();
  EXPECT_FALSE(wp->CobrarMonedas->activeSelf());
}

// --- Shop -------------------------------------------------------------------------------------

// The shop, as the checkpoints open it; which page it opens on is the shop's own (its tests
// press this button in the real scene).
class TiendaFalsa : public tw::ComponentOf<TiendaFalsa, TiendaDePartida> {
 public:
  static constexpr std::string_view kTypeName = "TiendaFalsa";
  int aperturas = 0;
  std::function<void()> alCerrar;
  void abrirEnPartida(std::function<void()> f) override {
    ++aperturas;
    alCerrar = std::move(f);
  }
};

// The more-coins panel gives way to the shop (it would lie across the shop's controls) and the
// match stays paused; back from the shop the counter shows what the store holds now.
TEST_F(PuntosDeControl, ShopButtonOpensTheShopDuringTheMatchAndKeepsThePause) {
  auto& t = engine.scene().create("Tienda").addComponent<TiendaFalsa>();
  wp->tiendaCode = &t;
  wp->TiendaB->gameObject().setActive(true);
  monedas(0);
  empezar();
  ponerConBoton();
  segundos(0.5f);
  ASSERT_TRUE(wp->TiendaB->click());
  EXPECT_EQ(t.aperturas, 1);
  EXPECT_EQ(engine.time().timeScale, 0.f);
  segundos(0.5f);
  EXPECT_THAT(escalaMasDinero(), CercaDe(parametrosTween::scale0));
  EXPECT_EQ(engine.time().timeScale, 0.f);
  monedas(700);  // a video watched in the shop
  ASSERT_TRUE(t.alCerrar);
  t.alCerrar();
  EXPECT_EQ(wp->CantidadDinero->text, "700");
  EXPECT_EQ(engine.time().timeScale, 0.f);
}

}  // namespace
}  // namespace tiltway::prueba
