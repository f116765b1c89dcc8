// libFuzzer target for the time server's reply check: any bytes may arrive on the socket, and
// the check must neither crash nor accept a reply that breaks one of its rules. The first
// eight bytes stand for the transmit timestamp of our request, the rest for the reply, so the
// fuzzer can also build replies that answer the request. Built by scripts/fuzz only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/economy/ntp.h"

using tiltway::NTP;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t marca = 0;
  const std::size_t cabeza = size < 8 ? size : 8;
  for (std::size_t i = 0; i < cabeza; ++i) marca = marca << 8 | data[i];
  const tw::Bytes peticion = NTP::peticion(marca);
  std::span<const std::uint8_t> respuesta(data + cabeza, size - cabeza);

  std::string motivo;
  auto ms = NTP::leerRespuesta(peticion, respuesta, motivo);
  if (ms) {
    // Every rule held for what was accepted.
    const int salto = respuesta[0] >> 6, modo = respuesta[0] & 7, estrato = respuesta[1];
    bool originate = true, transmit = false;
    for (int i = 0; i < 8; ++i) originate = originate && respuesta[24 + i] == peticion[40 + i];
    for (int i = 40; i < 48; ++i) transmit = transmit || respuesta[i] != 0;
    if (respuesta.size() < 48 || modo != 4 || salto == 3 || estrato < 1 || estrato > 15 || !originate || !transmit ||
        !motivo.empty())
      std::abort();
    // The conversion stays within the two eras a 32-bit count can mean.
    if (*ms < 2147483648ULL * 1000 || *ms >= 6442450944ULL * 1000) std::abort();
  } else if (motivo.empty()) {
    std::abort();  // a refusal always says why
  }
  // The date reader takes any text without harm.
  std::string_view texto(reinterpret_cast<const char*>(data), size);
  for (int parte = 0; parte < 3; ++parte) (void)tiltway::ControlTiempo::fechaEspana(texto, parte);
  return 0;
}
