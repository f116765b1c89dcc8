/*
 * Hands out the stored player code, treating 0, which lies below the drawn range, as not drawn
 * yet.
 */
#include "game/common/identidad.h"

#include "engine/core/random.h"
#include "game/common/claves.h"

namespace tiltway {

int codigoJugador(tw::SettingsStore& store) {
  int codigo = claves::leer(store, claves::CodigoJugador);
  if (codigo == 0) {
    codigo = tw::secureRange(kCodigoJugadorMinimo, kCodigoJugadorMaximo);
    claves::escribir(store, claves::CodigoJugador, codigo);
  }
  return codigo;
}

}  // namespace tiltway
