// The SNTP packets: the request, the checks of the reply and the timestamp conversion. Nothing
// here touches the engine, so the reply check can be fuzzed on its own.
#include "game/economy/ntp.h"

namespace tiltway {

namespace {

// Byte offsets in the packet; each timestamp is 32 bits of seconds, then 32 bits of fraction, high
// byte first.
constexpr std::size_t kOriginate = 24, kTransmit = 40;

// Does no bounds check: the caller must make sure that b holds at least en + 4 bytes.
std::uint32_t leer32(std::span<const std::uint8_t> b, std::size_t en) {
  return (std::uint32_t{b[en]} << 24) | (std::uint32_t{b[en + 1]} << 16) | (std::uint32_t{b[en + 2]} << 8) |
         std::uint32_t{b[en + 3]};
}

}  // namespace

// For example, 0x11223344 gives 0x44332211; the masks discard the upper 32 bits of x.
std::uint32_t NTP::SwapEndianness(std::uint64_t x) {
  return static_cast<std::uint32_t>(((x & 0x000000ff) << 24) | ((x & 0x0000ff00) << 8) | ((x & 0x00ff0000) >> 8) |
                                    ((x & 0xff000000) >> 24));
}

tw::Bytes NTP::peticion(std::uint64_t marca) {
  tw::Bytes p(kTamPaquete, 0);
  p[0] = kPeticionCliente;
  // High byte first: i = 0 shifts by 56 into byte 40, i = 7 by 0 into byte 47.
  for (int i = 0; i < 8; ++i) p[kTransmit + i] = static_cast<std::uint8_t>(marca >> (56 - 8 * i));
  return p;
}

std::uint64_t NTP::milisegundos(std::uint64_t segundos, std::uint32_t fraccion) {
  // The fraction is widened before the multiplication, which would overflow 32 bits. 0x80000000
  // gives 500; the division truncates, so the fraction adds at most 999.
  return segundos * 1000 + (std::uint64_t{fraccion} * 1000) / 0x100000000ULL;
}

std::uint64_t NTP::segundosDesde1900(std::uint32_t segundos) {
  // A count of 100 becomes 4294967396, while 0x80000000 and above stay as they are.
  return segundos < 0x80000000u ? std::uint64_t{segundos} + 0x100000000ULL : segundos;
}

std::optional<std::uint64_t> NTP::leerRespuesta(std::span<const std::uint8_t> enviado,
                                                std::span<const std::uint8_t> recibido, std::string& motivo) {
  // Comes first because the checks below read as far as byte 47.
  if (recibido.size() < kTamPaquete) {
    motivo = "reply of " + std::to_string(recibido.size()) + " bytes";
    return std::nullopt;
  }
  // Byte 0 packs leap (2 bits), version (3) and mode (3): 0x24 is leap 0, version 4, mode 4. The
  // version is not checked.
  const int salto = recibido[0] >> 6, modo = recibido[0] & 7, estrato = recibido[1];
  if (modo != 4)
    motivo = "reply in mode " + std::to_string(modo);
  else if (salto == 3)
    motivo = "server clock not synchronised";
  else if (estrato == 0)
    motivo = "kiss-o'-death from the server";
  else if (estrato > 15)
    motivo = "stratum " + std::to_string(estrato);
  else if (enviado.size() < kTamPaquete ||
           !std::equal(recibido.begin() + kOriginate, recibido.begin() + kOriginate + 8, enviado.begin() + kTransmit))
    motivo = "originate timestamp is not ours";
  else if (leer32(recibido, kTransmit) == 0 && leer32(recibido, kTransmit + 4) == 0)
    motivo = "no transmit timestamp";
  // motivo doubles as the failure flag, so it must be empty on entry: leftover text would reject a
  // good reply.
  if (!motivo.empty()) return std::nullopt;
  return milisegundos(segundosDesde1900(leer32(recibido, kTransmit)), leer32(recibido, kTransmit + 4));
}

std::optional<std::uint64_t> NTP::leerRespuesta(const tw::UdpReply& r, std::string& motivo) {
  if (!r.ok()) {
    motivo = r.error;
    return std::nullopt;
  }
  if (r.from != r.server) {
    motivo = "reply from " + r.from.text() + ", not from the server " + r.server.text();
    return std::nullopt;
  }
  // r.sent supplies the transmit timestamp that the reply has to echo.
  return leerRespuesta(r.sent, r.payload, motivo);
}

std::optional<std::uint64_t> NTP::leerRespuestaHttp(const tw::HttpRequest& r, std::string& motivo) {
  constexpr std::int64_t kMs1970A2000 = 946684800000LL;
  constexpr std::size_t kMaxCuerpo = 64;
  // The caller stops polling at its deadline, so a request still running can arrive here.
  if (!r.isDone()) {
    motivo = "no reply from " + r.url() + " within " + std::to_string(kLimiteRecepcionMs) + " ms";
    return std::nullopt;
  }
  std::optional<std::int64_t> unixMs;
  // A 2xx reply that carries an error goes to the last branch, which reports that error.
  if (r.status() >= 200 && r.status() < 300 && r.error().empty()) {
    if (r.text().size() <= kMaxCuerpo) {
      unixMs = tw::unixMillisFromIsoUtc(r.text());
      if (!unixMs) unixMs = tw::unixMillisFromHttpDate(r.text());
    }
    if (!unixMs) motivo = "the reply of " + r.url() + " is no date";
  } else if (r.status() == 404) {
    unixMs = tw::unixMillisFromHttpDate(r.date());
    if (!unixMs) motivo = "no time at " + r.url() + " and no date in its server's reply";
  } else {
    motivo = r.error().empty() ? "HTTP " + std::to_string(r.status()) : r.error();
  }
  if (unixMs && *unixMs < kMs1970A2000) {
    motivo = "the time of " + r.url() + " is before 2000";
    unixMs.reset();
  }
  // Success hangs on unixMs here, not on motivo as in the SNTP check.
  if (!unixMs) return std::nullopt;
  // The 2000 limit keeps the sum positive, so the cast is exact: 946684800000 becomes
  // 3155673600000.
  return static_cast<std::uint64_t>(*unixMs + kMs1900A1970);
}

}  // namespace tiltway
