#pragma once
// A fixed interface text in both languages: the label on the same object (or, on a text field,
// its placeholder) shows the text of the stored language, and follows a change of language at
// once (menus, panels and buttons). The
// text is the row `clave` of the game's text table; a numbered label (the calendar's days)
// adds a blank and its `numero`.

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/common/textos.h"

namespace tiltway {

class TextoIdioma : public tw::ComponentOf<TextoIdioma, TextoTraducible> {
 public:
  static constexpr std::string_view kTypeName = "TextoIdioma";
  std::string clave;           // row of the text table
  int numero = 0;              // > 0: shown after the text ("Día 4")
  std::vector<std::string> L;  // Spanish, English: a text of its own when there is no key

  void describe(tw::Fields& f) override;
  // At once, so a panel shows its words the frame it opens. At load the table may not be live
  // yet (it wakes in file order): the localisation's start then writes every label again.
  void onEnable() override { aplicar(); }
  void update() override;
  void aplicar() override;  // writes the text of the stored language into the label

 private:
  int idiomaMostrado_ = -1;
};

}  // namespace tiltway
