#pragma once
// On the loading screen: starts the time query (on a worker thread, or over HTTP) as soon as
// the screen is up, so the screen goes on animating while the query waits; the loading screen
// lets the game scene in once it is answered, and the calendar takes the answer when it is
// created.

#include "game/common/common.h"

namespace tiltway {

class ConsultaHoraCarga : public tw::ComponentOf<ConsultaHoraCarga, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "ConsultaHoraCarga";
  void awake() override;
};

}  // namespace tiltway
