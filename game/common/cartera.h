#pragma once
// The player's wallet: the two currencies kept in the settings store ("Puntos" coins,
// "billetes" tickets). Every change reads the stored balance afresh, so no copy of a balance
// held by a screen can overwrite another's change. Balances saturate at the largest 32-bit
// number instead of wrapping round.
//
// Money moves in one saved transaction with everything it goes with. `Movimiento` gathers the
// changes (both currencies, an item owned, a code used up, a reward set aside) in memory and
// `guardar()` makes them durable in one store save, so a kill at any moment leaves all of them
// done or none. `Cartera` is the one-change form: each call is its own transaction.
//
//   Movimiento m(almacen(engine()));
//   if (m.gastar(Moneda::Puntos, precio)) {
//     claves::escribir(m.store(), clave, 1);
//     m.guardar();
//   }

#include "engine/store/store.h"

namespace tiltway {

enum class Moneda { Puntos, Billetes };

// a + b for amounts of money: a negative b counts as 0, and the sum stops at the 32-bit ceiling.
int sumaSaturada(int a, int b);

class Movimiento {
 public:
  explicit Movimiento(tw::SettingsStore& store) : store_(store) {}

  // The balance as it stands (this movement's changes included).
  int saldo(Moneda m) const;
  // How much more the wallet holds before the 32-bit ceiling.
  int cabe(Moneda m) const;
  // Adds `cantidad` (a negative one counts as 0), saturating; returns the new balance.
  int sumar(Moneda m, int cantidad);
  // Takes `cantidad` when the balance holds at least that much; otherwise changes nothing and
  // returns false.
  bool gastar(Moneda m, int cantidad);

  tw::SettingsStore& store() { return store_; }
  // One save for everything written since the movement began.
  bool guardar() { return store_.save(); }

 private:
  tw::SettingsStore& store_;
};

class Cartera {
 public:
  explicit Cartera(tw::SettingsStore& store) : store_(store) {}

  int saldo(Moneda m) const { return Movimiento(store_).saldo(m); }
  // Adds `cantidad` (a negative one counts as 0) and saves; returns the new balance.
  int sumar(Moneda m, int cantidad);
  // Takes `cantidad` and saves when the balance holds at least that much; otherwise changes
  // nothing and returns false.
  bool gastar(Moneda m, int cantidad);

 private:
  tw::SettingsStore& store_;
};

}  // namespace tiltway
