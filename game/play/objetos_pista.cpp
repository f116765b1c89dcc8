/*
 * Looks the match up by object name on each call, so callers keep the handle.
 */
#include "game/play/objetos_pista.h"

#include "game/play/partida.h"

namespace tiltway {

Handle<Partida> buscarPartida(Engine& engine) {
  GameObject* contenedor = engine.scene().find(kContenedorPartidas);
  return contenedor ? contenedor->getComponent<Partida>() : nullptr;
}

}  // namespace tiltway
