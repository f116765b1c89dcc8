// Buying and applying: balls for coins or tickets, the two skills, the ball every match creates,
// and the colours of the customizable balls.
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/economy/tienda.h"

namespace tiltway {

using namespace catalogo;

namespace {
Moneda monedaDe(const Articulo& a) { return a.divisa == Divisa::Billetes ? Moneda::Billetes : Moneda::Puntos; }
}  // namespace

void Tienda::comprarBola() {
  leerSaldos();  // a reward paid while the shop was open counts
  const int p = pagina();
  const int c = p == kPaginaObtenerPuntos ? 0 : contador(p);
  const Articulo* a = articulo(p, c);
  if (a && p == kPaginaHabilidades) {
    comprarHabilidad(*a);
    mostrarIcono(p);
  } else if (a && a->indiceBola != 0) {
    comprarArticulo(*a);
    mostrarIcono(p);
  }
  escribirSaldos();
  almacen(engine()).save();  // the price, the item and the ball applied: one transaction
  startRoutine(PonerColor());
}

void Tienda::comprarArticulo(const Articulo& a) {
  if (BolaAdquirida) {
    aplicar(a.indiceBola);
    return;
  }
  // The price and the item owned are saved together, by comprarBola's one save.
  Movimiento movimiento(almacen(engine()));
  const Moneda m = monedaDe(a);
  const bool evento = enEvento();
  if (movimiento.saldo(m) < umbral(a, evento) || !movimiento.gastar(m, precio(a, evento))) return;
  claves::escribir(movimiento.store(), *a.clave, 1);
  leerSaldos();
  if (precios) precios->text.clear();
  activar(AplicarDiseno, true);
  BolaAdquirida = true;
  aplicar(a.indiceBola);
}

void Tienda::comprarHabilidad(const Articulo& a) {
  tw::SettingsStore& s = almacen(engine());
  if (!BolaAdquirida) {
    Movimiento movimiento(s);  // saved with the skill owned by comprarBola's one save
    if (!movimiento.gastar(Moneda::Billetes, precio(a, enEvento()))) return;
    claves::escribir(s, *a.clave, 1);
    leerSaldos();
    if (precios) precios->text.clear();
    activar(BotonComprar, false);
    BolaAdquirida = true;
  }
  claves::escribir(s, claves::Habi, a.habilidad);
}

// The ball in play takes the model's look, colour included (the looks are shared materials).
void Tienda::aplicar(int indice) {
  if (bolaPartida && RenderMBola && RenderMBola->material()) bolaPartida->setMaterial(RenderMBola->material());
  bolaGuardada = indice;
  claves::escribir(almacen(engine()), claves::Bola, indice);
}

void Tienda::ponerColor(int numero) {
  ColorGuardado = numero;
  engine().log().line("poner " + std::to_string(numero));
  tw::Material* look = lookPersonalizable(MostradoP);
  if (look && numero >= 1 && numero <= static_cast<int>(Colores.size()))
    look->color = Colores[static_cast<std::size_t>(numero - 1)];
}

// The player's choice is kept at once: a game that ends with the shop open keeps it too.
void Tienda::elegirColor(int numero) {
  ponerColor(numero);
  tw::SettingsStore& s = almacen(engine());
  claves::escribir(s, claves::Color, ColorGuardado);
  s.save();
}

// A ball made and dropped again at once, far from any track: the renderer has drawn the new look
// once before the player starts a match. Untagged, so nothing that looks for the match's ball
// finds it.
tw::Routine Tienda::PonerColor() {
  if (!PrefabBola) co_return;
  tw::Scene& scene = engine().scene();
  Handle<GameObject> copia = &scene.instantiate(*PrefabBola, kPosicionPonerColor, tw::Quat{1, 0, 0, 0});
  copia->setTag("");
  co_await tw::EndOfFrame{};
  if (copia) scene.destroy(*copia);
}

}  // namespace tiltway
