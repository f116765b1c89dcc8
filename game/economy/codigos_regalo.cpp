// Gift codes: redeeming a typed code. The gift board is secret: the shop asks it for the one
// code (its reply, one line code|tickets|coins|...|...|position or nothing, is kept in
// codigosEdu; the last line with the code wins), refuses a gift the game would never make, and
// takes it by deleting it with this installation's player code as the redeemer. The amounts and
// the code are saved before that delete, so an answer lost on the way is asked for again (the
// board answers the same redeemer "OK" again) instead of losing the gift.
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/common/codigo_mapa.h"
#include "game/common/identidad.h"
#include "game/economy/cantidad.h"
#include "game/economy/linea_regalo.h"
#include "game/economy/tienda.h"
#include "game/online/tableros.h"

namespace tiltway {

void Tienda::canjearRegalo(const std::string& tecleado) {
  if (claves::leer(almacen(engine()), claves::CanjeEnCurso) != 0) {
    // The last redemption's answer never came: that one is finished first.
    mostrarPanel(texto(LComprobandoCodigo), texto(LRecojer));
    if (RecojerCode) RecojerCode->interactable = false;
    startRoutine(SacarDelRanking());
    return;
  }
  const auto codigo = enteroDecimal(tecleado);
  if (!codigo || *codigo < kCodigoMinimo || *codigo > kCodigoMaximo) {
    rechazar(LCodigoErroneo);  // no gift code has that form: nothing to ask the board
    return;
  }
  if (claves::leer(almacen(engine()), claves::codigoRegalo(*codigo)) == 1) {
    rechazar(LCodigoNoValido);
    return;
  }
  mostrarPanel(texto(LComprobandoCodigo), texto(LRecojer));
  if (RecojerCode) RecojerCode->interactable = false;
  startRoutine(buscarEnTablero(std::to_string(*codigo)));
}

// Reads the board's answer about the typed code: the gift it holds, refused when the game would
// never make it (something negative, nothing in it, past the board's limits).
bool Tienda::buscarRegalo(const std::string& tecleado) {
  CodigoEdu.clear();
  ValorCodigoEdu.clear();
  ValorCodigoEduBilletes.clear();
  lineasCodigos = partirTexto(codigosEdu, '\n');
  std::erase_if(lineasCodigos, [](const std::string& l) { return l.empty(); });
  for (const std::string& linea : lineasCodigos) {
    engine().log().line("en for");
    const auto regalo = leerRegalo(linea);
    if (!regalo) continue;
    CodigoEdu.push_back(regalo->codigo);
    ValorCodigoEdu.push_back(regalo->monedas);
    ValorCodigoEduBilletes.push_back(regalo->billetes);
  }
  PosCodigo = 0;
  codigoEncontrado = false;
  if (const auto buscado = enteroDecimal(tecleado)) {
    for (std::size_t i = 0; i < CodigoEdu.size(); ++i) {
      if (CodigoEdu[i] != *buscado) continue;
      codigoEncontrado = true;
      PosCodigo = static_cast<int>(i);
    }
  }
  if (!codigoEncontrado) {
    rechazar(LCodigoErroneo);
    return false;
  }
  const auto i = static_cast<std::size_t>(PosCodigo);
  valorDelCodigo = ValorCodigoEdu[i];
  valorDelCodigoB = ValorCodigoEduBilletes[i];
  if (!regaloValido(valorDelCodigo, valorDelCodigoB)) {
    rechazar(LCodigoErroneo);
    return false;
  }
  // What is being redeemed, and by whom, saved before the delete goes out.
  tw::SettingsStore& s = almacen(engine());
  codigoJugador(s);
  claves::escribir(s, claves::CanjeEnCurso, CodigoEdu[i]);
  claves::escribir(s, claves::CanjeMonedas, valorDelCodigo);
  claves::escribir(s, claves::CanjeBilletes, valorDelCodigoB);
  s.save();
  mostrarPanel(conCantidades(LPremioRegalo, valorDelCodigo, valorDelCodigoB), texto(LRecojer));
  if (RecojerCode) RecojerCode->interactable = false;  // granted only once the board gives it up
  return true;
}

// Whether a gift of these amounts may exist: nothing negative, something in it, and within the
// gift board's limits (the board holds the same ones).
bool Tienda::regaloValido(long long monedas, long long billetesRegalo) {
  long long maxMonedas = kRegaloMaximoMonedas, maxBilletes = kRegaloMaximoBilletes;
  if (Tableros* t = tableros(engine())) {
    const TableroDeLista reglas = t->reglas(tableroRegalos);
    if (reglas.secreto) {
      maxMonedas = reglas.maxSeconds;
      maxBilletes = reglas.maxScore;
    }
  }
  return monedas >= 0 && billetesRegalo >= 0 && monedas + billetesRegalo > 0 && monedas <= maxMonedas &&
         billetesRegalo <= maxBilletes;
}

}  // namespace tiltway
