// libFuzzer target: any reply text goes through the board's parser without a fault, and every
// line it accepts names one of the 50 rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/online/respuesta_tablero.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);
  for (const auto& linea : tiltway::lineasRespuesta(texto)) {
    if (linea.empty() || linea.find('\n') != std::string_view::npos) std::abort();
    if (auto l = tiltway::leerLinea(linea); l && (l->fila < 0 || l->fila >= tiltway::kFilasTablero)) std::abort();
  }
  return 0;
}
