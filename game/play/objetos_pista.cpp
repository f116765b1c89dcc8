#include "game/play/objetos_pista.h"

#include "game/play/menu_partidas.h"

namespace tiltway {

Handle<MenuPartidas> buscarMenuPartidas(Engine& engine) {
  GameObject* contenedor = engine.scene().find(kContenedorPartidas);
  return contenedor ? contenedor->getComponent<MenuPartidas>() : nullptr;
}

Handle<Partida> buscarPartida(Engine& engine) {
  GameObject* contenedor = engine.scene().find(kContenedorPartidas);
  return contenedor ? contenedor->getComponent<Partida>() : nullptr;
}

}  // namespace tiltway
