// Checkpoints: declaration by name, wiring of the buttons, the hand-over at each new ball and the
// small helpers the other checkpoint files share.
#include "game/play/way_points.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "game/common/claves.h"

namespace tiltway {

void WayPoints::describe(tw::Fields& f) {
  f.field("UIWayPoint", UIWayPoint);
  f.field("WayPoint", WayPoint);
  f.field("WayPointMapa", WayPointMapa);
  f.field("RotReference", RotReference);
  f.field("RotMapa", RotMapa);
  f.field("PosMapa", PosMapa);
  f.field("PosBola", PosBola);
  f.field("PosWayPoint", PosWayPoint);
  f.field("MParidas", MParidas);
  f.field("UltimoMapa", UltimoMapa);
  f.field("bola", bola);
  f.field("mapa", mapa);
  f.field("ponerWayPoint", ponerWayPoint);
  f.field("ponerWayPointC", ponerWayPointC);
  f.field("IrWayPoint", IrWayPoint);
  f.field("IrWayPointC", IrWayPointC);
  f.field("CerrarB", CerrarB);
  f.field("TiendaB", TiendaB);
  f.field("WayPointEstablecido", WayPointEstablecido);
  f.field("tiempoCaptado", tiempoCaptado);
  f.field("imagenPonerWay", imagenPonerWay);
  f.field("imagenPonerWayC", imagenPonerWayC);
  f.field("RegenerandoWayPoint", RegenerandoWayPoint);
  f.field("porcentajeRelleno", porcentajeRelleno);
  f.field("Clave", Clave);
  f.field("CobrarMonedas", CobrarMonedas);
  f.field("CartelCobrarT", CartelCobrarT);
  f.field("CartelPrecioT", CartelPrecioT);
  f.field("CartelPrecioTIzq", CartelPrecioTIzq);
  f.field("CantidadDinero", CantidadDinero);
  f.field("Dinero", Dinero);
  f.field("MasDinero", MasDinero);
  f.field("tiendaCode", tiendaCode);

  f.operation("obtenerBola", [this] { obtenerBola(); });
  f.operation("generarWayPoint", [this] { generarWayPoint(); });
  f.operation("RecuperarWaypoint", [this] { RecuperarWaypoint(); });
  f.operation("cerrarMasMonedas", [this] { cerrarMasMonedas(); });
  f.operation("abrirtienda", [this] { abrirtienda(); });
}

void WayPoints::awake() {
  auto wire = [](const Handle<tw::Button>& b, std::function<void()> fn) {
    if (b) b->onClick.add(std::move(fn));
  };
  wire(ponerWayPoint, [this] { generarWayPoint(); });
  wire(ponerWayPointC, [this] { generarWayPoint(); });
  wire(IrWayPoint, [this] { RecuperarWaypoint(); });
  wire(IrWayPointC, [this] { RecuperarWaypoint(); });
  wire(CerrarB, [this] { cerrarMasMonedas(); });
  wire(TiendaB, [this] { abrirtienda(); });
  // Without a shop in the scene the panel offers closing only: no button that does nothing.
  if (TiendaB && !tiendaCode) TiendaB->gameObject().setActive(false);
  if (MParidas) MParidas->alTenerBola.escuchar(*this, [this] { obtenerBola(); });
}

void WayPoints::obtenerBola() {
  if (MParidas && UltimoMapa != MParidas->pistaMostrada()) cambioDePista();
  if (Clave == kClaveCobrar || Clave == kClave75) {
    activar(UIWayPoint, true);
    mostrarPrecio();
  }
  Dinero = claves::leer(almacen(engine()), claves::Puntos);
  mostrarDinero();
}

// Another track than at the last hand-over: its checkpoint and refill are gone. A restart of the
// same track never comes here, so it keeps both.
void WayPoints::cambioDePista() {
  detenerRutinas();
  RegenerandoWayPoint = false;
  ponerRelleno(1);
  habilitarPoner(true);
  activar(WayPointMapa, false);
  WayPointEstablecido = false;
  habilitarVolver(false);
  UltimoMapa = MParidas->pistaMostrada();
}

int WayPoints::precio() const { return Clave == kClave75 ? kPrecio75 : kPrecioCobrar; }

void WayPoints::ponerRelleno(float fill) {
  fill = std::min(fill, 1.f);
  if (imagenPonerWay) imagenPonerWay->fillAmount = fill;
  if (imagenPonerWayC) imagenPonerWayC->fillAmount = fill;
}

void WayPoints::habilitarPoner(bool on) {
  if (ponerWayPoint) ponerWayPoint->interactable = on;
  if (ponerWayPointC) ponerWayPointC->interactable = on;
}

void WayPoints::habilitarVolver(bool on) {
  if (IrWayPoint) IrWayPoint->interactable = on;
  if (IrWayPointC) IrWayPointC->interactable = on;
}

void WayPoints::mostrarPrecio() {
  for (const auto* cartel : {&CartelPrecioT, &CartelPrecioTIzq})
    if (*cartel) (*cartel)->text = std::to_string(precio());
}

void WayPoints::mostrarDinero() {
  if (CantidadDinero) CantidadDinero->text = std::to_string(Dinero);
}

// Stopping the routines cuts the charge sign short: it must not stay on screen.
void WayPoints::detenerRutinas() {
  stopAllRoutines();
  activar(CobrarMonedas, false);
}

}  // namespace tiltway
