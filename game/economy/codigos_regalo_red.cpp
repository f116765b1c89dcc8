// Gift codes on the leaderboard service's gift-code board: a gift is added under a random code
// (from the system's secure source), its tickets as the score and its coins as the seconds; the
// receiver's shop reads the board, and redeeming deletes the entry. Coins and tickets move only on
// what the board answered: the creator's are set aside before the add and spent or given back by
// its answer (or, without one, by what the board holds), the receiver's reward is granted once the
// delete went through, and a code that another player took first ("OK NONE") credits nothing.
#include "engine/core/random.h"
#include "engine/net/net.h"
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/common/identidad.h"
#include "game/economy/cantidad.h"
#include "game/economy/linea_regalo.h"
#include "game/economy/tienda.h"
#include "game/online/tableros.h"

namespace tiltway {

namespace {
constexpr std::size_t kRespuestaRegaloMaxima = 16 * 1024;  // a look-up answers one line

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
  if (creandoCodigo_) return;
  if (claves::leer(almacen(engine()), claves::RegaloEnCurso) != 0) {
    // One gift at a time: the last one waits for the board's word; ask it again.
    ocultar(MenuCodigoRGo);
    mostrar(CodigoRegaloGo);
    if (CodigoRegalo) CodigoRegalo->text.clear();
    if (EstadoRegalo) EstadoRegalo->text = texto(LRegaloPendiente);
    startRoutine(asentarRegalo());
    return;
  }
  const int monedas = cantidadPositiva(nMonedas ? nMonedas->text : "").value_or(0);
  const int billetesRegalo = cantidadPositiva(nBilletes ? nBilletes->text : "").value_or(0);
  ocultar(MenuCodigoRGo);
  mostrar(CodigoRegaloGo);
  if (CodigoRegalo) CodigoRegalo->text.clear();
  // The gift's coins and tickets are set aside under its code before the add goes out, in one
  // transaction: whatever happens next, they are on the board or back in the wallet.
  const int codigo = tw::secureRange(kCodigoMinimo, kCodigoMaximo);
  Movimiento movimiento(almacen(engine()));
  const bool alcanza =
      movimiento.saldo(Moneda::Puntos) >= monedas && movimiento.saldo(Moneda::Billetes) >= billetesRegalo;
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
  } else if (!r || r->neverSent() || (r->status() >= 400 && r->status() < 500) || r->status() == 507) {
    // It never left, or the board answered and refused it (amounts out of its limits, a wrong
    // write code, 507: a full gift board): the gift does not exist.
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
  // Never while its add is on the way: the board could answer "not there" just before the add
  // lands, and the coins would come back for a gift that exists.
  if (codigo == 0 || asentando_ || creandoCodigo_) co_return;
  asentando_ = true;
  Tableros* t = tableros(engine());
  tw::HttpRequestPtr r;
  if (t) r = pedir(engine(), peticionUna(t->webURL(), t->codigos(tableroRegalos).publicCode, std::to_string(codigo)));
  co_await tw::untilFinished(r);
  asentando_ = false;
  if (!r || r->failed()) {
    engine().log().line("gift in flight, still unsettled: " + porQue(r));
    if (EstadoRegalo && !creandoCodigo_) EstadoRegalo->text = texto(LRegaloPendiente);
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
  // Settled with its panel closed (a start after a crash): the giver sees how it ended, and the
  // code paid for, at the next opening of the shop.
  const bool panelAbierto = CodigoRegaloGo && menuActivo && CodigoRegaloGo->transform().localScale().x > 0.01f;
  regaloPorMostrar_ = !panelAbierto;
}

// What this installation has in flight on the gift board (a gift made, a gift redeemed) is
// settled by asking the board; the board's list itself is secret.
void Tienda::DownloadHighscoresFromDatabase() {
  startRoutine(asentarRegalo());
  if (!borrandoCodigo_ && claves::leer(almacen(engine()), claves::CanjeEnCurso) != 0) startRoutine(SacarDelRanking());
}

tw::Routine Tienda::buscarEnTablero(std::string tecleado) {
  borrandoCodigo_ = true;
  Tableros* t = tableros(engine());
  tw::HttpRequestPtr r;
  if (t) r = pedir(engine(), peticionUna(t->webURL(), t->codigos(tableroRegalos).publicCode, tecleado));
  co_await tw::untilFinished(r);
  borrandoCodigo_ = false;
  if (!r || r->failed()) {
    // No answer, or the board's limit on guesses (429): nothing is known of the code yet.
    engine().log().line("Error Downloading: " + porQue(r));
    rechazar(LIntentarMasTarde);
    co_return;
  }
  codigosEdu = r->text();
  if (buscarRegalo(tecleado)) startRoutine(SacarDelRanking());
}

// The delete of the gift being redeemed, with this installation's player code. "OK": the gift
// is this installation's; the code marked used, its reward set aside for the card and the
// redemption ended are one transaction. "OK NONE": another player took it first. No answer: the
// redemption stays saved and is asked for again at the next opening of the shop.
tw::Routine Tienda::SacarDelRanking() {
  tw::SettingsStore& s = almacen(engine());
  const int codigo = claves::leer(s, claves::CanjeEnCurso);
  if (codigo == 0 || borrandoCodigo_) co_return;
  borrandoCodigo_ = true;
  Tableros* t = tableros(engine());
  tw::HttpRequestPtr r;
  if (t)
    r = pedir(engine(), peticionCanjear(t->webURL(), t->codigos(tableroRegalos).privateCode, std::to_string(codigo),
                                        codigoJugador(s)));
  co_await tw::untilFinished(r);
  borrandoCodigo_ = false;
  engine().log().line("Borrado");
  if (claves::leer(s, claves::CanjeEnCurso) != codigo) co_return;  // ended meanwhile
  if (!salioBien(r)) {
    engine().log().line("Error uploading: " + porQue(r));
    rechazar(LIntentarMasTarde);
    co_return;
  }
  const bool mio = r->text() == "OK";
  const int monedas = claves::leer(s, claves::CanjeMonedas), billetesRegalo = claves::leer(s, claves::CanjeBilletes);
  Movimiento movimiento(s);
  if (mio) {
    claves::escribir(s, claves::codigoRegalo(codigo), 1);
    concederPremio(movimiento, monedas, billetesRegalo);
  }
  claves::escribir(s, claves::CanjeEnCurso, 0);
  claves::escribir(s, claves::CanjeMonedas, 0);
  claves::escribir(s, claves::CanjeBilletes, 0);
  movimiento.guardar();
  if (mio)
    mostrarPanel(conCantidades(LPremioRegalo, monedas, billetesRegalo), texto(LRecojer));
  else
    rechazar(LCodigoNoValido);  // another player redeemed it first
}

}  // namespace tiltway
