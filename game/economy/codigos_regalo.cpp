// Gift codes: looking a typed code up in the gift-code board as last read. A reply line is
// code|tickets|coins|...|...|position; the last line with the typed code wins. An installation
// redeems a code once.
#include "game/common/claves.h"
#include "game/economy/cantidad.h"
#include "game/economy/tienda.h"

namespace tiltway {

namespace {
// Splits at each separator. With sinVacios false, empty parts are kept so that fields hold their
// index: "7||3" gives three parts, the middle one empty.
std::vector<std::string> partir(std::string_view texto, char separador, bool sinVacios) {
  std::vector<std::string> partes;
  std::size_t desde = 0;
  for (;;) {
    const std::size_t hasta = texto.find(separador, desde);
    std::string_view parte = texto.substr(desde, hasta == std::string_view::npos ? std::string_view::npos : hasta - desde);
    if (!sinVacios || !parte.empty()) partes.emplace_back(parte);
    if (hasta == std::string_view::npos) return partes;
    desde = hasta + 1;
  }
}

// Replaces the first occurrence only; a text without the marker comes back unchanged.
std::string remplazar(std::string texto, std::string_view marca, const std::string& valor) {
  if (auto i = texto.find(marca); i != std::string::npos) texto.replace(i, marca.size(), valor);
  return texto;
}
}  // namespace

// Rebuilds three parallel lists from the downloaded board, looks the typed code up in them, turns
// away an unknown or already redeemed one, and otherwise shows the reward while SacarDelRanking
// deletes the entry.
void Tienda::buscarRegalo(const std::string& tecleado) {
  CodigoEdu.clear();
  ValorCodigoEdu.clear();
  ValorCodigoEduBilletes.clear();
  lineasCodigos = partir(codigosEdu, '\n', true);
  for (const std::string& linea : lineasCodigos) {
    engine().log().line("en for");
    const auto campos = partir(linea, '|', false);
    // Fields up to index 5 are read below.
    if (campos.size() < 6) continue;
    const auto codigo = enteroDecimal(campos[0]), billetesLinea = enteroDecimal(campos[1]);
    const auto monedas = enteroDecimal(campos[2]), posicion = enteroDecimal(campos[5]);
    // The position is parsed only to check the line. A bad line is skipped before any push, so one
    // index fits all three lists.
    if (!codigo || !billetesLinea || !monedas || !posicion) continue;
    CodigoEdu.push_back(*codigo);
    ValorCodigoEdu.push_back(*monedas);
    ValorCodigoEduBilletes.push_back(*billetesLinea);
  }
  PosCodigo = 0;
  codigoEncontrado = false;
  // Compared as numbers, so "01234" finds 1234; text that is not a whole number finds nothing. The
  // loop runs on after a match, which lets a later duplicate replace an earlier one.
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
  // The mark is written by SacarDelRanking once the delete succeeds, so a failed attempt leaves
  // the code open to another try.
  if (claves::leer(almacen(engine()), claves::codigoRegalo(codigo)) == 1) {
    rechazar(LCodigoNoValido);
    return;
  }
  const auto i = static_cast<std::size_t>(PosCodigo);
  valorDelCodigo = ValorCodigoEdu[i];
  valorDelCodigoB = ValorCodigoEduBilletes[i];
  std::string mensaje = remplazar(texto(LPremioRegalo), "{monedas}", std::to_string(valorDelCodigo));
  mensaje = remplazar(std::move(mensaje), "{billetes}", std::to_string(valorDelCodigoB));
  mostrarPanel(mensaje, texto(LRecojer), valorDelCodigo, valorDelCodigoB);
  // Collected only once the board has given the code up: see SacarDelRanking.
  if (RecojerCode) RecojerCode->interactable = false;
  startRoutine(SacarDelRanking(codigo));
}

}  // namespace tiltway
