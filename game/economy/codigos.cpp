// Promo codes and the hidden access code. The code texts are settings of the build
// (promoCode1 .. promoCode4, hiddenAccessCode with hiddenAccessName), never logged; an empty
// setting is a code nobody can type.
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/economy/cantidad.h"
#include "game/economy/tienda.h"

namespace tiltway {

namespace {
struct Promo {
  std::string_view ajuste;
  int monedas, billetes;
};
constexpr Promo kPromos[] = {
    {"promoCode1", 0, 320}, {"promoCode2", 2000, 20}, {"promoCode3", 2000, 20}, {"promoCode4", 2000, 20}};
}  // namespace

void Tienda::CanjearCodigo() {
  if (borrandoCodigo_) return;  // the last gift code is still being taken off the board
  const std::string tecleado = Codigo ? Codigo->text : std::string();
  if (canjearPromo()) return;
  canjearRegalo(tecleado);
}

// A promo code works once per installation: its own text is the key that marks it used.
bool Tienda::canjearPromo() {
  const std::string tecleado = Codigo ? Codigo->text : std::string();
  if (tecleado.empty()) return false;
  for (const Promo& p : kPromos) {
    const std::string codigo = engine().config().get(p.ajuste);
    if (codigo.empty() || codigo != tecleado) continue;
    tw::SettingsStore& s = almacen(engine());
    const auto clave = claves::codigoPromocional(codigo);
    if (claves::leer(s, clave) != 0) {
      rechazar(LCodigoNoValido);
      return true;
    }
    // The code used up and its reward set aside for the card: one transaction.
    Movimiento movimiento(s);
    claves::escribir(s, clave, 1);
    concederPremio(movimiento, p.monedas, p.billetes);
    movimiento.guardar();
    mostrarPanel(texto(p.monedas ? LPremioPromo : LPremioPromo1), texto(LRecojer));
    return true;
  }
  return false;
}

void Tienda::rechazar(const std::string& motivo) { mostrarPanel(texto(motivo), texto(LCerrar)); }

bool Tienda::usarCodigoDeAcceso(const std::string& tecleado) {
  const std::string codigo = engine().config().get("hiddenAccessCode");
  if (codigo.empty() || tecleado != codigo) return false;
  tw::SettingsStore& s = almacen(engine());
  claves::escribir(s, claves::Name, engine().config().get("hiddenAccessName"));
  claves::escribir(s, claves::CodigoJugador, enteroDecimal(codigo).value_or(0));
  s.save();
  CerrarElConvertidor();
  engine().requestQuit();
  return true;
}

}  // namespace tiltway
