#pragma once
// Network time: the SNTP query to the time server, the checks its reply must pass, and the
// conversion of the server's transmit timestamp into a local date-time and its text
// "25/12/2020 11:30:00". The daily reward calendar and the rankings trust this, never the
// device's clock. Where UDP cannot go (a browser page), the build setting timeURL names an HTTP
// address whose reply gives the UTC time instead: the body of a 2xx reply, or, from a server
// without that route (404), the Date header of its answer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/net/net.h"
#include "game/common/common.h"

namespace tiltway {

// A local date-time from the time server.
struct FechaHora {
  int dia = 0, mes = 0, ano = 0;  // 1..31, 1..12, four digits
  int hora = 0, minuto = 0, segundo = 0, milisegundo = 0;
};

class NTP : public tw::ComponentOf<NTP, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "NTP";
  static constexpr std::size_t kTamPaquete = 48;
  static constexpr std::uint8_t kPeticionCliente = 0x1B;  // no leap warning, version 3, mode 3
  static constexpr int kLimiteRecepcionMs = 3000;
  static constexpr std::int64_t kMs1900A1970 = 2208988800LL * 1000;
  static constexpr std::string_view kConsultaFondo = "hora";  // name of the background query

  // The 32-bit value whose four bytes are the four low bytes of x in reverse order.
  static std::uint32_t SwapEndianness(std::uint64_t x);
  // The 48-byte request: byte 0 is 27, the transmit timestamp (bytes 40..47) is `marca`, a
  // random number the reply must echo as its originate timestamp.
  static tw::Bytes peticion(std::uint64_t marca);
  // The request to the time server of the build settings (ntpServer, ntpPort), with a fresh
  // random transmit timestamp.
  static tw::UdpRequest consulta(Engine& e);
  // Milliseconds since 1 January 1900 UTC of a transmit timestamp: S × 1000 + F × 1000 / 2^32.
  static std::uint64_t milisegundos(std::uint64_t segundos, std::uint32_t fraccion);
  // The seconds of a timestamp counted from 1900: the 32-bit count runs out on 7 February 2036,
  // so a count below 2^31 (which would be before 1968) is read as after that day.
  static std::uint64_t segundosDesde1900(std::uint32_t segundos);
  // The checks a server reply must pass against the request it answers: at least 48 bytes,
  // mode 4, a leap indicator other than 3, stratum 1..15, a non-zero transmit timestamp and an
  // originate timestamp equal to the request's transmit timestamp. Its transmit time in
  // milliseconds since 1900, or nothing with `motivo` saying what was wrong.
  static std::optional<std::uint64_t> leerRespuesta(std::span<const std::uint8_t> enviado,
                                                    std::span<const std::uint8_t> recibido, std::string& motivo);
  // The whole answer of a query: it succeeded, came from the server's address and port, and
  // passes leerRespuesta.
  static std::optional<std::uint64_t> leerRespuesta(const tw::UdpReply& r, std::string& motivo);
  // The time of an HTTP time reply: a finished 2xx reply whose body (at most 64 bytes) is a UTC
  // time (ISO 8601 "2027-01-02T18:53:38Z" or the Date header's form), or a 404 whose Date
  // header is one; after 1 January 2000 either way (a server's clock before that is not set).
  // Milliseconds since 1900, or nothing with `motivo` saying what was wrong.
  static std::optional<std::uint64_t> leerRespuestaHttp(const tw::HttpRequest& r, std::string& motivo);
  // Milliseconds since 1900 UTC in the device's time zone.
  static FechaHora horaLocal(std::uint64_t milisegundos1900);
  // The network date text: day and month of two digits, the year, a blank, then hours,
  // minutes and seconds, the hours without a leading zero ("06/01/2021 9:05:00").
  static std::string textoFecha(const FechaHora& f);

  // Runs the query, or takes the answer of the one the loading screen started; nothing when it
  // fails, with a log line saying why.
  static std::optional<FechaHora> consultarHora(Engine& e);
  // consultarHora, and the local date-time in the log.
  static std::optional<FechaHora> GetNetworkTime(Engine& e);
  // Starts the query on a worker thread, for the loading screen to wait on while it draws.
  static void adelantarConsulta(Engine& e);

  void awake() override;  // runs GetNetworkTime once; the time only reaches the log
};

}  // namespace tiltway
