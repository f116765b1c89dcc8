#pragma once
// How the controllers reach the match flow. They look for its component by type name and not
// through run-time type information, so this library needs nothing compiled in the play
// library (which links this one).

#include "engine/core/core.h"
#include "game/play/menu_partidas.h"

namespace tiltway {

// The match flow carried by `obj`, or nullptr.
MenuPartidas* menuPartidasEn(tw::GameObject* obj);
// The scene object "ContainerMenuPartidas", where the match flow lives; nullptr if missing.
tw::GameObject* contenedorPartidas(tw::Engine& e);

}  // namespace tiltway
