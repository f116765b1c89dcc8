// The converter: tickets into coins, 100 coins a ticket, with its preview; and the per-frame
// hold of the amount fields (digits only, never above the balance they draw on).
#include <algorithm>

#include "game/common/cartera.h"
#include "game/economy/cantidad.h"
#include "game/economy/tienda.h"

namespace tiltway {

namespace {
// Digits only, and at most `tope`.
void limitar(const Handle<tw::TextInput>& campo, int tope) {
  if (!campo) return;
  std::string t = soloDigitos(campo->text);
  if (auto n = enteroDecimal(t); n && *n > tope) t = std::to_string(tope);
  if (t != campo->text) campo->text = t;
}
}  // namespace

void Tienda::limitarCantidades() {
  limitar(Cantidad, billetes);
  limitar(nBilletes, billetes);
  limitar(nMonedas, Dinero);
  if (Cantidad && CombersionMoneda)
    if (auto n = enteroDecimal(Cantidad->text))
      CombersionMoneda->text = std::to_string(static_cast<long long>(*n) * kMonedasPorBillete);
}

void Tienda::Abrircombertidor() { mostrar(menuConvertidor); }

void Tienda::CerrarElConvertidor() {
  ocultar(menuConvertidor);
  if (Cantidad) Cantidad->text.clear();
}

void Tienda::CombertirDivisa() {
  if (!Cantidad) return;
  if (usarCodigoDeAcceso(Cantidad->text)) return;
  const auto n = cantidadPositiva(Cantidad->text);
  if (!n) return;  // empty, zero or not a number: nothing converts, the converter stays open
  // Only what the wallet can hold: the tickets past the coins' ceiling stay tickets. Both
  // currencies change in one saved transaction.
  Movimiento movimiento(almacen(engine()));
  const int convertibles =
      std::min({*n, movimiento.saldo(Moneda::Billetes), movimiento.cabe(Moneda::Puntos) / kMonedasPorBillete});
  if (convertibles > 0 && movimiento.gastar(Moneda::Billetes, convertibles)) {
    movimiento.sumar(Moneda::Puntos, convertibles * kMonedasPorBillete);
    movimiento.guardar();
  }
  leerSaldos();
  escribirSaldos();
  CerrarElConvertidor();
}

}  // namespace tiltway
