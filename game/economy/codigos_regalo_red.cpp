// Gift codes on the leaderboard service's gift-code board: a gift is added under a random code
// (from the system's secure source), its tickets as the score and its coins as the seconds; the
// receiver's shop reads the board, and redeeming deletes the entry. Coins and tickets move only on
// what the board answered: the creator's are set aside before the add and spent or given back by
// its answer (or, without one, by what the board holds), the receiver's reward is granted once the
// delete went through, and a code that another player took first ("OK NONE") credits nothing.
#include <algorithm>

#include "engine/core/random.h"
#include "engine/net/net.h"
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/economy/cantidad.h"
#include "game/economy/linea_regalo.h"
#include "game/economy/tienda.h"
#include "game/online/tableros.h"

namespace tiltway {

namespace {
constexpr int kCodigoMinimo = 1000;
constexpr int kCodigoMaximo = 999999999;
constexpr std::size_t kRespuestaRegaloMaxima = 512 * 1024;

// The request on the game's leaderboard connection; nullptr when the game has none, which reads
// as a failed request. Gift replies are short: their limit ("giftReplyLimitBytes") lies below
// the boards'.
tw::HttpRequestPtr pedir(tw::Engine& e, const std::string& url) {
  auto* http = e.service<tw::HttpClient>();
  if (!http || url.empty()) return nullptr;
  return http->get(url, tw::httpReplyLimit(e.config(), "giftReplyLimitBytes", kRespuestaRegaloMaxima));
}

bool salioBien(const tw::HttpRequestPtr& r) { return r && !r->failed() && r->text().starts_with("OK"); }
std::string porQue(const tw::HttpRequestPtr& r) { return r ? r->error() : "no leaderboard service"; }
}  // namespace

void Tienda::Regalar() {
  leerSaldos();
  mostrar(MenuCodigoRGo);
  if (nMonedas) nMonedas->text = "0";
  if (nBilletes) nBilletes->text = "0";
}

void Tienda::cerrarMenuCrearRegalo() { ocultar(MenuCodigoRGo); }
void Tienda::cerrarMenuRegalo() { ocultar(CodigoRegaloGo); }

void Tienda::crearCodigo() {
  if (creandoCodigo_ || claves::leer(almacen(engine()), claves::RegaloEnCurso) != 0) return;  // one gift at a time
  const int monedas = cantidadPositiva(nMonedas ? nMonedas->text : "").value_or(0);
  const int billetesRegalo = cantidadPositiva(nBilletes ? nBilletes->text : "").value_or(0);
  ocultar(MenuCodigoRGo);
  mostrar(CodigoRegaloGo);
  if (CodigoRegalo) CodigoRegalo->text.clear();
  // The gift's coins and tickets are set aside under its code before the add goes out, in one
  // transaction: whatever happens next, they are on the board or back in the wallet.
  const int codigo = tw::secureRange(kCodigoMinimo, kCodigoMaximo);
  Movimiento movimiento(almacen(engine()));
  const bool alcanza = movimiento.saldo(Moneda::Puntos) >= monedas && movimiento.saldo(Moneda::Billetes) >= billetesRegalo;
  if (!regaloValido(monedas, billetesRegalo) || !alcanza) {
    if (EstadoRegalo) EstadoRegalo->text = texto(LRegaloVacio);
    return;
  }
  movimiento.gastar(Moneda::Puntos, monedas);
  movimiento.gastar(Moneda::Billetes, billetesRegalo);
  tw::SettingsStore& s = movimiento.store();
  claves::escribir(s, claves::RegaloEnCurso, codigo);
  claves::escribir(s, claves::RegaloMonedas, monedas);
  claves::escribir(s, claves::RegaloBilletes, billetesRegalo);
  movimiento.guardar();
  leerSaldos();
  escribirSaldos();
  if (EstadoRegalo) EstadoRegalo->text = texto(LRegaloCreando);
  startRoutine(CrearCodigoC(codigo, monedas, billetesRegalo));
}

// Whether a gift of these amounts may exist: nothing negative, something in it, and within the
// limits of the build (the gift board holds the same ones).
bool Tienda::regaloValido(long long monedas, long long billetesRegalo) {
  const auto tope = [this](std::string_view ajuste, long long porDefecto) {
    return enteroDecimal(engine().config().get(std::string(ajuste))).value_or(static_cast<int>(porDefecto));
  };
  return monedas >= 0 && billetesRegalo >= 0 && monedas + billetesRegalo > 0 &&
         monedas <= tope("giftMaxCoins", kRegaloMaximoMonedas) && billetesRegalo <= tope("giftMaxTickets", kRegaloMaximoBilletes);
}

tw::Routine Tienda::CrearCodigoC(int nCodigo, int monedas, int billetesRegalo) {
  creandoCodigo_ = true;
  Tableros* t = tableros(engine());
  tw::HttpRequestPtr r;
  if (t) {
    const CodigosTablero c = t->codigos(tableroRegalos);
    r = pedir(engine(), peticionAnadir(t->webURL(), c.privateCode, std::to_string(nCodigo), billetesRegalo, monedas,
                                       std::nullopt));
  }
  co_await tw::untilFinished(r);
  creandoCodigo_ = false;
  if (salioBien(r)) {
    terminarRegalo(EstadoDelRegalo::Hecho);
  } else if (!r || r->neverSent() || (r->status() >= 400 && r->status() < 500)) {
    // It never left, or the board answered and refused it (full, amounts out of its limits,
    // a wrong write code): the gift does not exist.
    engine().log().line("Error uploading: " + porQue(r));
    terminarRegalo(EstadoDelRegalo::NoHecho);
  } else {
    // No answer: the add may or may not have reached the board. The board says which.
    engine().log().line("Error uploading: " + porQue(r));
    startRoutine(asentarRegalo());
  }
}

// A gift left in flight (no answer to its add, or a game closed or killed meanwhile): asks the
// board for its code. On the board: the gift exists and stays paid. Not there: the coins and
// tickets go back to the wallet. No answer: it stays in flight for the next try.
tw::Routine Tienda::asentarRegalo() {
  const int codigo = claves::leer(almacen(engine()), claves::RegaloEnCurso);
  if (codigo == 0 || asentando_) co_return;
  asentando_ = true;
  Tableros* t = tableros(engine());
  tw::HttpRequestPtr r;
  if (t) r = pedir(engine(), peticionUna(t->webURL(), t->codigos(tableroRegalos).publicCode, std::to_string(codigo)));
  co_await tw::untilFinished(r);
  asentando_ = false;
  if (!r || r->failed()) {
    engine().log().line("gift in flight, still unsettled: " + porQue(r));
    if (EstadoRegalo && !creandoCodigo_) EstadoRegalo->text = texto(LIntentarMasTarde);
    co_return;
  }
  if (claves::leer(almacen(engine()), claves::RegaloEnCurso) != codigo) co_return;  // settled meanwhile
  terminarRegalo(regaloEn(r->text(), codigo) ? EstadoDelRegalo::Hecho : EstadoDelRegalo::NoHecho);
}

// The end of a gift in flight, in one transaction: made (the set-aside amounts are spent) or not
// made (they go back to the wallet).
void Tienda::terminarRegalo(EstadoDelRegalo estado) {
  Movimiento movimiento(almacen(engine()));
  tw::SettingsStore& s = movimiento.store();
  const int codigo = claves::leer(s, claves::RegaloEnCurso);
  if (codigo == 0) return;
  if (estado == EstadoDelRegalo::NoHecho) {
    movimiento.sumar(Moneda::Puntos, claves::leer(s, claves::RegaloMonedas));
    movimiento.sumar(Moneda::Billetes, claves::leer(s, claves::RegaloBilletes));
  }
  claves::escribir(s, claves::RegaloEnCurso, 0);
  claves::escribir(s, claves::RegaloMonedas, 0);
  claves::escribir(s, claves::RegaloBilletes, 0);
  movimiento.guardar();
  engine().log().line(estado == EstadoDelRegalo::Hecho ? "gift made" : "gift not made; its coins and tickets are back");
  leerSaldos();
  escribirSaldos();
  const bool hecho = estado == EstadoDelRegalo::Hecho;
  if (CodigoRegalo) CodigoRegalo->text = hecho ? std::to_string(codigo) : "";
  if (EstadoRegalo) EstadoRegalo->text = texto(hecho ? LRegaloCreado : LRegaloFallido);
}

void Tienda::DownloadHighscoresFromDatabase() { startRoutine(descargarCodigos()); }

tw::Routine Tienda::descargarCodigos() {
  Tableros* t = tableros(engine());
  tw::HttpRequestPtr r;
  if (t) r = pedir(engine(), peticionLeer(t->webURL(), t->codigos(tableroRegalos).publicCode));
  co_await tw::untilFinished(r);
  if (r && !r->failed()) {
    codigosEdu = r->text();
    // The codes themselves are worth coins: the log tells how many there are, not which.
    engine().log().line("codigos de regalo: " + std::to_string(std::count(codigosEdu.begin(), codigosEdu.end(), '\n')));
  } else {
    engine().log().line("Error Downloading: " + porQue(r));
  }
}

// The card shows the gift, its button held off, until the board has answered the delete; the
// code marked used and its reward set aside for the card are then one transaction.
tw::Routine Tienda::SacarDelRanking(int codigo, int monedas, int billetesRegalo) {
  borrandoCodigo_ = true;
  Tableros* t = tableros(engine());
  tw::HttpRequestPtr r;
  if (t) r = pedir(engine(), peticionBorrar(t->webURL(), t->codigos(tableroRegalos).privateCode, std::to_string(codigo)));
  co_await tw::untilFinished(r);
  borrandoCodigo_ = false;
  engine().log().line("Borrado");
  if (!salioBien(r)) {
    engine().log().line("Error uploading: " + porQue(r));
    rechazar(LIntentarMasTarde);
  } else if (r->text() != "OK") {
    rechazar(LCodigoNoValido);  // another player redeemed it first
  } else {
    Movimiento movimiento(almacen(engine()));
    claves::escribir(movimiento.store(), claves::codigoRegalo(codigo), 1);
    concederPremio(movimiento, monedas, billetesRegalo);
    movimiento.guardar();
    mostrarPanel(conCantidades(LPremioRegalo, monedas, billetesRegalo), texto(LRecojer));
  }
  DownloadHighscoresFromDatabase();
}

}  // namespace tiltway
