#pragma once
// A small notice at the top of the screen that tells the player, once per run, that their
// progress cannot be saved just now (a full disk, a read-only folder, a damaged file that could
// not be replaced). The game goes on; the store keeps trying at every save.

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class AvisoGuardado : public tw::ComponentOf<AvisoGuardado, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "AvisoGuardado";

  // Set with the scene.
  Handle<tw::Label> Texto;
  std::string LNoSeGuarda;    // a key of the text table
  float segundosVisible = 6;  // real seconds the notice stays

  bool mostrado = false;  // told already: once per run is enough

  void describe(tw::Fields& f) override;
  void update() override;

 private:
  tw::Routine rutinaOcultar();
};

}  // namespace tiltway
