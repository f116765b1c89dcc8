#pragma once
// What the shop sells, page by page: the ownership key of each item, the ball index it gives on
// apply (or the skill index), its price and currency, and the price labels ("10.000",
// "10.000-50% 5.000" in the seasonal event, when every price is halved).

#include <string>

#include "game/common/claves.h"

namespace tiltway {

enum class Divisa { Ninguna, Monedas, Billetes };

struct Articulo {
  const claves::ClaveInt* clave = nullptr;  // ownership key (1 = owned); none: always owned
  int indiceBola = 0;                       // ball index written under "bola" on apply; 0: none
  int habilidad = 0;                        // skill index written under "habi"; 0: not a skill
  int precio = 0;                           // outside the event; 0: not sold
  Divisa divisa = Divisa::Ninguna;
  bool recompensaDiaria = false;  // sold only to a wallet of 100 times its price
};

namespace catalogo {

inline constexpr int kPaginaNormales = 0;
inline constexpr int kPaginaPersonalizables = 1;
inline constexpr int kPaginaEspeciales = 2;
inline constexpr int kPaginaHabilidades = 3;
inline constexpr int kPaginaObtenerPuntos = 4;
inline constexpr int kPaginas = 5;
inline constexpr int kPosicionRecompensaDiaria = 2;  // on the normal page
inline constexpr int kPosicionBolaEvento = 6;        // on the normal page, when listed
inline constexpr int kVecesUmbralRecompensa = 100;

// Items listed on a page before the event ball is counted (normal 5, customizable 5, special 2,
// skills 2, get points 0).
int articulosFijos(int pagina);
// Item at a 1-based position of a page; nullptr outside the page.
const Articulo* articulo(int pagina, int posicion);

int precio(const Articulo& a, bool enEvento);  // halved in the event
// The coins or tickets the wallet must hold at least to buy it.
int umbral(const Articulo& a, bool enEvento);
// "10.000", or "10.000-50% 5.000" in the event.
std::string etiqueta(const Articulo& a, bool enEvento);
// Whole number with a dot between thousands: 10000 -> "10.000".
std::string conPuntos(int n);

}  // namespace catalogo
}  // namespace tiltway
