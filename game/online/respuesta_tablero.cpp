// Reading a board's reply into rows.
#include "game/online/respuesta_tablero.h"

#include <algorithm>
#include <charconv>

#include "engine/core/outside_text.h"
#include "game/common/codigo_mapa.h"

namespace tiltway {
namespace {

// The whole text must be one number: from_chars stops at the first character it cannot use, so
// "12a" leaves fin short of the end and is refused, as are "", " 7" and "+7".
std::optional<int> entero(std::string_view s) {
  int v = 0;
  auto [fin, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || error != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

std::vector<std::string> lineasRespuesta(std::string_view respuesta) {
  std::vector<std::string> lineas;
  while (!respuesta.empty() && lineas.size() < kLineasMaximas) {
    // Without a line feed find gives npos, which min cuts to the size, so an unended last line
    // still counts. "a\n\nb" yields "a", skips the empty line, then yields "b".
    const std::size_t fin = std::min(respuesta.find('\n'), respuesta.size());
    if (fin > 0) lineas.emplace_back(respuesta.substr(0, fin));
    respuesta.remove_prefix(std::min(fin + 1, respuesta.size()));
  }
  return lineas;
}

std::optional<LineaTablero> leerLinea(std::string_view linea) {
  const auto campos = partirTexto(linea, '|');
  if (campos.size() < 6) return std::nullopt;
  const auto codigo = entero(campos[1]), segundos = entero(campos[2]), fila = entero(campos[5]);
  // FormatHighscores indexes its rows with fila, so the range is settled here: 49 passes, 50 does
  // not.
  if (!codigo || !segundos || !fila || *fila < 0 || *fila >= kFilasTablero) return std::nullopt;
  if (*segundos < 0) return std::nullopt;  // no time is negative: an entry put there by hand
  return LineaTablero{*codigo, *segundos, tw::cleanOutsideText(campos[3], kBytesNombre), *fila};
}

}  // namespace tiltway
