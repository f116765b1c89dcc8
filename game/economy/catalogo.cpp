/*
 * Holds the shop's items as one constant table per page and answers lookups, prices and labels
 * from them. Lookups go through pagina, which turns a page number into a view of its table; prices
 * are halved in the event by precio, which umbral and etiqueta build on.
 */
#include "game/economy/catalogo.h"

#include <array>
#include <span>

namespace tiltway::catalogo {
namespace {

// An item's place in its table is its shop position, so reordering rows changes what articulo
// returns.
constexpr Articulo kNormales[] = {
    {nullptr, 1, 0, 0, Divisa::Ninguna, false},
    {&claves::N2, 2, 0, 10000, Divisa::Monedas, true},
    {&claves::N3, 3, 0, 10000, Divisa::Monedas, false},
    {&claves::N4, 4, 0, 10000, Divisa::Monedas, false},
    {&claves::N5, 5, 0, 10000, Divisa::Monedas, false},
    {&claves::N6, 6, 0, 0, Divisa::Ninguna, false},  // the seasonal event's prize: never sold, applied as ball 6
};
constexpr Articulo kPersonalizables[] = {
    {&claves::P1, 11, 0, 150, Divisa::Billetes, false}, {&claves::P2, 12, 0, 150, Divisa::Billetes, false},
    {&claves::P3, 13, 0, 150, Divisa::Billetes, false}, {&claves::P4, 14, 0, 150, Divisa::Billetes, false},
    {&claves::P5, 15, 0, 150, Divisa::Billetes, false},
};
constexpr Articulo kEspeciales[] = {
    {&claves::E1, 21, 0, 150, Divisa::Billetes, false},
    {&claves::E2, 22, 0, 150, Divisa::Billetes, false},
};
constexpr Articulo kHabilidades[] = {
    {&claves::Ca1, 0, 21, 300, Divisa::Billetes, false},  // checkpoints for 75 coins
    {&claves::Ca2, 0, 22, 200, Divisa::Billetes, false},  // gravity control
};

std::span<const Articulo> pagina(int p) {
  switch (p) {
    case kPaginaNormales:
      return kNormales;
    case kPaginaPersonalizables:
      return kPersonalizables;
    case kPaginaEspeciales:
      return kEspeciales;
    case kPaginaHabilidades:
      return kHabilidades;
    default:
      // A page without a table, such as the get-points page, reads as empty, so its count is 0 and
      // its lookups give nullptr.
      return {};
  }
}

}  // namespace

int articulosFijos(int p) {
  const int n = static_cast<int>(pagina(p).size());
  // Drops the last row, 6 down to 5, so the event ball must stay at the end of the table.
  return p == kPaginaNormales ? n - 1 : n;  // the event ball only when listed
}

const Articulo* articulo(int p, int posicion) {
  auto items = pagina(p);
  if (posicion < 1 || posicion > static_cast<int>(items.size())) return nullptr;
  return &items[static_cast<std::size_t>(posicion - 1)];
}

int precio(const Articulo& a, bool enEvento) { return enEvento ? a.precio / 2 : a.precio; }

int umbral(const Articulo& a, bool enEvento) {
  // Ball 2 needs 10000 * 100 = 1000000 coins in the wallet, or 500000 in the event, though its
  // price is 10000 or 5000.
  return precio(a, enEvento) * (a.recompensaDiaria ? kVecesUmbralRecompensa : 1);
}

std::string conPuntos(int n) {
  // Widened before negating, because the lowest int has no positive counterpart in 32 bits.
  std::string digitos = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
  std::string s;
  for (std::size_t i = 0; i < digitos.size(); ++i) {
    // A dot goes in where a multiple of three digits remains: for 10000 that is at i = 2, giving
    // 10.000. The i > 0 test keeps 100 from starting with a dot.
    if (i > 0 && (digitos.size() - i) % 3 == 0) s += '.';
    s += digitos[i];
  }
  return n < 0 ? "-" + s : s;
}

std::string etiqueta(const Articulo& a, bool enEvento) {
  if (a.precio == 0) return "";
  if (!enEvento) return conPuntos(a.precio);
  return conPuntos(a.precio) + "-50% " + conPuntos(precio(a, true));
}

}  // namespace tiltway::catalogo
