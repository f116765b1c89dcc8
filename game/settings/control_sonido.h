#pragma once
// The settings menu's sound switch: stored under "sonido" (on unless switched off), it mutes
// or unmutes every sound of the game at once.

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class ControlSonido : public tw::ComponentOf<ControlSonido, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "ControlSonido";
  Handle<tw::Toggle> Interruptor;

  void describe(tw::Fields& f) override;
  void awake() override;
  void cambiarSonido(bool encendido);
};

}  // namespace tiltway
