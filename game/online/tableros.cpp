// Where the leaderboard service is, its board codes and the request addresses.
#include "game/online/tableros.h"

#include "game/online/respuesta_tablero.h"

#include <nlohmann/json.hpp>

#include "engine/core/base64.h"
#include "engine/net/net.h"
#include "game/common/repeticion.h"

namespace tiltway {

void Tableros::arrancar() {
  if (arrancado_) return;
  // Set before the call, so that webURL() or codigos() used inside arranque_ returns at once
  // instead of starting again. It stays set when the start fails, which limits each object to one
  // attempt.
  arrancado_ = true;
  if (arranque_) arranque_(*this);
}

const std::string& Tableros::webURL() {
  arrancar();
  return webURL_;
}

// The start comes before the lookup because arranque_ may be what fills propios_.
CodigosTablero Tableros::codigos(std::string_view tablero) {
  arrancar();
  auto it = propios_.find(tablero);
  return it == propios_.end() ? porDefecto_ : it->second;
}

TableroDeLista Tableros::reglas(std::string_view tablero) const {
  for (const TableroDeLista& t : lista_)
    if (t.nombre == tablero) return t;
  // An unlisted name gets the default fields, so it is neither secret nor verified and anadirTotal
  // sends its total by the plain add.
  return {std::string(tablero)};
}

std::vector<std::string> nombresDe(const std::vector<TableroDeLista>& lista) {
  std::vector<std::string> nombres;
  for (const TableroDeLista& t : lista) nombres.push_back(t.nombre);
  return nombres;
}

Tableros* tableros(tw::Engine& e) { return e.service<Tableros>(); }

std::string peticionAnadir(std::string_view webURL, std::string_view privado, std::string_view nombre, int score,
                           int segundos, std::optional<std::string_view> texto) {
  // webURL must already end in a slash, as none is put before the code. For code 7, 95 seconds and
  // the name Ana, anadirTotal's call appends the private code and then "/add/7/7/95/Ana"; with no
  // texto the address ends after the seconds.
  std::string url = std::string(webURL) + tw::escapePathPiece(privado) + "/add/" + tw::escapePathPiece(nombre) + "/" +
                    std::to_string(score) + "/" + std::to_string(segundos);
  if (texto) url += "/" + tw::escapePathPiece(*texto);
  return url;
}

std::string peticionBorrar(std::string_view webURL, std::string_view privado, std::string_view nombre) {
  return std::string(webURL) + tw::escapePathPiece(privado) + "/delete/" + tw::escapePathPiece(nombre);
}

std::string peticionLeer(std::string_view webURL, std::string_view publico) {
  // Only the rows a board shows: 2 kB instead of the whole board (587 kB at 10,000 entries).
  return std::string(webURL) + tw::escapePathPiece(publico) + "/pipe-seconds-asc/0/" + std::to_string(kFilasTablero);
}

std::string peticionUna(std::string_view webURL, std::string_view publico, std::string_view nombre) {
  return std::string(webURL) + tw::escapePathPiece(publico) + "/pipe-get/" + tw::escapePathPiece(nombre);
}

std::string peticionAnadirVerificada(std::string_view webURL, std::string_view privado) {
  return std::string(webURL) + tw::escapePathPiece(privado) + "/add-verified";
}

std::optional<std::string> cuerpoVerificado(const std::vector<tw::Replay>& vueltas, std::string_view nombre, int codigo,
                                            int segundos, std::string& porque) {
  int suma = 0;
  nlohmann::json archivos = nlohmann::json::array();
  for (const tw::Replay& v : vueltas) {
    // Each run's time is converted on its own before adding, so the sum compares with a total of
    // per-track records. Runs that convert to 30, 41 and 24 match a segundos of 95; against 96 the
    // upload is refused and porque gives both numbers.
    suma += segundosDeRecord(v.result.time);
    archivos.push_back(tw::base64Encode(tw::encodeReplay(v)));
  }
  if (suma != segundos) {
    porque = "the best runs kept add up to " + std::to_string(suma) + " s, not the records' " +
             std::to_string(segundos) + " s";
    return std::nullopt;
  }
  // Each inner pair starts with a string, so the JSON library builds an object from the outer
  // list, not an array. The replays keep the order of vueltas.
  return nlohmann::json{{"name", nombre}, {"code", codigo}, {"seconds", segundos}, {"replays", archivos}}.dump();
}

std::string peticionCanjear(std::string_view webURL, std::string_view privado, std::string_view nombre, int canjeador) {
  return peticionBorrar(webURL, privado, nombre) + "/" + std::to_string(canjeador);
}

void leerAjustes(const tw::BuildConfig& config, const std::vector<std::string>& nombres, Tableros& t) {
  t.fijarRaiz(config.get("webURL"));
  t.fijarPorDefecto({config.get("privateCode"), config.get("publicCode")});
  for (const std::string& n : nombres) {
    CodigosTablero c{config.get(n + ".privateCode"), config.get(n + ".publicCode")};
    // One code is enough to register the pair, and it then replaces the default pair as a whole:
    // the other half stays empty and is not taken from the default. With both empty nothing is
    // stored, and codigos() falls back to the default.
    if (!c.privateCode.empty() || !c.publicCode.empty()) t.fijarCodigos(n, std::move(c));
  }
}

}  // namespace tiltway
