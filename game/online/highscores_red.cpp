// A ranking board's requests to the leaderboard service and the parse of its reply into rows.
#include "engine/core/outside_text.h"
#include "engine/net/net.h"
#include "game/common/claves.h"
#include "game/common/repeticion.h"
#include "game/online/highscores.h"
#include "game/online/respuesta_tablero.h"
#include "game/online/tableros.h"

namespace tiltway {
namespace {

// A verified board answers once it has played every run of the upload back, after the uploads
// queued before it: longer than a read may take.
constexpr std::chrono::seconds kTiempoSubidaVerificada{120};

std::string errorDe(const tw::HttpRequestPtr& r) { return r ? r->error() : "no HTTP client"; }
bool bien(const tw::HttpRequestPtr& r) { return r && !r->failed(); }
bool escrito(const tw::HttpRequestPtr& r) { return bien(r) && r->text().starts_with("OK"); }

}  // namespace

// Returns null when the engine has no HTTP client. Callers go through bien and errorDe before
// relying on the result.
tw::HttpRequestPtr Highscores::pedir(std::string url) {
  auto* http = engine().service<tw::HttpClient>();
  return http ? http->get(std::move(url)) : nullptr;
}

// The first call may start the service, since both webURL and codigos trigger the one-time start.
Destino destino(tw::Engine& e, std::string_view tablero) {
  if (Tableros* t = tableros(e)) return {t->webURL(), t->codigos(tablero)};
  return {};
}

// Here score carries the player code, not points or time; the total goes in Segundos.
void Highscores::AddNewHighscore(std::string username, int score, int Segundos) {
  startRoutine(UploadNewHighscore(std::move(username), score, Segundos));
}

tw::HttpRequestPtr Highscores::anadirTotal(const std::string& nombre, int codigo, int segundos, std::string& porque) {
  const Destino d = destino(engine(), tablero);
  Tableros* t = tableros(engine());
  if (!t || !t->reglas(tablero).verificado)
    return pedir(peticionAnadir(d.raiz, d.codigos.privateCode, std::to_string(codigo), codigo, segundos, nombre));
  // The service ranks the total once it has played back the best run of every track of the block.
  std::vector<tw::Replay> vueltas;
  for (int pista = fase; pista < fase + static_cast<int>(Tiempos.size()); ++pista) {
    auto vuelta = mejorVuelta(engine(), pista);
    if (!vuelta) {
      porque = "no best run of track " + std::to_string(pista) + " is kept to show the board";
      return nullptr;
    }
    vueltas.push_back(std::move(*vuelta));
  }
  auto cuerpo = cuerpoVerificado(vueltas, nombre, codigo, segundos, porque);
  auto* http = engine().service<tw::HttpClient>();
  if (!cuerpo || !http) {
    if (!http) porque = "no HTTP client";
    return nullptr;
  }
  return http->post(peticionAnadirVerificada(d.raiz, d.codigos.privateCode), std::move(*cuerpo), 0,
                    kTiempoSubidaVerificada);
}

tw::Routine Highscores::UploadNewHighscore(std::string username, int Code, int Segundos) {
  std::string porque = "no HTTP client";
  auto r = anadirTotal(username, Code, Segundos, porque);
  co_await tw::untilFinished(r);
  if (escrito(r)) {
    engine().log().line("Upload Successful");
  } else {
    engine().log().line("Error uploading: " + (r ? errorDe(r) : porque));
    escribir_ = false;  // the refresh below must not write again (a service refusing writes)
  }
  refrescar();
}

void Highscores::DownloadHighscores() {
  // The saved mark is loaded before the reply is evaluated: evaluar enters the player only while
  // it is 0.
  EnRanking = claves::leer(almacen(engine()), claves::raking(fase));
  startRoutine(DownloadHighscoresFromDatabase());
}

tw::Routine Highscores::DownloadHighscoresFromDatabase() {
  const int intento = ++lecturas_;
  const Destino d = destino(engine(), tablero);
  auto r = pedir(peticionLeer(d.raiz, d.codigos.publicCode));
  co_await tw::untilFinished(r);
  if (!bien(r)) {
    engine().log().line("Error Downloading: " + errorDe(r));
    // Said on the board, and the refresh button comes back after a short pause.
    if (EstadoRanking) EstadoRanking->text = texto(LSinConexion);
    startRoutine(reactivarActualizar(intento));
    co_return;
  }
  if (EstadoRanking) EstadoRanking->text.clear();
  FormatHighscores(r->text());
  engine().log().line(tw::quoteForLog(r->text()));
}

tw::Routine Highscores::reactivarActualizar(int intento) {
  co_await tw::WaitRealSeconds{kPausaReintento};
  if (intento == lecturas_ && ActualizarRanking) ActualizarRanking->interactable = true;  // no newer read under way
}

// Replaces the player's entry after a better total. The delete is awaited before the upload, since
// both use the same code as key and a late delete could remove the new entry.
tw::Routine Highscores::SacarDelRanking() {
  const Destino d = destino(engine(), tablero);
  auto r = pedir(peticionBorrar(d.raiz, d.codigos.privateCode, std::to_string(CodigoJugador)));
  co_await tw::untilFinished(r);  // whatever came of it, the new entry follows
  AddNewHighscore(NombreJugador, CodigoJugador, SumaTiempos);
}

void Highscores::FormatHighscores(const std::string& textStream) {
  tw::Log& log = engine().log();
  log.line("actualizando...");
  CodigoCaptado = 0;
  log.line(tw::quoteForLog(textStream));
  const auto lineas = lineasRespuesta(textStream);
  highscoresList.assign(lineas.size(), Highscore{});
  TamanoLista = 0;
  if (ActualizarRanking) ActualizarRanking->interactable = true;
  log.line("Lista access");
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    log.line("en for");
    const auto linea = leerLinea(lineas[i]);
    if (!linea) continue;  // short, not numbers, or past the 50 rows
    const auto fila = static_cast<std::size_t>(linea->fila);
    TamanoLista = linea->fila;
    if (fila < Nombre.size() && Nombre[fila]) Nombre[fila]->text = linea->nombre;
    NombresString[fila] = linea->nombre;
    CodigosJuagdor[fila] = linea->codigo;
    if (fila < TiempoText.size() && TiempoText[fila])
      TiempoText[fila]->text = ControlTiempo::ConvertirTiempo(linea->segundos);
    TiempoS[fila] = linea->segundos;
    highscoresList[i] = {linea->nombre, linea->segundos};
    log.line(highscoresList[i].username + ": " + std::to_string(highscoresList[i].score));
  }
  evaluar();
}

}  // namespace tiltway
