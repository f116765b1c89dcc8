#pragma once
// A fixed interface text in both languages: the label on the same object shows the text of the
// stored language each time it becomes active (menus, panels and buttons of the match flow).

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class TextoIdioma : public tw::ComponentOf<TextoIdioma, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "TextoIdioma";
  std::vector<std::string> L;  // Spanish, English

  void describe(tw::Fields& f) override;
  void onEnable() override { aplicar(); }
  void aplicar();  // writes the text of the stored language into the label
};

}  // namespace tiltway
