// The saved game as the automation driver shows it: every key of the game's list, fixed or built
// from a prefix and a number, read the way the game reads it.
#include "game/common/claves.h"

#include <cctype>

#include "engine/core/core.h"
#include "engine/core/fields.h"

namespace tiltway::claves {

namespace {

// The number that follows `prefijo` at the start of `texto`, up to `fin`; nullopt unless the
// whole text has that shape (decimal, no leading zeros).
std::optional<int> numeroTras(std::string_view& texto, std::string_view prefijo) {
  if (!texto.starts_with(prefijo)) return std::nullopt;
  std::size_t i = prefijo.size(), j = i;
  while (j < texto.size() && j - i < 9 && std::isdigit(static_cast<unsigned char>(texto[j]))) ++j;
  if (j == i || (texto[i] == '0' && j - i > 1)) return std::nullopt;
  const int n = std::stoi(std::string(texto.substr(i, j - i)));
  texto.remove_prefix(j);
  return n;
}

std::optional<ClaveIntDinamica> claveConNumero(std::string_view clave) {
  std::string_view resto = clave;
  if (auto n = numeroTras(resto, "RecordInt"); n && resto.empty()) return RecordInt(*n);
  resto = clave;
  if (auto f = numeroTras(resto, "raking"); f && resto.empty()) return raking(*f);
  resto = clave;
  if (auto f = numeroTras(resto, "premioRanking"); f && resto.empty()) return premioRanking(*f);
  for (bool final : {false, true}) {
    resto = clave;
    auto ano = numeroTras(resto, final ? "navidadf" : "navidad");
    auto dia = ano ? numeroTras(resto, "d") : std::nullopt;
    if (dia && resto == (final ? "final" : "")) return final ? navidadFinal(*ano, *dia) : navidad(*ano, *dia);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> textoLeido(const tw::SettingsStore& s, std::string_view clave) {
  for (const auto& c : TodasLasClavesInt)
    if (c.nombre == clave) return std::to_string(leer(s, c));
  for (const auto& c : TodasLasClavesFloat)
    if (c.nombre == clave) return tw::formatFloat(leer(s, c));
  for (const auto& c : TodasLasClavesTexto)
    if (c.nombre == clave) return leer(s, c);
  if (auto c = claveConNumero(clave)) return std::to_string(leer(s, *c));
  std::string_view resto = clave;
  if (auto n = numeroTras(resto, "ranura"); n && resto.empty()) return leer(s, ranura(*n));
  return std::nullopt;
}

}  // namespace tiltway::claves
