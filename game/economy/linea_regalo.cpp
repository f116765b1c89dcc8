/*
 * Turns the gift board's text replies into gifts: regaloEn splits a reply into lines and hands
 * each to leerRegalo, so a malformed line is passed over without spoiling the rest.
 */
#include "game/economy/linea_regalo.h"

#include "game/common/codigo_mapa.h"
#include "game/economy/cantidad.h"

namespace tiltway {

std::optional<Regalo> leerRegalo(std::string_view linea) {
  const auto campos = partirTexto(linea, '|');
  if (campos.size() < 6) return std::nullopt;
  const auto codigo = enteroDecimal(campos[0]), billetes = enteroDecimal(campos[1]);
  // The position is parsed only to check the line's form, then dropped; fields past the sixth are
  // ignored.
  const auto monedas = enteroDecimal(campos[2]), posicion = enteroDecimal(campos[5]);
  if (!codigo || !billetes || !monedas || !posicion) return std::nullopt;
  return Regalo{*codigo, *billetes, *monedas};
}

std::optional<Regalo> regaloEn(std::string_view respuesta, int codigo) {
  std::optional<Regalo> hallado;
  for (const std::string& linea : partirTexto(respuesta, '\n'))
    if (auto r = leerRegalo(linea); r && r->codigo == codigo) hallado = r;  // the last one wins
  return hallado;
}

}  // namespace tiltway
