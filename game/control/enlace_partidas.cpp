#include "game/control/enlace_partidas.h"

namespace tiltway {

MenuPartidas* menuPartidasEn(tw::GameObject* obj) {
  if (!obj) return nullptr;
  // The type name identifies the class, so the downcast is exact.
  return static_cast<MenuPartidas*>(obj->getComponentByType(MenuPartidas::kTypeName));
}

tw::GameObject* contenedorPartidas(tw::Engine& e) { return e.scene().find("ContainerMenuPartidas"); }

}  // namespace tiltway
