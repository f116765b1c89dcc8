#pragma once
// The event's gift box on a track: when the ball reaches it, the calendar object (found by
// name) opens its event prize panel with what is offered today.

#include "game/common/common.h"

namespace tiltway {

class CajaRegalo : public tw::ComponentOf<CajaRegalo, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "CajaRegalo";
  static constexpr std::string_view kObjetoCalendario = "RecompensaDiaria";
  void onTriggerEnter(GameObject& otro) override;
};

}  // namespace tiltway
