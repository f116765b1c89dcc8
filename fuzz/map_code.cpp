// Fuzzes the map-code reader: any text is either refused with a reason or read into numbers
// that write back to a code which reads the same; nothing else may happen.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/common/codigo_mapa.h"

namespace {
constexpr int kColores = 8;   // as many as the game's colour tables
constexpr int kModulos = 15;  // module numbers 0 to 14
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);
  const tiltway::LecturaCodigo leida = tiltway::leerCodigoMapa(texto, kColores, kModulos);
  if (!leida.valido()) return 0;
  const tiltway::CodigoMapa& c = leida.codigo;
  if (c.numeros.size() < 2 || c.numeros.front() != tiltway::kModuloInicio || c.numeros.back() != tiltway::kModuloFinal)
    std::abort();
  for (int n : c.numeros)
    if (n < 0 || n >= kModulos) std::abort();
  if (c.colorPista < 0 || c.colorPista >= kColores || c.colorBorde < 0 || c.colorBorde >= kColores) std::abort();
  const std::string escrito = tiltway::escribirCodigoMapa(c.colorPista, c.colorBorde, c.numeros);
  const tiltway::LecturaCodigo otra = tiltway::leerCodigoMapa(escrito, kColores, kModulos);
  if (!otra.valido() || otra.codigo.numeros != c.numeros || otra.codigo.colorPista != c.colorPista ||
      otra.codigo.colorBorde != c.colorBorde)
    std::abort();
  return 0;
}
