#pragma once
// Localisation: the game's text table (rows of key, Spanish, English) and CargarIdioma, which
// writes every fixed text of the interface in the stored language at once.

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/common/textos.h"

namespace tiltway {

class Lenguage : public tw::ComponentOf<Lenguage, TablaDeTextos> {
 public:
  static constexpr std::string_view kTypeName = "Lenguage";
  int idioma = 0;                    // the index last read
  std::vector<std::string> Textos;   // key, Spanish, English, key, ...
  Handle<GameObject> ventanaTienda;  // the shop's category dropdown

  void describe(tw::Fields& f) override;
  void start() override { CargarIdioma(); }
  void CargarIdioma();
  const std::vector<std::string>& filasDeTextos() const override { return Textos; }
};

void registrarLang(tw::Engine& engine);

}  // namespace tiltway
