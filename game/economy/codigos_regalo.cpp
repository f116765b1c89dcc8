// Gift codes: looking a typed code up in the gift-code board as last read. A reply line is
// code|tickets|coins|...|...|position; the last line with the typed code wins. An installation
// redeems a code once.
#include "game/common/cartera.h"
#include "game/common/claves.h"
#include "game/common/codigo_mapa.h"
#include "game/economy/cantidad.h"
#include "game/economy/linea_regalo.h"
#include "game/economy/tienda.h"

namespace tiltway {

void Tienda::buscarRegalo(const std::string& tecleado) {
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
    return;
  }
  const int codigo = CodigoEdu[static_cast<std::size_t>(PosCodigo)];
  if (claves::leer(almacen(engine()), claves::codigoRegalo(codigo)) == 1) {
    rechazar(LCodigoNoValido);
    return;
  }
  const auto i = static_cast<std::size_t>(PosCodigo);
  valorDelCodigo = ValorCodigoEdu[i];
  valorDelCodigoB = ValorCodigoEduBilletes[i];
  if (!regaloValido(valorDelCodigo, valorDelCodigoB)) {
    rechazar(LCodigoErroneo);  // no gift the game makes: nothing negative, empty or past the limits
    return;
  }
  mostrarPanel(conCantidades(LPremioRegalo, valorDelCodigo, valorDelCodigoB), texto(LRecojer));
  // Granted only once the board has given the code up: see SacarDelRanking.
  if (RecojerCode) RecojerCode->interactable = false;
  startRoutine(SacarDelRanking(codigo, valorDelCodigo, valorDelCodigoB));
}

}  // namespace tiltway
