// The shop's reward card: a message, one button, and the coins and tickets it holds (codes), or
// nothing (the information text, refusals). What it holds is saved as pending in the
// transaction that grants it (a promo code marked used, a gift code taken off the board), so a
// closed card, a closed game or a kill never loses it: the card shows it again when the shop next
// opens, and collecting moves it into the wallet in one transaction.
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/economy/tienda.h"

namespace tiltway {

namespace {
std::string remplazar(std::string texto, std::string_view marca, const std::string& valor) {
  if (auto i = texto.find(marca); i != std::string::npos) texto.replace(i, marca.size(), valor);
  return texto;
}
}  // namespace

void Tienda::concederPremio(Movimiento& movimiento, int monedas, int billetesPremio) {
  tw::SettingsStore& s = movimiento.store();
  claves::escribir(s, claves::PremioMonedas, sumaSaturada(claves::leer(s, claves::PremioMonedas), monedas));
  claves::escribir(s, claves::PremioBilletes, sumaSaturada(claves::leer(s, claves::PremioBilletes), billetesPremio));
}

std::string Tienda::conCantidades(const std::string& clave, int monedas, int billetesTexto) const {
  return remplazar(remplazar(texto(clave), "{monedas}", std::to_string(monedas)), "{billetes}",
                   std::to_string(billetesTexto));
}

void Tienda::mostrarPanel(const std::string& mensaje, const std::string& boton) {
  tw::SettingsStore& s = almacen(engine());
  if (RecompensaT) RecompensaT->text = mensaje;
  if (BoRecojerRecompensa) BoRecojerRecompensa->text = boton;
  puntosCode = claves::leer(s, claves::PremioMonedas);
  billetesCode = claves::leer(s, claves::PremioBilletes);
  if (RecojerCode) RecojerCode->interactable = true;
  mostrar(RecompensaCode);
}

bool Tienda::premioPendiente() {
  const tw::SettingsStore& s = almacen(engine());
  return claves::leer(s, claves::PremioMonedas) > 0 || claves::leer(s, claves::PremioBilletes) > 0;
}

// A reward granted before (the card closed with the game, a kill) comes back first.
void Tienda::mostrarPremioPendiente() {
  if (!premioPendiente()) return;
  tw::SettingsStore& s = almacen(engine());
  mostrarPanel(
      conCantidades(LPremioPendiente, claves::leer(s, claves::PremioMonedas), claves::leer(s, claves::PremioBilletes)),
      texto(LRecojer));
}

void Tienda::InformacionCompras() { mostrarPanel(texto(LInfoCompras), texto(LCerrar)); }

// Hides the card; a reward it holds stays saved and comes back at the next opening.
void Tienda::AbrirExplicacionPrecios() { ocultar(RecompensaCode); }

// The card's ×: closing a card that holds a reward collects it.
void Tienda::cerrarRecompensa() {
  if (premioPendiente() && (!RecojerCode || RecojerCode->interactable))
    RecojerPremio();
  else
    ocultar(RecompensaCode);
}

// Moves the pending reward into the wallet once, in one transaction: a second press while the
// card shrinks away finds nothing pending.
void Tienda::RecojerPremio() {
  Movimiento movimiento(almacen(engine()));
  tw::SettingsStore& s = movimiento.store();
  Dinero = movimiento.sumar(Moneda::Puntos, claves::leer(s, claves::PremioMonedas));
  billetes = movimiento.sumar(Moneda::Billetes, claves::leer(s, claves::PremioBilletes));
  claves::escribir(s, claves::PremioMonedas, 0);
  claves::escribir(s, claves::PremioBilletes, 0);
  movimiento.guardar();
  puntosCode = 0;
  billetesCode = 0;
  escribirSaldos();
  ocultar(RecompensaCode);
}

}  // namespace tiltway
