// Reading the day, month or year back out of a network date text.
#include <charconv>

#include "game/common/common.h"

namespace tiltway {

int ControlTiempo::fechaEspana(std::string_view textPagina, int valorTomar) {
  // The first piece between blanks, empty pieces dropped: the date.
  const auto inicio = textPagina.find_first_not_of(' ');
  if (inicio == std::string_view::npos || valorTomar < 0) return 0;
  std::string_view fecha = textPagina.substr(inicio);
  fecha = fecha.substr(0, fecha.find(' '));
  // Piece number valorTomar between "/".
  for (int i = 0; i < valorTomar; ++i) {
    const auto barra = fecha.find('/');
    if (barra == std::string_view::npos) return 0;
    fecha.remove_prefix(barra + 1);
  }
  fecha = fecha.substr(0, fecha.find('/'));
  int valor = 0;
  auto [fin, error] = std::from_chars(fecha.data(), fecha.data() + fecha.size(), valor);
  if (error != std::errc() || fin != fecha.data() + fecha.size() || fecha.empty()) return 0;
  return valor;
}

}  // namespace tiltway
