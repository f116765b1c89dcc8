#pragma once
// How the controllers reach the match flow. The play library links this one, so the control
// code keeps to the match flow's public fields, calls none of its functions and finds its
// component by type name rather than by a checked cast.

#include "engine/core/core.h"
#include "game/play/menu_partidas.h"

namespace tiltway {

// The match flow carried by `obj`, or nullptr.
MenuPartidas* menuPartidasEn(tw::GameObject* obj);
// The scene object "ContainerMenuPartidas", where the match flow lives; nullptr if missing.
tw::GameObject* contenedorPartidas(tw::Engine& e);

}  // namespace tiltway
