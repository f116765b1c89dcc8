#pragma once
// A share control: holds a text and hands it to the device's share sheet when its button is
// pressed (on a desktop the platform puts it on the clipboard and says so).

#include <functional>
#include <string>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class CompartirTexto : public tw::ComponentOf<CompartirTexto, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "CompartirTexto";

  std::string texto;                  // what is shared
  Handle<tw::Button> BotonCompartir;  // empty: the button on this object
  // Asked before each share; false holds this one back (its owner has something to say first).
  std::function<bool()> consentir;

  void describe(tw::Fields& f) override;
  void awake() override;
  void Compartir();
};

}  // namespace tiltway
