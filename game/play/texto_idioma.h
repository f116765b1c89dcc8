#pragma once
// A fixed interface text in both languages: the label on the same object shows the text of the
// stored language, and follows a change of language at once (menus, panels and buttons).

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
  void update() override;
  void aplicar();  // writes the text of the stored language into the label

 private:
  int idiomaMostrado_ = -1;
};

}  // namespace tiltway
