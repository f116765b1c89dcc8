// The camera and touch controller: its declaration, first enabling, the ball hand-over and the
// track pieces it hides. Drag steering and the gravity skill live beside it.
#include "game/control/camara_movimiento.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "game/common/claves.h"
#include "game/play/partida.h"
#include "game/play/way_points.h"

namespace tiltway {

void CamaraMovimiento::describe(tw::Fields& f) {
  f.field("mPartidas", mPartidas);
  f.field("UltimoMapa", UltimoMapa);
  f.field("touchDeltaPosition", touchDeltaPosition);
  f.field("mapa", mapa);
  f.field("rotacionCamara", rotacionCamara);
  f.field("Bola", Bola);
  f.field("XPos", XPos);
  f.field("AlturaPantallaMedia", AlturaPantallaMedia);
  f.field("velbola", velbola);
  f.field("SVelBola", SVelBola);
  f.field("vRot", vRot);
  f.field("VRotSlider", VRotSlider);
  f.field("SistemaGyro", SistemaGyro);
  f.field("waypointCode", waypointCode);
  f.field("MenuWaypoint", MenuWaypoint);
  f.field("MenuWaypointCobrar", MenuWaypointCobrar);
  f.field("MenuGravedad", MenuGravedad);
  f.field("GravedadImage", GravedadImage);
  f.field("GravedadButton", GravedadButton);
  f.field("recargarGravedad", recargarGravedad);
  f.field("GastarGravedad", GastarGravedad);
  f.field("porcentajeRelleno", porcentajeRelleno);
  f.field("bolaRigidBody", bolaRigidBody);
  f.operation("ObtenerBola", [this] { ObtenerBola(); });
  f.operation("AnularGravedad", [this] { AnularGravedad(); });
}

void CamaraMovimiento::onEnable() {
  if (preparado_) return;
  preparado_ = true;
  if (auto* input = engine().service<tw::Input>())
    AlturaPantallaMedia = static_cast<float>(static_cast<int>(input->state().screenSize.y) / 2);
  if (GravedadButton) GravedadButton->onClick.add([this] { AnularGravedad(); });
  grabarTeclas();
}

// Another map than last time: the skill is ready again, even in the middle of an effect.
void CamaraMovimiento::reiniciarHabilidad() {
  if (GravedadImage) GravedadImage->fillAmount = 1;
  porcentajeRelleno = 1;
  stopAllRoutines();
  if (GravedadButton) GravedadButton->interactable = true;
  recargarGravedad = false;
}

// The checkpoint skill makes a checkpoint cost 75 coins instead of 300.
void CamaraMovimiento::ponerPrecioPuntoControl() {
  const bool habilidad = claves::leer(almacen(engine()), claves::Ca1) == 1;
  if (waypointCode) waypointCode->Clave = habilidad ? WayPoints::kClave75 : WayPoints::kClaveCobrar;
}

// The gravity skill's button takes the corner of the left checkpoint pair.
void CamaraMovimiento::ponerGravedad() {
  if (claves::leer(almacen(engine()), claves::Ca2) == 1) {
    bolaRigidBody = Bola ? Bola->getComponent<tw::Rigidbody>() : nullptr;
    ocultar(MenuWaypoint);
    mostrar(MenuGravedad);
  } else {
    ocultar(MenuGravedad);
    // The left checkpoint pair was hidden when the last match ended; without the gravity
    // skill it is the one in that corner.
    mostrar(MenuWaypoint);
  }
}

// A skill bought in the shop during the match counts from now on, as at the next hand-over.
void CamaraMovimiento::habilidadesCambiadas() {
  ponerPrecioPuntoControl();
  if (Bola) ponerGravedad();
}

void CamaraMovimiento::ObtenerBola() {
  Partida* mp = mPartidas.get();
  if (!mp) return;
  if (UltimoMapa != mp->pistaMostrada()) {
    reiniciarHabilidad();
    UltimoMapa = mp->pistaMostrada();
  }
  Bola = mp->bola();
  GameObject* pista = mp->pistaEnJuego();
  mapa = (pista && pista->childCount() > 0) ? &pista->child(0) : nullptr;
  velbola = SVelBola ? SVelBola->value : claves::VBola.porDefecto;
  vRot = (VRotSlider ? VRotSlider->value : claves::VRot.porDefecto) / 100;

  auto& store = almacen(engine());
  const int gyro = claves::leer(store, claves::Gyro);
  engine().log().line(std::to_string(gyro) + "tactil");

  if (claves::leer(store, claves::Ca1) == 1 && waypointCode && waypointCode->WayPointMapa)
    engine().scene().destroy(*waypointCode->WayPointMapa);
  mostrar(MenuWaypointCobrar);
  ponerPrecioPuntoControl();
  if (mapa) prepararPuntosControl(*mapa);
  ponerGravedad();
  SistemaGyro = gyro == 1;
  panelesOcultos_ = false;
}

// The checkpoint controller learns the new track and ball, and gets a fresh marker on the
// track at the place it remembers (shown only while a checkpoint is set).
void CamaraMovimiento::prepararPuntosControl(GameObject& raiz) {
  if (!waypointCode) return;
  WayPoints& puntos = *waypointCode;
  puntos.mapa = &raiz;
  puntos.bola = Bola;
  if (!puntos.WayPoint) return;
  GameObject& marca = engine().scene().instantiate(*puntos.WayPoint, &raiz.transform());
  puntos.WayPointMapa = &marca;
  marca.transform().setLocalPosition(puntos.PosWayPoint);
  marca.transform().setLocalEulerAngles(puntos.RotMapa);
  marca.setActive(puntos.WayPointEstablecido);
}

void CamaraMovimiento::onTriggerEnter(GameObject& other) { ocultarPiezaSiPista(other, false); }
void CamaraMovimiento::onTriggerExit(GameObject& other) { ocultarPiezaSiPista(other, true); }

// A track piece inside the camera would fill the screen: it is not drawn while it is there.
void CamaraMovimiento::ocultarPiezaSiPista(GameObject& other, bool visible) {
  if (!other.compareTag("Pista")) return;
  if (auto* r = other.getComponent<tw::MeshRenderer>()) r->enabled = visible;
}

}  // namespace tiltway
