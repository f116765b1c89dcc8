/*
 * Each change is a read, a write and a save on the shared store, and balances are read through the
 * clamping key reader.
 */
#include "game/common/cartera.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/common/claves.h"

namespace tiltway {

namespace {

const claves::ClaveInt& claveDe(Moneda m) { return m == Moneda::Billetes ? claves::Billetes : claves::Puntos; }

}  // namespace

int Cartera::saldo(Moneda m) const { return claves::leer(store_, claveDe(m)); }

int Cartera::sumar(Moneda m, int cantidad) {
  // Summed in 64 bits, since 2147483647 + 5 overflows an int; the next line caps it.
  const std::int64_t nuevo = std::int64_t{saldo(m)} + (cantidad > 0 ? cantidad : 0);
  const int saldoNuevo = static_cast<int>(std::min<std::int64_t>(nuevo, std::numeric_limits<std::int32_t>::max()));
  claves::escribir(store_, claveDe(m), saldoNuevo);
  store_.save();
  return saldoNuevo;
}

bool Cartera::gastar(Moneda m, int cantidad) {
  const int actual = saldo(m);
  // A negative amount is refused because subtracting it would raise the balance.
  if (cantidad < 0 || actual < cantidad) return false;
  claves::escribir(store_, claveDe(m), actual - cantidad);
  store_.save();
  return true;
}

}  // namespace tiltway
