#pragma once
// The game's one table of fixed interface texts: a label key gives its Spanish and English
// text. The table is the `Textos` list of the scene object "Lenguage" (rows of key, Spanish,
// English), so every screen, template and test scene reads the same words.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

namespace tiltway {

inline constexpr std::string_view kObjetoTextos = "Lenguage";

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
