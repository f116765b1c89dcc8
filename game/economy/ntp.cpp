// The time query as the game runs it: the server from the build settings, a random transmit
// timestamp, the checked reply in the device's time zone.
#include <charconv>
#include <chrono>
#include <ctime>
#include <random>

#include "game/economy/ntp.h"

namespace tiltway {

namespace {

constexpr std::uint16_t kPuertoNTP = 123;

std::string dosCifras(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The whole setting must be a number from 1 to 65535: "123x" or "70000" is logged and gives way to
// 123.
std::uint16_t puertoConfigurado(Engine& e) {
  const std::string texto = e.config().get("ntpPort", "123");
  int puerto = 0;
  auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), puerto);
  if (error != std::errc() || fin != texto.data() + texto.size() || puerto < 1 || puerto > 65535) {
    e.log().line("ntpPort no es un puerto: se usa 123");
    return kPuertoNTP;
  }
  return static_cast<std::uint16_t>(puerto);
}

// Unpredictable, so that only an answer to this very request can echo it.
std::uint64_t marcaAleatoria() {
  std::random_device azar;
  // Two 32-bit draws make the 64-bit mark; zero is drawn again, as NTP reads a zero timestamp as
  // unset.
  std::uint64_t m = 0;
  while (m == 0) m = (std::uint64_t{azar()} << 32) | azar();
  return m;
}

// The address of the time over HTTP (the setting timeURL); empty: the SNTP server.
std::string direccionHttp(Engine& e) { return e.config().get("timeURL"); }

constexpr std::chrono::milliseconds kLimite{NTP::kLimiteRecepcionMs};
constexpr std::size_t kLimiteCuerpo = 64;  // a time is a short text

// The HTTP time query: the loading screen's, or one of its own awaited here as the SNTP reply is
// (a page cannot wait inside a frame: there only the loading screen's can have its answer).
std::optional<std::uint64_t> consultarHttp(Engine& e, const std::string& url, std::string& motivo) {
  auto* http = e.service<tw::HttpClient>();
  if (!http) {
    motivo = "no network here";
    return std::nullopt;
  }
  tw::HttpRequestPtr r = http->take(std::string(NTP::kConsultaFondo));
  if (!r) r = http->get(url, kLimiteCuerpo, kLimite);
  const auto fin = std::chrono::steady_clock::now() + kLimite + std::chrono::milliseconds(500);
  while (!r->isDone() && tw::HttpClient::canWaitInFrame() && std::chrono::steady_clock::now() < fin)
    http->pollFor(std::chrono::milliseconds(50));
  return NTP::leerRespuestaHttp(*r, motivo);
}

}  // namespace

// Both the background query and the direct one are built here, so they ask the same server under
// the same time limit.
tw::UdpRequest NTP::consulta(Engine& e) {
  tw::UdpRequest r;
  r.host = e.config().get("ntpServer", "pool.ntp.org");
  r.port = puertoConfigurado(e);
  r.payload = peticion(marcaAleatoria());
  r.receiveLimit = std::chrono::milliseconds(kLimiteRecepcionMs);
  return r;
}

FechaHora NTP::horaLocal(std::uint64_t milisegundos1900) {
  const std::int64_t unixMs = static_cast<std::int64_t>(milisegundos1900) - kMs1900A1970;
  std::int64_t segundos = unixMs / 1000, ms = unixMs % 1000;
  if (ms < 0) ms += 1000, segundos -= 1;
  const std::time_t t = static_cast<std::time_t>(segundos);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour,
          local.tm_min,  local.tm_sec,     static_cast<int>(ms)};
}

// The hour is not padded: 5 January at seven reads like "05/01/2024 7:03:09".
std::string NTP::textoFecha(const FechaHora& f) {
  return dosCifras(f.dia) + "/" + dosCifras(f.mes) + "/" + std::to_string(f.ano) + " " + std::to_string(f.hora) + ":" +
         dosCifras(f.minuto) + ":" + dosCifras(f.segundo);
}

void NTP::adelantarConsulta(Engine& e) {
  if (const std::string url = direccionHttp(e); !url.empty()) {
    if (auto* http = e.service<tw::HttpClient>())
      http->keep(std::string(kConsultaFondo), http->get(url, kLimiteCuerpo, kLimite));
  } else if (auto* red = e.service<tw::UdpQueries>()) {
    red->startInBackground(std::string(kConsultaFondo), consulta(e));
  }
}

std::optional<FechaHora> NTP::consultarHora(Engine& e) {
  if (const std::string url = direccionHttp(e); !url.empty()) {
    std::string motivo;
    auto ms = consultarHttp(e, url, motivo);
    if (!ms) {
      e.log().line("Error NTP: " + motivo);
      return std::nullopt;
    }
    return horaLocal(*ms);
  }
  auto* red = e.service<tw::UdpQueries>();
  if (!red) {
    e.log().line("Error NTP: no network here");
    return std::nullopt;
  }
  const std::string fondo(kConsultaFondo);
  const tw::UdpReply r = red->started(fondo) ? *red->take(fondo) : red->run(consulta(e));
  std::string motivo;
  auto ms = leerRespuesta(r, motivo);
  if (!ms) {
    e.log().line("Error NTP: " + motivo);
    return std::nullopt;
  }
  return horaLocal(*ms);
}

std::optional<FechaHora> NTP::GetNetworkTime(Engine& e) {
  auto f = consultarHora(e);
  if (f) e.log().line(textoFecha(*f));
  return f;
}

// The returned date is dropped; what remains is the log line with the time or the error.
void NTP::awake() { GetNetworkTime(engine()); }

}  // namespace tiltway
