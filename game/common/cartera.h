#pragma once
// The player's wallet: the two currencies kept in the settings store ("Puntos" coins,
// "billetes" tickets). Every change reads the stored balance afresh, adds or subtracts, writes
// and saves in one call, so no copy of a balance held by a screen can overwrite another's
// change. Balances saturate at the largest 32-bit number instead of wrapping round.
//
//   Cartera cartera(almacen(engine()));
//   cartera.sumar(Moneda::Puntos, premio);
//   if (!cartera.gastar(Moneda::Billetes, precio)) mostrar(MasDinero);

#include "engine/store/store.h"

namespace tiltway {

enum class Moneda { Puntos, Billetes };

class Cartera {
 public:
  explicit Cartera(tw::SettingsStore& store) : store_(store) {}

  // The stored balance, read now.
  int saldo(Moneda m) const;
  // Adds `cantidad` (a negative one counts as 0) and saves; returns the new balance.
  int sumar(Moneda m, int cantidad);
  // Takes `cantidad` and saves when the balance holds at least that much; otherwise changes
  // nothing and returns false.
  bool gastar(Moneda m, int cantidad);

 private:
  tw::SettingsStore& store_;
};

}  // namespace tiltway
