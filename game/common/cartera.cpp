/*
 * Adds to and spends from the balances kept in the store. A Movimiento changes them without
 * saving, so several changes can share one guardar, while a Cartera call makes a single change and
 * saves it at once.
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

int sumaSaturada(int a, int b) {
  // The sum is made in 64 bits and then capped: 2147483000 + 1000 gives 2147483647 instead of
  // overflowing. A negative b counts as 0.
  const std::int64_t suma = std::int64_t{a} + (b > 0 ? b : 0);
  return static_cast<int>(std::min<std::int64_t>(suma, std::numeric_limits<std::int32_t>::max()));
}

int Movimiento::saldo(Moneda m) const { return claves::leer(store_, claveDe(m)); }

int Movimiento::cabe(Moneda m) const { return std::numeric_limits<std::int32_t>::max() - saldo(m); }

int Movimiento::sumar(Moneda m, int cantidad) {
  const int saldoNuevo = sumaSaturada(saldo(m), cantidad);
  claves::escribir(store_, claveDe(m), saldoNuevo);
  return saldoNuevo;
}

bool Movimiento::gastar(Moneda m, int cantidad) {
  const int actual = saldo(m);
  // A negative amount is refused because subtracting it would raise the balance; zero succeeds.
  if (cantidad < 0 || actual < cantidad) return false;
  claves::escribir(store_, claveDe(m), actual - cantidad);
  return true;
}

int Cartera::sumar(Moneda m, int cantidad) {
  Movimiento mov(store_);
  const int saldo = mov.sumar(m, cantidad);
  mov.guardar();
  return saldo;
}

bool Cartera::gastar(Moneda m, int cantidad) {
  Movimiento mov(store_);
  if (!mov.gastar(m, cantidad)) return false;
  mov.guardar();
  return true;
}

}  // namespace tiltway
