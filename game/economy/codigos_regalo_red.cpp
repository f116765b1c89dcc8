// Gift codes on the leaderboard service's gift-code board: a gift is added under a random code,
// its tickets as the score and its coins as the seconds; the receiver's shop reads the board,
// and redeeming deletes the entry. Coins and tickets move only on what the board answered: the
// creator pays once the add went through, the receiver collects once the delete did, and a code
// that another player took first ("OK NONE") credits nothing.
#include <algorithm>

#include "engine/core/random.h"
#include "engine/net/net.h"
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/economy/cantidad.h"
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
  if (creandoCodigo_) return;
  const int monedas = cantidadPositiva(nMonedas ? nMonedas->text : "").value_or(0);
  const int billetesRegalo = cantidadPositiva(nBilletes ? nBilletes->text : "").value_or(0);
  Cartera cartera(almacen(engine()));
  const bool alcanza = cartera.saldo(Moneda::Puntos) >= monedas && cartera.saldo(Moneda::Billetes) >= billetesRegalo;
  ocultar(MenuCodigoRGo);
  mostrar(CodigoRegaloGo);
  if (CodigoRegalo) CodigoRegalo->text.clear();
  if (monedas + static_cast<long long>(billetesRegalo) == 0 || !alcanza) {
    if (EstadoRegalo) EstadoRegalo->text = texto(LRegaloVacio);
    return;
  }
  if (EstadoRegalo) EstadoRegalo->text = texto(LRegaloCreando);
  startRoutine(CrearCodigoC(engine().random().range(kCodigoMinimo, kCodigoMaximo), monedas, billetesRegalo));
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
  Cartera cartera(almacen(engine()));
  bool pagado = salioBien(r);
  if (!pagado) engine().log().line("Error uploading: " + porQue(r));
  // Paid only now, from the balances as they stand; should they no longer cover the gift, the
  // code is taken off the board again.
  if (pagado && cartera.saldo(Moneda::Puntos) >= monedas && cartera.saldo(Moneda::Billetes) >= billetesRegalo) {
    cartera.gastar(Moneda::Puntos, monedas);
    cartera.gastar(Moneda::Billetes, billetesRegalo);
  } else if (pagado) {
    pagado = false;
    if (t) pedir(engine(), peticionBorrar(t->webURL(), t->codigos(tableroRegalos).privateCode, std::to_string(nCodigo)));
  }
  leerSaldos();
  escribirSaldos();
  if (CodigoRegalo) CodigoRegalo->text = pagado ? std::to_string(nCodigo) : "";
  if (EstadoRegalo) EstadoRegalo->text = texto(pagado ? LRegaloCreado : LRegaloFallido);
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

// The reward stays in the panel, its button held off, until the board has answered the delete.
tw::Routine Tienda::SacarDelRanking(int codigo) {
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
    tw::SettingsStore& s = almacen(engine());
    claves::escribir(s, claves::codigoRegalo(codigo), 1);
    s.save();
    if (RecojerCode) RecojerCode->interactable = true;
  }
  DownloadHighscoresFromDatabase();
}

}  // namespace tiltway
