// The rankings menu: the name entry of the first opening, the player code, the list of boards.
#include "game/online/control_ranking.h"

#include "engine/core/fields.h"
#include "game/common/claves.h"
#include "game/common/identidad.h"
#include "game/online/highscores.h"

namespace tiltway {

// Works character by character: asterisks are dropped and each space becomes its own underscore,
// so "Ana *B" gives "Ana_B" and two spaces give two underscores. Other characters, tabs included,
// pass through unchanged.
std::string nombreLimpio(std::string_view escrito) {
  std::string nombre;
  for (char c : escrito) {
    if (c == '*') continue;
    nombre += c == ' ' ? '_' : c;
  }
  return nombre;
}

void ControlRanking::describe(tw::Fields& f) {
  f.field("abrirMenuRankings", abrirMenuRankings);
  f.field("GuardarDatos", GuardarDatos);
  f.field("SaltarNombre", SaltarNombre);
  f.field("SalirMenu", SalirMenu);
  f.field("menuInicial", menuInicial);
  f.field("menuDificultad", menuDificultad);
  f.field("MenuRankings", MenuRankings);
  f.field("menuNombre", menuNombre);
  f.field("NombreText", NombreText);
  f.field("Codigo", Codigo);
  f.field("Nombre", Nombre);
  f.field("rankings", rankings);
  f.operation("abrirMenu", [this] { abrirMenu(); });
  f.operation("GuardarAbrir", [this] { GuardarAbrir(); });
  f.operation("sinNombre", [this] { sinNombre(); });
  f.operation("cerrarRanKing", [this] { cerrarRanKing(); });
}

void ControlRanking::start() {
  if (SalirMenu) SalirMenu->onClick.add([this] { cerrarRanKing(); });
  if (abrirMenuRankings) abrirMenuRankings->onClick.add([this] { abrirMenu(); });
  if (GuardarDatos) GuardarDatos->onClick.add([this] { GuardarAbrir(); });
  if (SaltarNombre) SaltarNombre->onClick.add([this] { sinNombre(); });
}

void ControlRanking::abrirMenu() {
  tw::SettingsStore& store = almacen(engine());
  Handle<GameObject> panel = menuNombre;
  // A saved name is the sign that the player has already registered. Without one, the panel stays
  // on the name entry and no board is touched.
  if (!claves::leer(store, claves::Name).empty()) {
    // tuTiempo recomputes each total from the saved records and sends no request, so opening the
    // menu works offline.
    for (auto& tablero : rankings)
      if (tablero) tablero->tuTiempo();
    Codigo = claves::leer(store, claves::CodigoJugador);
    Nombre = claves::leer(store, claves::Name);
    panel = MenuRankings;  // rows stay as they were until a refresh
  }
  mostrar(panel);
  ocultar(menuInicial);
}

void ControlRanking::GuardarAbrir() {
  if (!NombreText || NombreText->text.empty()) return;
  tw::SettingsStore& store = almacen(engine());
  Nombre = nombreLimpio(NombreText->text);
  claves::escribir(store, claves::Name, Nombre);
  // One player, one entry: a name saved again keeps the code the first one made.
  Codigo = codigoJugador(store);
  store.save();
  // The difficulty choice comes next; a game without one goes back to the main menu.
  mostrar(menuDificultad ? menuDificultad : menuInicial);
  ocultar(MenuRankings);
  ocultar(menuNombre);
}

void ControlRanking::sinNombre() {
  const bool conDificultad = claves::leer(almacen(engine()), claves::DificultadEstablecida) != 0;
  mostrar(menuDificultad && !conDificultad ? menuDificultad : menuInicial);
  ocultar(menuNombre);
}

void ControlRanking::cerrarRanKing() {
  mostrar(menuInicial);
  ocultar(MenuRankings);
}

}  // namespace tiltway
