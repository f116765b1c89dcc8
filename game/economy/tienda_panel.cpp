// The shop's reward panel: a message, one button, and the coins and tickets that button credits
// (codes), or nothing (the information text, refusals).
#include "game/common/cartera.h"
#include "game/economy/tienda.h"

namespace tiltway {

void Tienda::mostrarPanel(const std::string& mensaje, const std::string& boton, int monedas, int billetesPanel) {
  if (RecompensaT) RecompensaT->text = mensaje;
  if (BoRecojerRecompensa) BoRecojerRecompensa->text = boton;
  puntosCode = monedas;
  billetesCode = billetesPanel;
  if (RecojerCode) RecojerCode->interactable = true;
  mostrar(RecompensaCode);
}

void Tienda::InformacionCompras() { mostrarPanel(texto(LInfoCompras), texto(LCerrar), 0, 0); }

void Tienda::AbrirExplicacionPrecios() { ocultar(RecompensaCode); }

// Credits what the panel offers once: the amounts are spent by the first press, so a second
// press while the panel shrinks away adds nothing.
void Tienda::RecojerPremio() {
  Cartera cartera(almacen(engine()));
  Dinero = cartera.sumar(Moneda::Puntos, std::exchange(puntosCode, 0));
  billetes = cartera.sumar(Moneda::Billetes, std::exchange(billetesCode, 0));
  escribirSaldos();
  ocultar(RecompensaCode);
}

}  // namespace tiltway
