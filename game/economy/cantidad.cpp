/*
 * Turns text into bounded integers: soloDigitos filters, enteroDecimal parses strictly, and
 * cantidadPositiva narrows that result to amounts above zero.
 */
#include "game/economy/cantidad.h"

#include <limits>

namespace tiltway {

std::string soloDigitos(std::string_view texto) {
  std::string s;
  for (char c : texto)
    if (c >= '0' && c <= '9') s += c;
  return s;
}

std::optional<int> enteroDecimal(std::string_view texto) {
  const bool negativo = !texto.empty() && texto.front() == '-';
  if (negativo) texto.remove_prefix(1);
  if (texto.empty()) return std::nullopt;
  constexpr long long kTope = std::numeric_limits<int>::max();
  long long v = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return std::nullopt;
    // Capped at 2147483648 on every digit, so v never overflows however long the text; the extra
    // one lets -2147483648 through.
    v = std::min(kTope + 1, v * 10 + (c - '0'));
  }
  if (negativo) return static_cast<int>(std::max(-v, -kTope - 1));
  return static_cast<int>(std::min(v, kTope));
}

std::optional<int> cantidadPositiva(std::string_view texto) {
  auto n = enteroDecimal(texto);
  if (!n || *n <= 0) return std::nullopt;
  return n;
}

}  // namespace tiltway
