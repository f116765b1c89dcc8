#pragma once
// A menu that another feature opens by reference, without knowing its class: the first tutorial
// (game/control) ends by opening the rankings menu (game/online) at its name entry.

#include "engine/core/core.h"

namespace tiltway {

class MenuAbrible : public tw::Behaviour {
 public:
  virtual void abrirMenu() = 0;
};

}  // namespace tiltway
