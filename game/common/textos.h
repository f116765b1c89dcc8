#pragma once
// The game's one table of fixed interface texts: a label key gives its Spanish and English
// text. The table is held by the scene object "Lenguage" (the localisation of game/lang, rows of
// key, Spanish, English), so every screen, template and test scene reads the same words.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

namespace tiltway {

inline constexpr std::string_view kObjetoTextos = "Lenguage";

// What holds the table: rows of key, Spanish, English.
class TablaDeTextos : public tw::Behaviour {
 public:
  virtual const std::vector<std::string>& filasDeTextos() const = 0;
};

// A fixed text of the interface (a label's TextoIdioma, game/play), written again in the stored
// language when it changes.
class TextoTraducible : public tw::Behaviour {
 public:
  virtual void aplicar() = 0;
};

// {Spanish, English} of `clave`; empty when the table or the row is missing.
std::vector<std::string> textosDe(tw::Engine& e, std::string_view clave);
// The text of `clave` in language `idioma` (Spanish for an unknown index); the key itself when
// the table has no such row, so a missing row shows up on screen instead of a blank.
std::string textoDe(tw::Engine& e, std::string_view clave, int idioma);
// Every fixed text of the live scene writes itself again in the stored language.
void refrescarTextos(tw::Engine& e);

}  // namespace tiltway

namespace tiltway {
inline constexpr int kCategoriasTienda = 5;
// The shop's five category names in language `idioma` (rows "ventanaTienda1" to "ventanaTienda5").
std::vector<std::string> categoriasTienda(tw::Engine& e, int idioma);
}  // namespace tiltway
